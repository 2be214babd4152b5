// The renderer's own rasteriser: exact area coverage per pixel, non-zero winding, and outlines
// that leave the covered area still filling what is inside it.
#include "annotations/Coverage.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

using Pixels = std::map<std::pair<int, int>, int>;  // (x, y) → coverage 0…255, zero left out

Pixels rasterise(const QRect& area, const QList<QPolygonF>& polygons) {
    Coverage c(area);
    for (const QPolygonF& p : polygons) c.addPolygon(p);
    Pixels out;
    c.sweep([&](int y, int x0, int x1, const std::uint8_t* v) {
        for (int x = x0; x < x1; ++x)
            if (v[x - x0]) out[{x, y}] = v[x - x0];
    });
    return out;
}

QPolygonF rect(double x0, double y0, double x1, double y1, bool clockwise = false) {
    QPolygonF p({QPointF(x0, y0), QPointF(x1, y0), QPointF(x1, y1), QPointF(x0, y1)});
    if (clockwise) std::reverse(p.begin(), p.end());
    return p;
}

int level(double fraction) { return int(fraction * 255 + 0.5); }

TEST(Coverage, PixelsHoldTheAreaInsideTheOutline) {
    struct Row {
        const char* name;
        QList<QPolygonF> polygons;
        Pixels expected;
    };
    const Row rows[] = {
        {"whole pixels", {rect(1, 1, 3, 2)}, {{{1, 1}, 255}, {{2, 1}, 255}}},
        {"quarter-pixel edges", {rect(1.25, 1, 2.5, 2)}, {{{1, 1}, level(0.75)}, {{2, 1}, level(0.5)}}},
        {"fractions both ways", {rect(1.5, 1.5, 2, 2)}, {{{1, 1}, level(0.25)}}},
        {"either turning direction", {rect(1.25, 1, 2.5, 2, true)}, {{{1, 1}, level(0.75)}, {{2, 1}, level(0.5)}}},
        // Half of the unit square below its diagonal.
        {"diagonal edge", {QPolygonF({QPointF(1, 1), QPointF(2, 1), QPointF(2, 2)})}, {{{1, 1}, level(0.5)}}},
        {"overlap clamps to full", {rect(1, 1, 2, 2), rect(1, 1, 2, 2)}, {{{1, 1}, 255}}},
        {"overlapping halves add up", {rect(1, 1, 1.5, 2), rect(1.5, 1, 2, 2)}, {{{1, 1}, 255}}},
        {"opposite direction cuts a hole", {rect(1, 1, 4, 2), rect(2, 1, 3, 2, true)}, {{{1, 1}, 255}, {{3, 1}, 255}}},
        {"left of the area still fills", {rect(-5, 1, 1.5, 2)}, {{{0, 1}, 255}, {{1, 1}, level(0.5)}}},
        {"right of the area is cut", {rect(4.5, 1, 20, 2)}, {{{4, 1}, level(0.5)}, {{5, 1}, 255}}},
        {"above and below are cut", {rect(1, -3, 2, 9)}, {{{1, 0}, 255}, {{1, 1}, 255}, {{1, 2}, 255}}},
        {"nothing when outside", {rect(10, 10, 12, 12)}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Pixels got = rasterise(QRect(0, 0, 6, 3), r.polygons);
        EXPECT_EQ(got.size(), r.expected.size());
        for (const auto& [at, value] : r.expected) {
            SCOPED_TRACE(testing::Message() << "pixel (" << at.first << ", " << at.second << ")");
            ASSERT_TRUE(got.count(at));
            EXPECT_NEAR(got.at(at), value, 1);
        }
    }
}

TEST(Coverage, AreaOffsetAndReuseLeaveNoTrace) {
    // The same shape in an area that does not start at the origin, rasterised twice in a row on
    // the thread's shared buffer, and once while another fill holds that buffer.
    const QList<QPolygonF> shape = {QPolygonF({QPointF(103.2, 51.7), QPointF(131.9, 60.1), QPointF(110.4, 77.3)})};
    const Pixels first = rasterise(QRect(100, 50, 40, 30), shape);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(rasterise(QRect(100, 50, 40, 30), shape), first);
    Coverage holder(QRect(0, 0, 50, 50));
    holder.addPolygon(rect(1, 1, 40, 40));
    EXPECT_EQ(rasterise(QRect(100, 50, 40, 30), shape), first);
    // Its total coverage is its area.
    double total = 0;
    for (const auto& [at, v] : first) total += v / 255.0;
    const QPolygonF& t = shape.first();
    const double area = std::abs((t[1].x() - t[0].x()) * (t[2].y() - t[0].y()) - (t[2].x() - t[0].x()) * (t[1].y() - t[0].y())) / 2;
    EXPECT_NEAR(total, area, 0.5);
}

TEST(Coverage, PathsAreMappedAndClosed) {
    QPainterPath path;
    path.addRect(QRectF(0, 0, 2, 1));
    Coverage c(QRect(0, 0, 10, 10));
    c.addPath(path, QTransform::fromTranslate(3, 4) * QTransform::fromScale(2, 2));  // (6…10, 8…10)
    Pixels got;
    c.sweep([&](int y, int x0, int x1, const std::uint8_t* v) {
        for (int x = x0; x < x1; ++x)
            if (v[x - x0]) got[{x, y}] = v[x - x0];
    });
    EXPECT_EQ(got.size(), 8u);
    EXPECT_EQ(got.begin()->first, std::make_pair(6, 8));
    EXPECT_EQ(got.rbegin()->first, std::make_pair(9, 9));
}

}  // namespace
