// The selection overlay's geometry: which pixels a selection holds, where labels and the loupe go,
// which window a hover picks, and what the size label reads.
#include "capture/OverlayGeometry.h"

#include <gtest/gtest.h>

namespace G = OverlayGeometry;

namespace {

// Here s is the number of image pixels per view point.
struct PixelRectRow {
    const char* name;
    QRectF rect;  // view points, bottom-left origin
    double viewHeight;
    double s;
    QRect expected;  // image pixels, top-left origin
};

TEST(OverlayGeometry, PixelRectangleIsWidenedToWholePixels) {
    const PixelRectRow rows[] = {
        {"whole points at s=1 map one to one, y flipped", {10, 20, 100, 50}, 1080, 1, {10, 1010, 100, 50}},
        {"whole points at s=2 double", {10, 20, 100, 50}, 1080, 2, {20, 2020, 200, 100}},
        {"x=10.25 width 100 at s=2 spans columns 20..221: 201 pixels", {10.25, 0, 100, 10}, 100, 2, {20, 180, 201, 20}},
        {"half-point height at s=1 covers both partial rows", {0, 10.5, 5, 1}, 100, 1, {0, 88, 5, 2}},
        {"whole display at s=2", {0, 0, 960, 540}, 540, 2, {0, 0, 1920, 1080}},
        {"fractional scale 1.5 rounds outwards", {1, 1, 3, 3}, 10, 1.5, {1, 9, 5, 5}},
    };
    for (const PixelRectRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The flip comes with the scaling, and then each edge moves outwards. In the last row x
        // runs from 1.5 to 6 and becomes 1 to 6; y runs from (10 − 4) · 1.5 = 9 to (10 − 1) · 1.5
        // = 13.5 and becomes 9 to 14. That makes 5 × 5.
        EXPECT_EQ(G::pixelRect(row.rect, row.viewHeight, row.s), row.expected);
    }
}

TEST(OverlayGeometry, PointToPixelIsClampedToTheImage) {
    struct Row {
        const char* name;
        QPointF p;
        QPoint expected;
    } rows[] = {
        {"inside: integer part of x·s and (h − y)·s", {10.75, 20.2}, {21, 159}},
        {"top edge of the view is row 0", {0, 100}, {0, 0}},
        {"bottom-right corner is the last pixel, not one past it", {50, 0}, {99, 199}},
        {"outside to the left and above is clamped", {-5, 140}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fractions are cut off, not rounded: (100 − 20.2) · 2 = 159.6 is row 159. The corner (50,
        // 0) works out as (100, 200), one past the image in both directions, and the clamp brings
        // it back to (99, 199).
        EXPECT_EQ(G::pixelAt(row.p, 100, 2, QSize(100, 200)), row.expected);
    }
}

TEST(OverlayGeometry, ViewAndQtCoordinatesConvertBothWays) {
    // A widget point near the top-left is near the top of the view (large y).
    EXPECT_EQ(G::viewFromWidget({10, 5}, 1080), QPointF(10, 1075));
    // The origin changes from the bottom edge to the top edge, so the height counts too: 1080 − 20
    // − 50 = 1010.
    EXPECT_EQ(G::widgetFromView(QRectF(10, 20, 100, 50), 1080), QRectF(10, 1010, 100, 50));
    // A global Qt rectangle on a second display at x = 1920 (1080 high): its own coordinates.
    EXPECT_EQ(G::viewFromGlobal(QRectF(2020, 100, 300, 200), QRectF(1920, 0, 1920, 1080)), QRectF(100, 780, 300, 200));
    // A window on the other display lands outside this one.
    EXPECT_FALSE(G::viewFromGlobal(QRectF(100, 100, 300, 200), QRectF(1920, 0, 1920, 1080))
                     .intersects(QRectF(0, 0, 1920, 1080)));
}

TEST(OverlayGeometry, LabelsStayFourPointsInside) {
    const QSizeF view(800, 600);
    const QSizeF box(100, 24);
    struct Row {
        const char* name;
        QPointF near;
        QSizeF view;
        QPointF expected;
    } rows[] = {
        {"free position is kept", {300, 200}, view, {300, 200}},
        {"near the bottom-left corner: pushed to 4 from both edges", {-30, -10}, view, {4, 4}},
        {"near the top-right corner: pulled in by the box size", {790, 595}, view, {800 - 100 - 4, 600 - 24 - 4}},
        {"exactly at the margin", {4, 4}, view, {4, 4}},
        {"view too small: the upper limit wins", {50, 50}, QSizeF(60, 20), {60 - 100 - 4, 20 - 24 - 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each coordinate is held between 4 and view size − box size − 4, so 790 becomes 696 and
        // 595 becomes 572. In the small view the upper limits are −44 and −8, below the lower
        // limit of 4, and they still win: the label then starts outside the view.
        EXPECT_EQ(G::tagOrigin(box, row.near, row.view), row.expected);
    }
}

TEST(OverlayGeometry, LoupeFlipsNearTheRightAndBottomEdges) {
    const QSizeF view(1920, 1080);
    struct Row {
        const char* name;
        QPointF mouse;
        QPointF origin;
    } rows[] = {
        {"room everywhere: right of and below the pointer", {500, 500}, {524, 356}},
        {"148 points from the right edge still fits", {1920 - 148, 500}, {1920 - 148 + 24, 356}},
        {"147 points from the right edge flips left", {1920 - 147, 500}, {1920 - 147 - 144, 356}},
        {"y − 144 = 30 stays below", {500, 174}, {524, 30}},
        {"y − 144 < 30 goes above", {500, 173}, {524, 197}},
        {"bottom-right corner: left and above", {1919, 0}, {1919 - 144, 24}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The loupe is 120 points wide and 24 from the pointer. It needs 24 + 120 + 4 = 148 points
        // to the right edge, else it flips to x − 144. It sits below the pointer while y − 144 is
        // at least 30, else it starts at y + 24.
        const QRectF l = G::loupeRect(row.mouse, view);
        // In bottom-left coordinates topLeft() is the corner with the smaller y, so on the screen
        // it is the loupe's lower left.
        EXPECT_EQ(l.topLeft(), row.origin);
        EXPECT_EQ(l.size(), QSizeF(120, 120));
    }
}

TEST(OverlayGeometry, LoupeSampleIsClippedAtTheImageEdges) {
    const QSize image(1920, 1080);
    struct Row {
        const char* name;
        QPoint pixel;
        QRect expected;
    } rows[] = {
        {"inside: 15 × 15 centred on the pixel", {100, 100}, {93, 93, 15, 15}},
        {"first row: only 8 rows remain", {100, 0}, {93, 0, 15, 8}},
        {"first column and row: 8 × 8", {0, 0}, {0, 0, 8, 8}},
        {"last column: 8 columns", {1919, 500}, {1912, 493, 8, 15}},
        {"last row", {500, 1079}, {493, 1072, 15, 8}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The sample reaches 7 pixels to each side of the middle one. At pixel 0 it would run from
        // −7 to 7, and 0 to 7 remain, which is 8. The rectangle shrinks at an edge; it is not
        // pushed back inside to stay 15 wide.
        EXPECT_EQ(G::loupeSample(row.pixel, image), row.expected);
    }
}

TEST(OverlayGeometry, HoverTakesTheFrontMostWindowClippedToTheView) {
    const QRectF bounds(0, 0, 1000, 800);
    // The order is the stacking order, front first, so the first window that holds the pointer is
    // the answer.
    const QList<QRectF> windows = {
        {100, 100, 200, 200},  // front
        {50, 50, 600, 600},    // behind it
        {900, 700, 300, 300},  // partly off the display
    };
    struct Row {
        const char* name;
        QPointF mouse;
        std::optional<QRectF> expected;
    } rows[] = {
        {"over both: the front one", {150, 150}, QRectF(100, 100, 200, 200)},
        {"over the back one only", {60, 60}, QRectF(50, 50, 600, 600)},
        {"over none: the desktop", {800, 100}, std::nullopt},
        {"partly off screen: clipped to the view", {950, 750}, QRectF(900, 700, 100, 100)},
        {"on the front window's right edge: not inside it (half-open)", {300, 150}, QRectF(50, 50, 600, 600)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // QRectF::contains counts the edges as inside, so it would pick the front window at x =
        // 300, where 100 + 200 ends. The choice has to leave the right edge out.
        EXPECT_EQ(G::hoverChoice(windows, row.mouse, bounds), row.expected);
    }
    // With no windows the answer is none, not the bounds. Falling back to the whole display is
    // left to mouseUpChoice.
    EXPECT_EQ(G::hoverChoice({}, {10, 10}, bounds), std::nullopt);
}

TEST(OverlayGeometry, DragAndMouseUpChoice) {
    const QRectF bounds(0, 0, 1000, 800);
    // Under 3 points in both directions the press is still a click.
    EXPECT_EQ(G::dragRect({10, 10}, {12.9, 12.9}), std::nullopt);
    // One direction past the limit is enough for a drag rectangle, even when it is only 2 points
    // high. Whether it is big enough to capture is decided later, by mouseUpChoice.
    EXPECT_EQ(G::dragRect({10, 10}, {110, 12}), QRectF(10, 10, 100, 2));
    // Dragging up-left gives the same rectangle as down-right.
    EXPECT_EQ(G::dragRect({110, 60}, {10, 10}), QRectF(10, 10, 100, 50));

    const QRectF window(100, 100, 200, 200);
    struct Row {
        const char* name;
        std::optional<QRectF> drag, hover;
        QRectF expected;
    } rows[] = {
        {"a real drag wins", QRectF(10, 10, 100, 50), window, {10, 10, 100, 50}},
        {"100 × 2 is a click: the hovered window", QRectF(10, 10, 100, 2), window, window},
        {"100 × 2 with nothing hovered: the whole display", QRectF(10, 10, 100, 2), std::nullopt, bounds},
        {"click over a window", std::nullopt, window, window},
        {"click on the desktop", std::nullopt, std::nullopt, bounds},
        {"an empty hovered rectangle counts as none", std::nullopt, QRectF(5, 5, 0, 0), bounds},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The order of choice is a drag that is large enough both ways, then a hovered window that
        // is not empty, then the whole display. There is a result in every row, so a mouse up does
        // not end with nothing to capture.
        EXPECT_EQ(G::mouseUpChoice(row.drag, row.hover, bounds), row.expected);
    }
}

TEST(OverlayGeometry, SizeLabelIsThePixelSizeOfTheCapture) {
    struct Row {
        const char* name;
        QSizeF points;
        double s;
        const char* expected;
    } rows[] = {
        {"150.5 × 80 at s=2", {150.5, 80}, 2, "301 × 160"},
        {"whole points at s=1", {640, 480}, 1, "640 × 480"},
        {"halves round up", {0.5, 1.5}, 1, "1 × 2"},
        {"fractional scale", {100, 33}, 1.25, "125 × 41"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Points are multiplied by the scale and then rounded to the nearest pixel: 33 · 1.25 =
        // 41.25 reads 41. The × sign is not ASCII, hence the explicit decoding.
        EXPECT_EQ(G::sizeLabel(row.points, row.s), QString::fromUtf8(row.expected));
    }
    EXPECT_EQ(G::loupeLabel("#1E90FF", {512, 300}), "#1E90FF  512,300");
}

}  // namespace
