// The renderer's own rasteriser: exact area coverage per pixel, non-zero winding, and outlines
// that leave the covered area still filling what is inside it.
#include "annotations/Coverage.h"

#include <QImage>
#include <QPainter>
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
    const double area =
        std::abs((t[1].x() - t[0].x()) * (t[2].y() - t[0].y()) - (t[2].x() - t[0].x()) * (t[1].y() - t[0].y())) / 2;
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

namespace {

// fillPath stands in for QPainter::fillPath with antialiasing where the renderer fills a straight-
// edged outline itself (the arrow): it must land on the same device pixels with the same edges,
// through any transform, device pixel ratio, clip and opacity the painter carries.
TEST(FillPath, LooksLikeQtsAntialiasedFillOfStraightEdges) {
    const auto polygonPath = [](const QPolygonF& points, Qt::FillRule rule = Qt::OddEvenFill) {
        QPainterPath p;
        p.addPolygon(points);
        p.closeSubpath();
        p.setFillRule(rule);
        return p;
    };
    const QPainterPath sliver = polygonPath({QPointF(5, 5), QPointF(110, 70), QPointF(111.5, 67.6), QPointF(6.5, 2.6)});
    const QPainterPath overEdge =
        polygonPath({QPointF(-20.3, 10.6), QPointF(140, 12.1), QPointF(139, 30.8), QPointF(-21, 29.9)});
    // Two squares turning the same way, one inside the other: solid under winding fill, a
    // square hole under odd-even fill.
    QPainterPath nested =
        polygonPath({QPointF(20.5, 8.2), QPointF(95.1, 14.7), QPointF(88.6, 72.3), QPointF(14, 65.8)});
    nested.addPath(polygonPath({QPointF(40.2, 28.4), QPointF(70.3, 31), QPointF(67.7, 54.1), QPointF(37.6, 51.5)}));
    QPainterPath solid = nested;
    solid.setFillRule(Qt::WindingFill);
    QPainterPath holed = nested;
    holed.setFillRule(Qt::OddEvenFill);
    struct Row {
        const char* name;
        QPainterPath path;
        QTransform transform = {};
        double dpr = 1;
        QRect clip = {};  // logical; empty for none
        double opacity = 1;
    };
    const Row rows[] = {
        {"thin diagonal", sliver},
        {"winding fill", solid},
        {"odd-even fill", holed},
        {"off the image's edges", overEdge},
        {"y up and scaled down", sliver, QTransform(1, 0, 0, -1, 0, 80) * QTransform::fromScale(0.3125, 0.3125)},
        {"twice the pixels", holed, {}, 2},
        {"clipped and see-through", solid, {}, 1, QRect(40, 20, 30, 30), 0.6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QImage ours(int(120 * r.dpr), int(80 * r.dpr), QImage::Format_ARGB32_Premultiplied);
        ours.setDevicePixelRatio(r.dpr);
        ours.fill(QColor(250, 250, 240));
        const QImage blank = ours;
        QImage qt = ours;
        const QColor color(200, 30, 60, 220);
        for (QImage* img : {&ours, &qt}) {
            QPainter p(img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setTransform(r.transform);
            if (!r.clip.isEmpty()) p.setClipRect(r.clip);
            p.setOpacity(r.opacity);
            if (img == &ours) fillPath(p, r.path, color);
            else p.fillPath(r.path, color);
        }
        int worst = 0;
        QPoint at;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = qt.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                if (d > worst) {
                    worst = d;
                    at = QPoint(x, y);
                }
            }
        EXPECT_LE(worst, 6) << "at (" << at.x() << ", " << at.y() << ")";
        EXPECT_NE(ours, blank) << "something was drawn";
    }
}

// Curves are flattened finely enough that an ellipse's edge pixels hold its true area (Qt's own
// antialiased fill of the same ellipse is off by up to forty levels on some of them).
TEST(FillPath, CurvedEdgesHoldTheirTrueArea) {
    const QPointF c(60.3, 40.6);
    const double rx = 30, ry = 25.5;
    QPainterPath ellipse;
    ellipse.addEllipse(c, rx, ry);
    QImage img(120, 80, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        fillPath(p, ellipse, Qt::black);
    }
    constexpr int n = 16;  // samples per pixel and axis for the expected area
    int worst = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            int inside = 0;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const double dx = (x + (i + 0.5) / n - c.x()) / rx, dy = (y + (j + 0.5) / n - c.y()) / ry;
                    inside += dx * dx + dy * dy <= 1;
                }
            worst = std::max(worst, std::abs(qAlpha(img.pixel(x, y)) - inside * 255 / (n * n)));
        }
    EXPECT_LE(worst, 8);
}

}  // namespace
