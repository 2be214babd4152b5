/*
 * Checks the annotation values apart from any window: the numbering of tools, moving an
 * annotation, and the bounds and text sizes that Renderer reports. Each case builds its annotation
 * through make(), and the moving tests read the result either from Renderer::bounds or from the
 * kind's own fields. Expected rectangles are written as arithmetic on the inputs, so the margin of
 * each kind can be read off the table.
 */
#include "annotations/Annotation.h"
#include "annotations/Renderer.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

namespace {

Annotation make(AnnotationKind k, double width = 3) { return Annotation{std::move(k), Qt::red, width}; }

// Compares side by side, so that a failure names the value at fault; the tolerance admits
// floating-point rounding and nothing more.
void expectRect(const QRectF& got, const QRectF& want) {
    EXPECT_NEAR(got.x(), want.x(), 1e-9);
    EXPECT_NEAR(got.y(), want.y(), 1e-9);
    EXPECT_NEAR(got.width(), want.width(), 1e-9);
    EXPECT_NEAR(got.height(), want.height(), 1e-9);
}

TEST(Tool, RawValuesRoundTripAndNothingOutside) {
    for (int raw = 0; raw < 7; ++raw) {
        ASSERT_TRUE(toolFromRaw(raw).has_value());
        EXPECT_EQ(rawValue(*toolFromRaw(raw)), raw);
        EXPECT_EQ(kAllTools[std::size_t(raw)], *toolFromRaw(raw));
    }
    // The values just outside 0…6 catch a bound that is off by one.
    for (int raw : {-1, 7, 8, 1000}) EXPECT_FALSE(toolFromRaw(raw).has_value()) << raw;
    // The tool of each kind is the kind's position in the variant.
    EXPECT_EQ(make(kind::Pen{}).tool(), Tool::pen);
    EXPECT_EQ(make(kind::Pixelate{}).tool(), Tool::pixelate);
}

TEST(OffsetBy, MovesGeometryAndKeepsEverythingElse) {
    QImage patch(4, 4, QImage::Format_ARGB32_Premultiplied);
    patch.fill(Qt::blue);
    // The two offsets differ in size and sign, so swapped axes or a lost minus would show.
    const QPointF d(5, -2);
    struct Row {
        const char* name;
        AnnotationKind kind;
        QRectF movedBounds;
    };
    // With the default width of 3 an arrow's bounds grow by 6 a side and a pen's by 3. The arrow
    // from (0, 0) to (10, 10) thus moves to (5, -2) and is bounded from (-1, -8) with a size of 22
    // × 22. A step is its centre less the radius: (15, 8) - 5 gives (10, 3).
    const QList<Row> rows = {
        {"arrow: both points", kind::Arrow{{0, 0}, {10, 10}}, QRectF(5 - 6, -2 - 6, 10 + 12, 10 + 12)},
        {"rect: origin only", kind::Rect{QRectF(1, 2, 30, 40)}, QRectF(6, 0, 30, 40)},
        {"highlight: origin only", kind::Highlight{QRectF(1, 2, 30, 40)}, QRectF(6, 0, 30, 40)},
        {"pixelate: origin only", kind::Pixelate{QRectF(1, 2, 4, 4), patch}, QRectF(6, 0, 4, 4)},
        {"step: centre", kind::Step{{10, 10}, 4, 5}, QRectF(10, 3, 10, 10)},
        {"pen: every point", kind::Pen{{{0, 0}, {4, 8}}}, QRectF(5 - 3, -2 - 3, 4 + 6, 8 + 6)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Annotation a = make(row.kind);
        const Annotation moved = a.offsetBy(d.x(), d.y());
        EXPECT_EQ(moved.color, a.color);
        EXPECT_EQ(moved.width, a.width);
        // An equal index means that the variant still holds the same kind.
        EXPECT_EQ(moved.kind.index(), a.kind.index());
        expectRect(Renderer::bounds(moved), row.movedBounds);
    }
}

TEST(OffsetBy, CarriesPayloadsUnchanged) {
    QImage patch(4, 4, QImage::Format_ARGB32_Premultiplied);
    patch.fill(Qt::blue);
    const Annotation px = make(kind::Pixelate{QRectF(1, 2, 4, 4), patch}).offsetBy(3, 3);
    // The very same pixels, not a copy: moving must not recompute or duplicate the patch.
    EXPECT_EQ(std::get<kind::Pixelate>(px.kind).patch.cacheKey(), patch.cacheKey());

    const Annotation text = make(kind::Text{"Hello", {3, 4}, 20}).offsetBy(-3, 1);
    const auto& t = std::get<kind::Text>(text.kind);
    EXPECT_EQ(t.text, "Hello");
    EXPECT_EQ(t.size, 20);
    EXPECT_EQ(t.origin, QPointF(0, 5));

    const Annotation step = make(kind::Step{{0, 0}, 7, 12}).offsetBy(1, 1);
    EXPECT_EQ(std::get<kind::Step>(step.kind).number, 7);
    EXPECT_EQ(std::get<kind::Step>(step.kind).radius, 12);

    // The stroke ends where it began; the repeated point must survive, since dropping it would
    // leave the shape open.
    const Annotation pen = make(kind::Pen{{{0, 0}, {1, 1}, {0, 0}}}).offsetBy(2, 2);
    EXPECT_EQ(std::get<kind::Pen>(pen.kind).points, (QList<QPointF>{{2, 2}, {3, 3}, {2, 2}}));
    EXPECT_TRUE(std::get<kind::Pen>(make(kind::Pen{}).offsetBy(2, 2).kind).points.isEmpty());
}

TEST(Bounds, PerKind) {
    struct Row {
        const char* name;
        Annotation a;
        QRectF want;
    };
    // The first arrow runs from right to left, so its corners must be put in order before it
    // grows: x 10…30 and y 40…50, with 4 added on each side, give (6, 36) and 28 × 18. The pen
    // rows do the same with one width: x -5…5 and y 1…9 become (-6, 0) and 12 × 10.
    const QList<Row> rows = {
        {"arrow grows by twice the width", make(kind::Arrow{{30, 40}, {10, 50}}, 2), QRectF(6, 36, 28, 18)},
        {"zero-length arrow is a square of 4w", make(kind::Arrow{{7, 9}, {7, 9}}, 3), QRectF(1, 3, 12, 12)},
        {"rect ignores the stroke width", make(kind::Rect{QRectF(1, 2, 3, 4)}, 40), QRectF(1, 2, 3, 4)},
        {"highlight is its rectangle", make(kind::Highlight{QRectF(1, 2, 3, 4)}, 9), QRectF(1, 2, 3, 4)},
        {"pixelate is its rectangle", make(kind::Pixelate{QRectF(1, 2, 3, 4), {}}, 9), QRectF(1, 2, 3, 4)},
        {"step is the circle's square", make(kind::Step{{10, 20}, 3, 5}, 9), QRectF(5, 15, 10, 10)},
        {"empty pen is the zero rectangle", make(kind::Pen{}, 9), QRectF(0, 0, 0, 0)},
        {"one-point pen grows by w", make(kind::Pen{{{10, 10}}}, 4), QRectF(6, 6, 8, 8)},
        {"pen covers all points then grows by w", make(kind::Pen{{{5, 1}, {-5, 9}, {2, 3}}}, 1), QRectF(-6, 0, 12, 10)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectRect(Renderer::bounds(row.a), row.want);
    }
}

TEST(Bounds, TextUsesItsMeasuredSizeFromTheOrigin) {
    // The origin is the top left corner of the text, not its baseline, and the stroke width of 3
    // adds no margin. The size is measured here too, because it depends on the installed font.
    const Annotation a = make(kind::Text{"Quarterly numbers", {12, 30}, 36});
    const QSizeF size = Renderer::textSize("Quarterly numbers", 36);
    expectRect(Renderer::bounds(a), QRectF(QPointF(12, 30), size));
}

TEST(TextSize, ScalesLinearlyAndGrowsWithTheText) {
    const QSizeF at20 = Renderer::textSize("Hello world", 20);
    const QSizeF at40 = Renderer::textSize("Hello world", 40);
    // Wide limits, since the font behind "sans-serif" differs between machines; the ratios below
    // are what is held exactly.
    EXPECT_GT(at20.width(), 20);
    EXPECT_GT(at20.height(), 20);  // ascent + descent exceed the em size in any sans-serif
    EXPECT_LT(at20.height(), 40);
    // Fractional sizes are exact: no rounding to whole pixels anywhere.
    EXPECT_NEAR(at40.width(), 2 * at20.width(), 1e-9);
    EXPECT_NEAR(at40.height(), 2 * at20.height(), 1e-9);
    EXPECT_NEAR(Renderer::textSize("Hello world", 20.5).width(), at20.width() * 20.5 / 20, 1e-9);
    EXPECT_GT(Renderer::textSize("Hello world!", 20).width(), at20.width());
    EXPECT_EQ(Renderer::textSize("", 20).width(), 0);
    // Bold: wider than the regular weight of the same family at the same size.
    QFont regular("sans-serif");
    regular.setPixelSize(200);
    // Hinting could round the advances, and the difference in weight would then be mixed with
    // rounding.
    regular.setHintingPreference(QFont::PreferNoHinting);
    EXPECT_GT(Renderer::textSize("Hello world", 200).width(), QFontMetricsF(regular).horizontalAdvance("Hello world"));
}

}  // namespace
