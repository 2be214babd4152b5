/*
 * Checks the conversions between coordinate spaces: flipping y inside an area, scaling points to
 * pixels and back, and moving between a display's bottom-left view coordinates and top-left global
 * ones. The cases are tables of exact rectangles, and flips and view conversions are also run
 * backwards to show that nothing is lost on the way.
 */
#include "base/Spaces.h"

#include <gtest/gtest.h>

namespace {

struct FlipCase {
    const char* name;
    QRectF in;
    double height;
    QRectF out;
};

TEST(Spaces, FlipYMovesTheRectangleToTheOtherEndAndBack) {
    const FlipCase cases[] = {
        {"bottom row of a 100-tall area is its top row seen from above", {0, 0, 10, 1}, 100, {0, 99, 10, 1}},
        {"a rectangle touching the top edge", {5, 90, 20, 10}, 100, {5, 0, 20, 10}},
        {"fractional edges keep their fractions", {1.5, 2.25, 3, 4.5}, 10, {1.5, 3.25, 3, 4.5}},
        {"a rectangle reaching outside the area", {0, -5, 4, 10}, 20, {0, 15, 4, 10}},
        {"empty height", {3, 4, 0, 0}, 8, {3, 4, 0, 0}},
    };
    for (const FlipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The new y is height − y − rectangle height: for the second row 100 − 90 − 10 = 0. The
        // same formula undoes itself, which the next line relies on.
        EXPECT_EQ(spaces::flipY(c.in, c.height), c.out);
        EXPECT_EQ(spaces::flipY(spaces::flipY(c.in, c.height), c.height), c.in);
    }
    // A point has no height to subtract, so 10 − 2 = 8, while the rectangle below gives 10 − 2 − 4
    // = 4.
    EXPECT_EQ(spaces::flipY(QPointF(7, 2), 10), QPointF(7, 8));
    EXPECT_EQ(spaces::flipY(QRect(1, 2, 3, 4), 10), QRect(1, 4, 3, 4));
}

TEST(Spaces, PointsToPixelsAndWholePixelsOutwards) {
    EXPECT_EQ(spaces::toPixels(QRectF(10, 20, 30, 40), 2), QRectF(20, 40, 60, 80));
    EXPECT_EQ(spaces::toPoints(QRectF(20, 40, 60, 80), 2), QRectF(10, 20, 30, 40));
    EXPECT_EQ(spaces::toPixels(QPointF(1.25, 3), 1.5), QPointF(1.875, 4.5));
    const struct {
        QRectF in;
        QRect out;
    } outward[] = {
        {{0.5, 0.5, 1, 1}, {0, 0, 2, 2}},       // half pixels on both sides take both
        {{2, 3, 4, 5}, {2, 3, 4, 5}},           // whole pixels stay as they are
        {{-0.25, 1, 0.5, 0.1}, {-1, 1, 2, 1}},  // negative edges round down, not towards zero
    };
    for (const auto& c : outward) EXPECT_EQ(spaces::outward(c.in), c.out) << c.in.x() << "," << c.in.y();
    const struct {
        QRect points;
        double scale;
        QRect pixels;
    } rounded[] = {
        {{10, 20, 30, 40}, 2, {20, 40, 60, 80}},
        {{1, 1, 1, 1}, 1.5, {2, 2, 1, 1}},  // edges 1.5 and 3 round to 2 and 3: the neighbours meet
        {{2, 2, 1, 1}, 1.5, {3, 3, 2, 2}},  // edges 3 and 4.5 round to 3 and 5
    };
    // Edges are rounded, not position and size. Rounding the width 1.5 by itself would give 2, and
    // the first cell would overlap the next one, which starts at 3.
    for (const auto& c : rounded)
        EXPECT_EQ(spaces::toPixelsRounded(c.points, c.scale), c.pixels) << c.points.x() << " at " << c.scale;
}

TEST(Spaces, ViewAndGlobalCoordinatesOfEachDisplay) {
    const struct {
        const char* name;
        QRectF display;
        QRectF view;
        QRectF global;
    } cases[] = {
        {"the bottom-left corner of the primary display", {0, 0, 1920, 1080}, {0, 0, 100, 50}, {0, 1030, 100, 50}},
        {"the top of a display right of the primary", {1920, 0, 1280, 1024}, {10, 1014, 20, 10}, {1930, 0, 20, 10}},
        {"a display below another, shifted up by its offset",
         {0, 1080, 800, 600},
         {0, 0, 800, 600},
         {0, 1080, 800, 600}},
        {"a display left of the origin", {-1024, 100, 1024, 768}, {24, 68, 100, 100}, {-1000, 700, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Global y is display top + display height − y − height: for the last row 100 + 768 − 68 −
        // 100 = 700, and x is −1024 + 24 = −1000.
        EXPECT_EQ(spaces::globalFromView(c.view, c.display), c.global);
        EXPECT_EQ(spaces::viewFromGlobal(c.global, c.display), c.view);
        // The whole-number overload must agree with the fractional one; the rows hold whole
        // numbers, so toRect loses nothing.
        EXPECT_EQ(spaces::globalFromView(c.view.toRect(), c.display.toRect()), c.global.toRect());
    }
}

}  // namespace
