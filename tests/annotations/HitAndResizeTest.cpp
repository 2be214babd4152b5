/*
 * Pins down the renderer's geometry with plain numbers and no painting: arrow head and step label
 * sizes, hit testing, handle positions and resizing. Coordinates have y pointing up, so a box's
 * smaller y is its bottom edge. The handle tests fix an index order that the resize tests then
 * rely on, with box resizing checked alone first and again through the kinds that have a box.
 * Larger cases are tables whose row name goes into SCOPED_TRACE, so a failure names its row. Text
 * expectations are computed from the measured text size, because fixed numbers would depend on the
 * installed fonts.
 */
#include "annotations/Renderer.h"

#include <gtest/gtest.h>

namespace {

Annotation make(AnnotationKind k, double width = 3) { return Annotation{std::move(k), Qt::red, width}; }

void expectPoint(QPointF got, QPointF want, double eps = 1e-9) {
    EXPECT_NEAR(got.x(), want.x(), eps);
    EXPECT_NEAR(got.y(), want.y(), eps);
}

void expectRect(const QRectF& got, const QRectF& want) {
    EXPECT_NEAR(got.x(), want.x(), 1e-9);
    EXPECT_NEAR(got.y(), want.y(), 1e-9);
    EXPECT_NEAR(got.width(), want.width(), 1e-9);
    EXPECT_NEAR(got.height(), want.height(), 1e-9);
}

// The expected rows follow min(0.7 × length, max(12, 4.5 × width)), with a head width of 0.8 ×
// head length. For length 10 and width 3, 4.5 × 3 = 13.5 is cut to 7, so the head cannot outgrow a
// short arrow. For width 2, 4.5 × 2 = 9 is raised to 12.
TEST(ArrowHead, SizesFollowLengthAndWidth) {
    struct Row {
        const char* name;
        double length, width, head, headWidth;
    };
    const Row rows[] = {
        {"short arrow: 0.7 of the length", 10, 3, 7, 5.6},
        {"thin long arrow: the 12-pixel minimum", 100, 2, 12, 9.6},
        {"thick arrow: 4.5 × width", 100, 5, 22.5, 18},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Renderer::ArrowHead h = Renderer::arrowHead(r.length, r.width);
        EXPECT_NEAR(h.length, r.head, 1e-9);
        EXPECT_NEAR(h.width, r.headWidth, 1e-9);
    }
}

// The label turns black once 0.299 R + 0.587 G + 0.114 B exceeds 0.7 on a 0 to 1 scale. The two
// close grays bracket that limit: 178 / 255 is about 0.698 and 179 / 255 about 0.702. The HSV row
// is pure yellow written another way, so it has to give the same answer as the RGB yellow.
TEST(StepLabel, ColourByLuminanceAndSizeByDigits) {
    struct Row {
        const char* name;
        QColor marker;
        QColor label;
    };
    const Row rows[] = {
        {"yellow (Y 0.886) gets black", QColor::fromRgbF(1, 1, 0), Qt::black},
        {"red (Y 0.299) gets white", QColor::fromRgbF(1, 0, 0), Qt::white},
        {"a system-like red gets white", QColor(255, 59, 48), Qt::white},
        {"white gets black", Qt::white, Qt::black},
        {"gray 0.8 gets black", QColor::fromRgbF(0.8f, 0.8f, 0.8f), Qt::black},
        {"gray 0.6 gets white", QColor::fromRgbF(0.6f, 0.6f, 0.6f), Qt::white},
        {"just below 0.7 gets white", QColor(178, 178, 178), Qt::white},
        {"just above 0.7 gets black", QColor(179, 179, 179), Qt::black},
        {"an HSV colour is converted first", QColor::fromHsvF(1.0f / 6, 1, 1), Qt::black},
        {"an invalid colour gets white", QColor(), Qt::white},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Renderer::stepLabelColor(r.marker), r.label);
    }
    // One-digit labels are 1.15 × the radius and numbers from 10 up are 0.95 ×, so that two digits
    // fit the disc. The value decides, not the character count: -3 has two characters but still
    // gets the larger size.
    EXPECT_NEAR(Renderer::stepLabelSize(9, 20), 23, 1e-9);
    EXPECT_NEAR(Renderer::stepLabelSize(10, 20), 19, 1e-9);
    EXPECT_NEAR(Renderer::stepLabelSize(-3, 20), 23, 1e-9);
}

// The distance goes to the nearest point of the segment, not of the endless line through it. For
// (13, 4) that is the end (10, 0), giving √(3² + 4²) = 5, where the line alone would give 4. The
// last case has no direction to project on, so it must come out as the distance to the point.
TEST(SegDist, EndsAndMiddle) {
    EXPECT_NEAR(Renderer::segDist({5, 3}, {0, 0}, {10, 0}), 3, 1e-12);
    EXPECT_NEAR(Renderer::segDist({-3, 4}, {0, 0}, {10, 0}), 5, 1e-12);  // before the start
    EXPECT_NEAR(Renderer::segDist({13, 4}, {0, 0}, {10, 0}), 5, 1e-12);  // past the end
    EXPECT_NEAR(Renderer::segDist({3, 4}, {0, 0}, {0, 0}), 5, 1e-12);    // a point segment
}

// With T the tolerance and w the line width, a rectangle is picked within max(w, T) on either side
// of its outline, an arrow within 1.5 × max(w, T), and filled shapes up to T/2 outside. Most rows
// sit just inside or just outside one of these limits, so changing a factor shows up here.
TEST(Hit, PerKind) {
    struct Row {
        const char* name;
        Annotation a;
        QPointF p;
        double tolerance;
        bool picks;
    };
    const Annotation box = make(kind::Rect{QRectF(0, 0, 100, 100)}, 3);
    // A band of 8 from each side covers all of a 10-wide box, since 10 - 16 leaves no hole in the
    // middle.
    const Annotation small = make(kind::Rect{QRectF(0, 0, 10, 10)}, 3);
    const Annotation hl = make(kind::Highlight{QRectF(0, 0, 100, 40)});
    const Annotation px = make(kind::Pixelate{QRectF(0, 0, 100, 40), {}});
    const Annotation arrow = make(kind::Arrow{{0, 0}, {100, 0}}, 2);
    // Tail and tip coincide, so the hit test falls back to the distance from that point: the limit
    // is 1.5 × 8 = 12, which puts the edge at y = 62.
    const Annotation dot = make(kind::Arrow{{50, 50}, {50, 50}}, 2);
    const Annotation step = make(kind::Step{{0, 0}, 1, 10});
    const Annotation pen = make(kind::Pen{{{0, 0}, {50, 0}, {50, 50}}}, 2);
    const Annotation onePoint = make(kind::Pen{{{0, 0}}}, 2);
    // Here the width of 20 beats the tolerance of 8, so x = 19 picks, while on the thin box x = 9
    // already misses.
    const Annotation thick = make(kind::Rect{QRectF(0, 0, 100, 100)}, 20);
    // The two edge rows fix a half-open box: grown by 8 it spans -8 to 108, with -8 counted in and
    // 108 out. The last two pen rows use a tolerance of 100 to show that strokes without a segment
    // are not picked however generous it is.
    const Row rows[] = {
        {"rect: the middle misses", box, {50, 50}, 8, false},
        {"rect: inside the band picks", box, {7, 50}, 8, true},
        {"rect: outside the band picks", box, {-7, 50}, 8, true},
        {"rect: past the band misses", box, {9, 50}, 8, false},
        {"rect: a thick outline widens the band", thick, {19, 50}, 8, true},
        {"rect: the grown box's max edge is outside", box, {108, 50}, 8, false},
        {"rect: the grown box's min edge is inside", box, {-8, 50}, 8, true},
        {"small rect: picked anywhere inside", small, {5, 5}, 8, true},
        {"small rect: up to 8 outside", small, {-7.9, 5}, 8, true},
        {"small rect: not beyond", small, {-8.1, 5}, 8, false},
        {"highlight: interior picks", hl, {50, 20}, 8, true},
        {"highlight: T/2 outside picks", hl, {-3.9, 20}, 8, true},
        {"highlight: beyond T/2 misses", hl, {-4.1, 20}, 8, false},
        {"pixelate: interior picks", px, {50, 20}, 8, true},
        {"pixelate: beyond T/2 misses", px, {50, 44.1}, 8, false},
        {"arrow: within 1.5·max(w,T)", arrow, {50, 11.9}, 8, true},
        {"arrow: beyond", arrow, {50, 12.1}, 8, false},
        {"arrow: past the tip counts from the tip", arrow, {111, 0}, 8, true},
        {"zero-length arrow: within L of its point", dot, {50, 61.9}, 8, true},
        {"zero-length arrow: beyond L", dot, {50, 62.1}, 8, false},
        {"step: within r + T/2", step, {13.9, 0}, 8, true},
        {"step: beyond", step, {14.1, 0}, 8, false},
        {"pen: near the second segment", pen, {55, 25}, 8, true},
        {"pen: far from every segment", pen, {25, 25}, 8, false},
        {"pen: one point never picks", onePoint, {0, 0}, 100, false},
        {"pen: empty never picks", make(kind::Pen{}), {0, 0}, 100, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Renderer::hit(r.a, r.p, r.tolerance), r.picks);
    }
}

// The origin is the corner with the smallest x and y, and the box is extended by T/2 = 4 on its
// sides. The probes at 3.9 and 4.1 fall on either side of that limit.
TEST(Hit, TextUsesItsMeasuredBox) {
    const Annotation t = make(kind::Text{"Label", {10, 10}, 30});
    const QSizeF s = Renderer::textSize("Label", 30);
    EXPECT_TRUE(Renderer::hit(t, {10 + s.width() / 2, 10 + s.height() / 2}, 8));
    EXPECT_TRUE(Renderer::hit(t, {10 + s.width() + 3.9, 10}, 8));
    EXPECT_FALSE(Renderer::hit(t, {10 + s.width() + 4.1, 10}, 8));
    EXPECT_FALSE(Renderer::hit(t, {10, 10 + s.height() + 4.1}, 8));
}

TEST(Handles, PerKind) {
    // Handles start at the bottom-left corner and run along the bottom, up the right side, back
    // along the top and down to the middle of the left side. Even indices are corners and odd ones
    // edge middles. Resizing interprets its handle argument by this order, so the two must change
    // together.
    const QList<QPointF> boxHandles = {{0, 0}, {50, 0}, {100, 0}, {100, 20}, {100, 40}, {50, 40}, {0, 40}, {0, 20}};
    EXPECT_EQ(Renderer::box(QRectF(0, 0, 100, 40)), boxHandles);
    EXPECT_EQ(Renderer::handles(make(kind::Rect{QRectF(0, 0, 100, 40)})), boxHandles);
    EXPECT_EQ(Renderer::handles(make(kind::Highlight{QRectF(0, 0, 100, 40)})), boxHandles);
    EXPECT_EQ(Renderer::handles(make(kind::Pixelate{QRectF(0, 0, 100, 40), {}})), boxHandles);
    // Pen strokes use the points' box, not grown by the width.
    EXPECT_EQ(Renderer::handles(make(kind::Pen{{{0, 40}, {100, 0}, {30, 10}}}, 9)), boxHandles);
    // A stroke without points still yields eight handles, all at the origin, so callers can index
    // them as for other boxes.
    EXPECT_EQ(Renderer::handles(make(kind::Pen{})), QList<QPointF>(8, QPointF(0, 0)));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(Renderer::handles(make(kind::Arrow{{1, 2}, {3, 4}})), (QList<QPointF>{{1, 2}, {3, 4}}));

    const QList<QPointF> step = Renderer::handles(make(kind::Step{{0, 0}, 1, 10}));
    ASSERT_EQ(step.size(), 1);
    // The check allows only 1e-9, so the handle must sit at 0.7071 × radius on both axes. The
    // exact 10 / √2 = 7.0710678 would be off by about 7e-5 and fail.
    expectPoint(step[0], {7.071, 7.071});

    const QList<QPointF> text = Renderer::handles(make(kind::Text{"Abc", {5, 6}, 20}));
    const QSizeF s = Renderer::textSize("Abc", 20);
    ASSERT_EQ(text.size(), 1);
    expectPoint(text[0], {5 + s.width(), 6 + s.height()});
}

// A dragged edge stops at the minimum size from the opposite edge, which stays put, so a box
// cannot flip over. Handle 0 dragged to (150, 80) puts the left edge at 100 - 8 = 92 and the
// bottom at 50 - 8 = 42. Edge handles ignore the other coordinate, which is why those rows pass
// values like 999 there.
TEST(BoxResize, EdgesStopShortOfTheirOpposites) {
    struct Row {
        const char* name;
        int handle;
        QPointF p;
        QRectF want;
    };
    const QRectF r(0, 0, 100, 50);
    const Row rows[] = {
        {"handle 0 past the opposite corner", 0, {150, 80}, QRectF(92, 42, 8, 8)},
        {"handle 4 past the origin", 4, {-20, -20}, QRectF(0, 0, 8, 8)},
        {"handle 9 leaves it unchanged", 9, {500, 500}, r},
        {"handle -1 leaves it unchanged", -1, {500, 500}, r},
        {"handle 1 moves only the bottom", 1, {999, -10}, QRectF(0, -10, 100, 60)},
        {"handle 3 moves only the right", 3, {120, 999}, QRectF(0, 0, 120, 50)},
        {"handle 5 moves only the top", 5, {-999, 70}, QRectF(0, 0, 100, 70)},
        {"handle 7 moves only the left", 7, {10, -999}, QRectF(10, 0, 90, 50)},
        {"handle 2 moves bottom and right", 2, {110, 5}, QRectF(0, 5, 110, 45)},
        {"handle 6 moves top and left", 6, {-5, 55}, QRectF(-5, 0, 105, 55)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectRect(Renderer::boxResize(r, row.handle, row.p, 8), row.want);
    }
    // An edge the handle does not control keeps a size below the minimum.
    expectRect(Renderer::boxResize(QRectF(0, 0, 100, 2), 3, {150, 1}, 8), QRectF(0, 0, 150, 2));
}

TEST(Resized, PerKind) {
    const Annotation arrow = make(kind::Arrow{{0, 0}, {10, 10}});
    EXPECT_EQ(std::get<kind::Arrow>(Renderer::resized(arrow, 0, {3, 4}, 8).kind).tail, QPointF(3, 4));
    // An arrow has only handles 0 and 1, yet index 5 moves the tip too: 0 selects the tail and
    // this larger index falls to the other end.
    EXPECT_EQ(std::get<kind::Arrow>(Renderer::resized(arrow, 5, {3, 4}, 8).kind).tip, QPointF(3, 4));
    EXPECT_EQ(std::get<kind::Arrow>(Renderer::resized(arrow, 5, {3, 4}, 8).kind).tail, QPointF(0, 0));

    QImage patch(2, 2, QImage::Format_ARGB32_Premultiplied);
    patch.fill(Qt::red);
    const Annotation px = Renderer::resized(make(kind::Pixelate{QRectF(0, 0, 100, 50), patch}), 0, {150, 80}, 8);
    expectRect(std::get<kind::Pixelate>(px.kind).rect, QRectF(92, 42, 8, 8));
    // Equal cache keys mean the patch still shares its pixel data, so resizing changes the
    // rectangle and hands the old image on without recomputing it.
    EXPECT_EQ(std::get<kind::Pixelate>(px.kind).patch.cacheKey(), patch.cacheKey());
    expectRect(
        std::get<kind::Highlight>(Renderer::resized(make(kind::Highlight{QRectF(0, 0, 100, 50)}), 3, {120, 0}, 8).kind)
            .rect,
        QRectF(0, 0, 120, 50));

    // Colour and width are carried over.
    const Annotation r = Renderer::resized(Annotation{kind::Rect{QRectF(0, 0, 10, 10)}, Qt::green, 7}, 4, {20, 20}, 8);
    EXPECT_EQ(r.color, QColor(Qt::green));
    EXPECT_EQ(r.width, 7);
}

TEST(Resized, TextScalesWithTheHandleAndHasFloors) {
    const kind::Text t{"Resize me", {10, 20}, 40};
    const QSizeF b = Renderer::textSize(t.text, t.size);
    const auto sizeAfter = [&](QPointF p, double m) {
        return std::get<kind::Text>(Renderer::resized(make(t), 0, p, m).kind).size;
    };
    struct Row {
        const char* name;
        QPointF p;
        double m;
        double want;
    };
    // The size is multiplied by the average of the horizontal and vertical ratios: (2 + 1) / 2 =
    // 1.5 gives 60. The result is held above both a fifth of the old size and 2·m, so at the
    // origin 40 gives max(8, 4) = 8 for m = 2 and max(8, 12) = 12 for m = 6.
    const Row rows[] = {
        {"back onto its own corner keeps the size", {10 + b.width(), 20 + b.height()}, 2, 40},
        {"twice as far doubles", {10 + 2 * b.width(), 20 + 2 * b.height()}, 2, 80},
        {"ratios are averaged", {10 + 2 * b.width(), 20 + b.height()}, 2, 60},
        {"onto the origin: a fifth", {10, 20}, 2, 8},
        {"onto the origin with a large minimum: 2·m", {10, 20}, 6, 12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(sizeAfter(r.p, r.m), r.want, 1e-9);
    }
    const Annotation moved = Renderer::resized(make(t), 0, {500, 500}, 2);
    EXPECT_EQ(std::get<kind::Text>(moved.kind).origin, t.origin);
    EXPECT_EQ(std::get<kind::Text>(moved.kind).text, t.text);
}

// Only the radius changes. (13, 14) is 3 and 4 away from the centre, giving 5, which is above the
// floor of 2 × 2. Dropping the handle on the centre gives 2 × 4 = 8 instead of a disc of no size.
TEST(Resized, StepRadiusIsTheDistanceWithAFloor) {
    const Annotation s = make(kind::Step{{10, 10}, 3, 12});
    EXPECT_NEAR(std::get<kind::Step>(Renderer::resized(s, 0, {13, 14}, 2).kind).radius, 5, 1e-12);
    EXPECT_NEAR(std::get<kind::Step>(Renderer::resized(s, 0, {10, 10}, 4).kind).radius, 8, 1e-12);
    EXPECT_EQ(std::get<kind::Step>(Renderer::resized(s, 0, {40, 40}, 4).kind).number, 3);
    EXPECT_EQ(std::get<kind::Step>(Renderer::resized(s, 0, {40, 40}, 4).kind).center, QPointF(10, 10));
}

// The points' bounding box is resized like any other box, then each point is mapped from the old
// box to the new one, with a separate scale for each axis. An axis of zero extent has no scale to
// compute, so its coordinates must stay as they are.
TEST(Resized, PenStretchesToTheNewBox) {
    const Annotation line = make(kind::Pen{{{0, 10}, {50, 10}, {100, 10}}});
    // A flat line has no height to stretch: the top handle leaves it where it is.
    EXPECT_EQ(std::get<kind::Pen>(Renderer::resized(line, 5, {50, 40}, 4).kind).points,
              (QList<QPointF>{{0, 10}, {50, 10}, {100, 10}}));
    // The right handle stretches it horizontally from its left end.
    EXPECT_EQ(std::get<kind::Pen>(Renderer::resized(line, 3, {200, 99}, 4).kind).points,
              (QList<QPointF>{{0, 10}, {100, 10}, {200, 10}}));

    // The box is 20 × 20, so dragging its top-right corner to (40, 10) scales x by 2 and y by 0.5:
    // the peak (10, 20) lands on (20, 10).
    const Annotation zig = make(kind::Pen{{{0, 0}, {10, 20}, {20, 0}}});
    const QList<QPointF> got = std::get<kind::Pen>(Renderer::resized(zig, 4, {40, 10}, 4).kind).points;
    ASSERT_EQ(got.size(), 3);
    expectPoint(got[0], {0, 0});
    expectPoint(got[1], {20, 10});
    expectPoint(got[2], {40, 0});
    // Dragging the bottom-left corner past the top-right stops at the minimum size.
    const QList<QPointF> shrunk = std::get<kind::Pen>(Renderer::resized(zig, 0, {100, 100}, 4).kind).points;
    // The box shrinks to 4 × 4 at (16, 16), a scale of 0.2, so the peak goes to (16 + 10 × 0.2, 16
    // + 20 × 0.2) = (18, 20).
    expectPoint(shrunk[0], {16, 16});
    expectPoint(shrunk[1], {18, 20});
    expectPoint(shrunk[2], {20, 16});
    EXPECT_TRUE(std::get<kind::Pen>(Renderer::resized(make(kind::Pen{}), 4, {5, 5}, 4).kind).points.isEmpty());
}

}  // namespace
