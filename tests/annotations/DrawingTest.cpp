#include "PixelHelpers.h"
#include "annotations/ImageSpace.h"
#include "annotations/Renderer.h"
#include "annotations/Shadow.h"
#include "annotations/Strips.h"

#include <QPainter>

#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

Annotation make(AnnotationKind k, QColor color = Qt::red, double width = 4) {
    return Annotation{std::move(k), color, width};
}

bool samePixels(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
           b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(Render, EmptyListReturnsTheSameImage) {
    const QImage base = filled(40, 30, Qt::white);
    EXPECT_EQ(Renderer::render(base, {}).cacheKey(), base.cacheKey());
}

TEST(Render, KeepsSizeScaleAndUntouchedPixels) {
    QImage base(120, 80, QImage::Format_RGB32);
    base.fill(QColor(10, 200, 30));
    base.setDevicePixelRatio(2);
    const QImage out = Renderer::render(base, {make(kind::Rect{QRectF(10, 10, 30, 20)})});
    EXPECT_EQ(out.size(), base.size());
    EXPECT_EQ(out.devicePixelRatio(), 2);
    EXPECT_EQ(pixelUp(out, 100, 70), QColor(10, 200, 30));
    // Drawn in pixels whatever the ratio: the outline sits on x = 10, not on x = 20.
    EXPECT_TRUE(reddish(pixelUp(out, 10, 20)));
    EXPECT_FALSE(reddish(pixelUp(out, 20, 40)));
    EXPECT_EQ(base.pixelColor(10, 60), QColor(10, 200, 30));  // the base is not drawn on
}

TEST(Render, DegenerateGeometryDrawsNothing) {
    const QImage base = filled(60, 40, Qt::white);
    struct Row {
        const char* name;
        Annotation a;
    };
    const Row rows[] = {
        {"arrow of length exactly 1", make(kind::Arrow{{5, 5}, {6, 5}})},
        {"arrow of length 0.5", make(kind::Arrow{{20, 20}, {20, 20.5}})},
        {"pen without points", make(kind::Pen{})},
        {"pen of one point", make(kind::Pen{{{30, 20}}}, Qt::red, 10)},
        {"empty text", make(kind::Text{"", {10, 10}, 20})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(samePixels(Renderer::render(base, {r.a}), base));
    }
    EXPECT_FALSE(samePixels(Renderer::render(base, {make(kind::Arrow{{5, 5}, {7, 5}})}), base));
}

// A large export is drawn in horizontal bands side by side. Every kind placed across the seams
// between bands, overlapping one another, must come out exactly as drawn in one go on one
// painter: no shadow cut or shifted at a seam, no annotation out of order.
TEST(Render, LargeImageInBandsMatchesOnePainter) {
    QImage base(2400, 1800, QImage::Format_RGB32);
    for (int y = 0; y < base.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(base.scanLine(y));
        for (int x = 0; x < base.width(); ++x) row[x] = qRgb(x % 251, y % 241, (x + y) % 239);
    }
    // Seams of any band count up to 8 fall somewhere in y 200…1600; these shapes span that range.
    QList<Annotation> list;
    const Renderer::Patch patch = Renderer::pixelate(base, QRectF(900, 300, 300, 1300), 12);
    list.append(make(kind::Pixelate{patch.rect, patch.image}));
    for (int i = 0; i < 6; ++i) {
        const double x = 100 + 350 * i;
        list.append(make(kind::Arrow{{x, 150}, {x + 200, 1650}}, QColor(255, 59, 48, 200), 12));
        list.append(make(kind::Rect{QRectF(x - 40, 180 + 37 * i, 260, 1400)}, Qt::blue, 10));
        list.append(make(kind::Highlight{QRectF(x, 100, 80, 1600)}));
        list.append(make(kind::Step{{x + 60, 440.5 + 225 * i}, i + 1, 60}, Qt::yellow));
        list.append(make(kind::Text{"Seam", {x, 445.0 + 225 * i}, 90}, Qt::darkGreen));
        kind::Pen pen;
        for (int k = 0; k < 80; ++k) pen.points.append(QPointF(x + 60 * std::sin(k / 5.0), 150 + 19 * k));
        list.append(make(pen, Qt::magenta, 9));
    }

    QImage expected = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&expected);
        p.setTransform(imagespace::toImagePainter(expected.height()));
        for (const Annotation& a : list) Renderer::draw(a, p);
    }
    const QImage out = Renderer::render(base, list);
    ASSERT_EQ(out.size(), expected.size());
    int worst = 0;
    QPoint at;
    for (int y = 0; y < out.height(); ++y) {
        const auto* o = reinterpret_cast<const QRgb*>(out.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int d = maxChannelDelta(QColor::fromRgba(o[x]), QColor::fromRgba(e[x]));
            if (d > worst) {
                worst = d;
                at = QPoint(x, y);
            }
        }
    }
    EXPECT_EQ(worst, 0) << "at (" << at.x() << ", " << at.y() << ")";
}

// The canvas redraws unchanged annotations from what it drew last time. A redraw must look
// exactly like a fresh drawing (an export, which never reuses anything), and any change to an
// annotation or to the view must draw it anew.
TEST(Draw, RedrawsMatchFreshDrawingsAndFollowChanges) {
    const QImage base = filled(300, 200, QColor(240, 240, 240));
    const auto drawn = [&](const Annotation& a, const QTransform& view) {
        QImage img = base;
        QPainter p(&img);
        p.setTransform(view);
        Renderer::draw(a, p);
        return img;
    };
    const auto fresh = [&](const Annotation& a) { return Renderer::render(base, {a}); };
    const QTransform view = imagespace::toImagePainter(base.height());
    struct Row {
        const char* name;
        Annotation before, after;  // after: the same annotation changed in one respect
    };
    const Row rows[] = {
        {"arrow moved", make(kind::Arrow{{20, 20}, {200, 150}}, Qt::red, 6),
         make(kind::Arrow{{20, 20}, {201, 150}}, Qt::red, 6)},
        {"arrow recoloured", make(kind::Arrow{{20, 20}, {200, 150}}, Qt::red, 6),
         make(kind::Arrow{{20, 20}, {200, 150}}, QColor(255, 0, 0, 120), 6)},
        {"rect widened", make(kind::Rect{QRectF(30, 30, 150, 90)}, Qt::blue, 5),
         make(kind::Rect{QRectF(30, 30, 150, 90)}, Qt::blue, 7)},
        {"text edited", make(kind::Text{"Total", {40, 60}, 30}, Qt::red),
         make(kind::Text{"Totals", {40, 60}, 30}, Qt::red)},
        {"step recoloured", make(kind::Step{{150, 100}, 3, 20}, Qt::red),
         make(kind::Step{{150, 100}, 3, 20}, Qt::green)},
        {"pen extended", make(kind::Pen{{{10, 10}, {90, 150}, {180, 40}}}, Qt::magenta, 5),
         make(kind::Pen{{{10, 10}, {90, 150}, {180, 45}}}, Qt::magenta, 5)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QImage first = drawn(r.before, view);
        EXPECT_TRUE(samePixels(first, fresh(r.before)));
        EXPECT_TRUE(samePixels(drawn(r.before, view), first));  // drawn again, unchanged
        const QImage changed = drawn(r.after, view);
        EXPECT_FALSE(samePixels(changed, first));
        EXPECT_TRUE(samePixels(changed, fresh(r.after)));
    }
    // The same annotation in a view zoomed and moved, as the canvas shows it, is drawn for that view.
    const Annotation arrow = rows[0].before;
    const QTransform zoomed = view * QTransform::fromTranslate(15, 10) * QTransform::fromScale(0.5, 0.5);
    const QImage once = drawn(arrow, zoomed);
    EXPECT_FALSE(samePixels(once, drawn(arrow, view)));
    EXPECT_TRUE(samePixels(drawn(arrow, zoomed), once));
    EXPECT_FALSE(
        samePixels(drawn(arrow, view * QTransform::fromTranslate(16, 10) * QTransform::fromScale(0.5, 0.5)), once));
}

// A view that shows a 5K capture small, as the canvas does: shadows there are blurred on a mask
// reduced by two, which a dedicated loop scales back up. It must give what the general loop gives,
// wherever the shape falls on the pixel grid and at the view's edges.
TEST(Shadow, DedicatedUpsamplingEqualsTheGeneralOne) {
    const QImage view = filled(640, 360, QColor(250, 250, 250));
    const auto drawn = [&](const Annotation& a, double dx, bool general) {
        StripCache::Suspend fresh;  // both drawings computed, none taken from the other
        std::optional<Shadow::GeneralUpsampling> generalOnly;
        if (general) generalOnly.emplace();
        QImage img = view;
        QPainter p(&img);
        p.setTransform(imagespace::toImagePainter(1152) * QTransform::fromTranslate(dx, 0) *
                       QTransform::fromScale(0.3125, 0.3125));
        Renderer::draw(a, p);
        return img;
    };
    struct Row {
        const char* name;
        Annotation a;
    };
    const Row rows[] = {
        {"diagonal arrow", make(kind::Arrow{{300, 300}, {1500, 900}}, Qt::red, 8)},
        {"arrow leaving the view", make(kind::Arrow{{1800, 1000}, {2200, 1200}}, Qt::red, 8)},
        {"arrow against the top-left corner", make(kind::Arrow{{40, 1100}, {5, 1140}}, Qt::blue, 8)},
        {"box", make(kind::Rect{QRectF(200, 200, 700, 400)}, Qt::blue, 9)},
        {"pen", make(kind::Pen{{{100, 100}, {600, 900}, {1200, 300}}}, Qt::magenta, 10)},
    };
    for (const Row& r : rows)
        for (double dx : {0.0, 1.0, 0.5, 3.0}) {
            SCOPED_TRACE(std::string(r.name) + ", moved by " + std::to_string(dx));
            const QImage general = drawn(r.a, dx, true);
            EXPECT_FALSE(samePixels(general, view));  // something was drawn
            EXPECT_TRUE(samePixels(drawn(r.a, dx, false), general));
        }
}

TEST(Highlight, MultipliesTheFixedYellowWhateverItsColour) {
    // Left third white, middle gray, right third black.
    QImage base(90, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 90; ++x)
            base.setPixelColor(x, y, x < 30 ? Qt::white : x < 60 ? QColor(128, 128, 128) : Qt::black);
    const QColor colours[] = {Qt::blue, Qt::red, QColor(0, 255, 0, 40), Qt::black};
    for (const QColor& c : colours) {
        SCOPED_TRACE(c.name(QColor::HexArgb).toStdString());
        const QImage out = Renderer::render(base, {make(kind::Highlight{QRectF(0, 0, 90, 30)}, c)});
        EXPECT_LE(maxChannelDelta(pixelUp(out, 15, 15), QColor(255, 230, 26)), 1);
        EXPECT_LE(maxChannelDelta(pixelUp(out, 45, 15), QColor(128, 115, 13)), 2);
        EXPECT_EQ(pixelUp(out, 75, 15), QColor(Qt::black));
    }
}

TEST(Arrow, ShaftAndHeadShareOneLayer) {
    // A see-through arrow: where the shaft runs under the head, the head must not turn darker.
    const QImage base = filled(200, 100, Qt::white);
    const QImage out = Renderer::render(base, {make(kind::Arrow{{20, 50}, {180, 50}}, QColor(255, 0, 0, 128), 6)});
    // Head 27 long, base at x = 153; the shaft (with its round cap) ends at 161.4.
    const QColor underShaft = pixelUp(out, 156, 50);
    const QColor headOnly = pixelUp(out, 164, 50);
    EXPECT_LE(maxChannelDelta(underShaft, headOnly), 10)
        << underShaft.name().toStdString() << " vs " << headOnly.name().toStdString();
    EXPECT_GT(underShaft.red() - underShaft.green(), 60);
}

TEST(Arrow, ShaftDoesNotShowPastTheHead) {
    struct Row {
        const char* name;
        double width;
    };
    const Row rows[] = {{"thin", 3}, {"thick", 12}, {"very thick", 24}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QImage base = filled(400, 200, Qt::white);
        const QPointF tip(300, 100);
        const QImage out = Renderer::render(base, {make(kind::Arrow{{40, 100}, tip}, Qt::red, r.width)});
        // Past the tip only the head's own round join (a quarter width) may show, plus antialiasing.
        const int from = int(std::ceil(tip.x() + 0.25 * r.width + 1.5));
        int red = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = from; x < 400; ++x) red += reddish(pixelUp(out, x, y));
        EXPECT_EQ(red, 0);
        EXPECT_TRUE(reddish(pixelUp(out, int(tip.x()) - 3, 100)));  // the head reaches the tip
        // Beside the shaft, away from the head, it is exactly w wide.
        EXPECT_TRUE(reddish(pixelUp(out, 100, 100 + int(r.width / 2) - 1)));
        EXPECT_FALSE(reddish(pixelUp(out, 100, 100 + int(r.width / 2) + 2)));
    }
}

TEST(Rect, OutlineOnTheEdgeWithASoftShadow) {
    const QImage base = filled(200, 200, Qt::white);
    const QImage out = Renderer::render(base, {make(kind::Rect{QRectF(50, 50, 100, 100)}, Qt::red, 8)});
    EXPECT_TRUE(reddish(pixelUp(out, 100, 50)));           // centred on the bottom edge
    EXPECT_TRUE(reddish(pixelUp(out, 53, 100)));           // inner half of the left edge
    EXPECT_TRUE(reddish(pixelUp(out, 46, 100)));           // outer half
    EXPECT_EQ(pixelUp(out, 100, 100), QColor(Qt::white));  // no fill
    // A soft shadow just outside the outline, none far away.
    const QColor nearOutside = pixelUp(out, 100, 42);
    EXPECT_LT(luminance(nearOutside), 250);
    EXPECT_FALSE(reddish(nearOutside));
    EXPECT_EQ(pixelUp(out, 100, 5), QColor(Qt::white));
}

TEST(Step, RingLabelAndADownwardShadow) {
    const QImage base = filled(120, 120, Qt::white);
    struct Row {
        const char* name;
        QColor marker;
        bool darkLabel;
    };
    const Row rows[] = {{"blue marker, white label", QColor(20, 60, 200), false},
                        {"yellow marker, black label", QColor(255, 230, 0), true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QImage out = Renderer::render(base, {make(kind::Step{{60, 60}, 4, 30}, r.marker)});
        // The ring sits 0.06·r inside the edge, 0.12·r wide: at x = 60 + 28.2 it is white.
        EXPECT_GE(luminance(pixelUp(out, 88, 60)), 240);
        EXPECT_LE(maxChannelDelta(pixelUp(out, 42, 60), r.marker), 3);  // the disc between ring and label
        // The label's ink near the centre has the label colour.
        int labelPixels = 0;
        for (int y = 45; y < 75; ++y)
            for (int x = 45; x < 75; ++x) {
                const double l = luminance(pixelUp(out, x, y));
                labelPixels += r.darkLabel ? l < 40 : l > 245;
            }
        EXPECT_GT(labelPixels, 30);
        // Dropped downwards (y up): darker below the disc than above it.
        EXPECT_LT(luminance(pixelUp(out, 60, 27)), luminance(pixelUp(out, 60, 93)) - 3);
    }
}

TEST(Text, ReadsUprightWhereItsBoxSays) {
    const QImage base = filled(300, 200, Qt::white);
    const double size = 100;
    const QPointF origin(40, 30);
    const QImage out = Renderer::render(base, {make(kind::Text{"T", origin, size}, Qt::black)});
    const QSizeF box = Renderer::textSize("T", size);
    // Dark ink only inside the layout box (the shadow is light gray).
    int top = -1, bottom = -1, inkOutside = 0;
    std::vector<int> perRow(200, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            if (luminance(pixelUp(out, x, y)) > 60) continue;
            const bool inBox = x >= origin.x() - 2 && x <= origin.x() + box.width() + 2 && y >= origin.y() - 2 &&
                               y <= origin.y() + box.height() + 2;
            inkOutside += !inBox;
            ++perRow[std::size_t(y)];
            if (bottom < 0) bottom = y;
            top = y;
        }
    EXPECT_EQ(inkOutside, 0);
    ASSERT_GT(top, bottom);
    // A "T" has its bar at the top: the highest ink rows are far wider than the lowest.
    EXPECT_GT(perRow[std::size_t(top - 3)], 3 * perRow[std::size_t(bottom + 3)]);
    // The glyph stands on the baseline above the box's bottom edge, not hanging below it.
    EXPECT_GT(bottom, origin.y());
}

TEST(Pixelate, PendingBoxIsAGrayDashedOutline) {
    const QImage base = filled(200, 60, Qt::white);
    const QImage out = Renderer::render(base, {make(kind::Pixelate{QRectF(20, 20, 160, 30), {}}, Qt::red, 4)});
    // Along the bottom edge: gray dashes and white gaps, each 2·w = 8 pixels long.
    std::vector<int> runs;
    bool gray = luminance(pixelUp(out, 20, 20)) < 200;
    int run = 0;
    for (int x = 20; x < 180; ++x) {
        const QColor c = pixelUp(out, x, 20);
        EXPECT_FALSE(reddish(c));
        const bool g = luminance(c) < 200;
        if (g == gray) {
            ++run;
        } else {
            runs.push_back(run);
            gray = g;
            run = 1;
        }
    }
    ASSERT_GE(runs.size(), 10u);
    for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_NEAR(runs[i], 8, 1) << "run " << i;
    EXPECT_EQ(pixelUp(out, 100, 35), QColor(Qt::white));  // no fill inside
}

TEST(Pixelate, PatchIsDrawnUprightIntoItsBox) {
    // Red above, blue below (y up); the pixelated box must keep red at the top.
    QImage base(120, 120, QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) base.setPixelColor(x, y, y < 60 ? Qt::red : Qt::blue);
    const Renderer::Patch patch = Renderer::pixelate(base, QRectF(20, 10, 80, 100), 10);
    ASSERT_FALSE(patch.image.isNull());
    const QImage out = Renderer::render(base, {make(kind::Pixelate{patch.rect, patch.image})});
    EXPECT_GT(pixelUp(out, 60, 105).red(), 200);
    EXPECT_LT(pixelUp(out, 60, 105).blue(), 50);
    EXPECT_GT(pixelUp(out, 60, 15).blue(), 200);
    EXPECT_LT(pixelUp(out, 60, 15).red(), 50);
    // The middle rows are mixed, which they are not in the base.
    EXPECT_GT(pixelUp(out, 60, 60).red(), 40);
    EXPECT_GT(pixelUp(out, 60, 60).blue(), 40);
}

TEST(ShadowLayer, OverlappingShapesShadowOnceAndDoNotDarkenTwice) {
    QImage img = filled(200, 120, Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        Shadow::drawLayer(
            p, QRectF(20, 20, 160, 80), ShadowStyle{0, -6, 8, QColor(0, 0, 0, 128)},
            [](QPainter& lp) {
                lp.fillRect(QRectF(30, 30, 80, 50), Qt::blue);
                lp.fillRect(QRectF(80, 30, 80, 50), Qt::blue);
            },
            0.5);
    }
    // At half opacity the overlap (x 80…110) looks like either shape alone.
    EXPECT_LE(maxChannelDelta(img.pixelColor(95, 40), img.pixelColor(50, 40)), 2);
    EXPECT_LE(maxChannelDelta(img.pixelColor(95, 40), img.pixelColor(140, 40)), 2);
    EXPECT_GT(img.pixelColor(95, 40).red(), 90);  // see-through: half blue over white
    // The shadow, offset downwards in y-up terms, shows below the shapes and not above them.
    EXPECT_LT(luminance(img.pixelColor(95, 84)), luminance(img.pixelColor(95, 26)) - 5);
}

TEST(Draw, LeavesThePainterAsItWas) {
    QImage img = filled(100, 100, Qt::white);
    QPainter p(&img);
    const QTransform t = imagespace::toImagePainter(100);
    p.setTransform(t);
    p.setPen(QPen(Qt::green, 3));
    p.setBrush(Qt::cyan);
    p.setOpacity(0.7);
    const QList<Annotation> all = {
        make(kind::Arrow{{10, 10}, {60, 60}}),       make(kind::Rect{QRectF(5, 5, 50, 50)}),
        make(kind::Highlight{QRectF(5, 5, 50, 50)}), make(kind::Pixelate{QRectF(5, 5, 50, 50), {}}),
        make(kind::Text{"x", {10, 10}, 20}),         make(kind::Step{{50, 50}, 2, 10}),
        make(kind::Pen{{{1, 1}, {50, 70}}}),
    };
    for (const Annotation& a : all) {
        SCOPED_TRACE(int(a.tool()));
        Renderer::draw(a, p);
        EXPECT_EQ(p.transform(), t);
        EXPECT_EQ(p.compositionMode(), QPainter::CompositionMode_SourceOver);
        EXPECT_EQ(p.pen().color(), QColor(Qt::green));
        EXPECT_EQ(p.pen().widthF(), 3);
        EXPECT_EQ(p.brush().color(), QColor(Qt::cyan));
        EXPECT_EQ(p.opacity(), 0.7);
    }
}

}  // namespace
