// What the overlay draws over a frozen picture, rendered offscreen: dimming outside the
// highlighted rectangle, the window highlight, the loupe's magnification, the colour read-out,
// and that repainting only the changed region gives exactly the picture of a full repaint.
#include "capture/OverlayGeometry.h"
#include "capture/OverlayPainter.h"
#include "support/TempHome.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A frozen picture whose every pixel differs from its neighbours.
QImage patterned(QSize px) {
    QImage img(px, QImage::Format_RGB32);
    for (int y = 0; y < px.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Red moves by 7 per column and green by 5 per row, modulo 256: at x 36 and 37 red is 252
        // and 3. A picture drawn one pixel off therefore fails an exact comparison.
        for (int x = 0; x < px.width(); ++x) line[x] = qRgb((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255);
    }
    return img;
}

// An offscreen target addressed in points but stored in device pixels: 400 × 300 points at ratio 2
// make an 800 × 600 image. Setting the ratio lets QPainter and its clip region keep using points.
struct Canvas {
    Canvas(QSizeF points, double dpr) : image((points * dpr).toSize(), QImage::Format_RGB32) {
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::magenta);  // anything left unpainted shows
    }
    // The region both clips the painter and is passed to the overlay, so pixels outside it keep
    // what an earlier call left there. The incremental repaint test depends on that.
    void paint(const OverlayPainter& painter, const QRegion& region, const OverlayState& state) {
        QPainter p(&image);
        p.setClipRegion(region);
        painter.paint(p, region, state);
    }
    // Takes a view point whose y runs upwards and counts the row from the top. At ratio 2 and
    // height 300, (180, 110) reads column 360, row 380. A y of 0 would land one row past the
    // image, so points must lie above it.
    QRgb at(QPointF viewPoint, double viewHeight) const {
        const double dpr = image.devicePixelRatio();
        return image.pixel(int(viewPoint.x() * dpr), int((viewHeight - viewPoint.y()) * dpr));
    }
    QImage image;
};

// The value expected of a dimmed channel, about 62 % in integer arithmetic: 200 becomes (31800 +
// 128) >> 8 = 124. The tests compare exactly, so this must agree with the painter's blending to
// the last unit.
int dim(int c) { return (c * 159 + 128) >> 8; }

class OverlayPainterTest : public ::testing::TestWithParam<double> {
protected:
    const QSizeF view{400, 300};
    double s() const { return GetParam(); }
    QImage frozen() const { return patterned((view * s()).toSize()); }
    QRegion everything() const { return QRegion(0, 0, int(view.width()), int(view.height())); }
};

TEST_P(OverlayPainterTest, OnlyTheDraggedRectangleStaysBright) {
    const QImage img = frozen();
    const OverlayPainter painter(img, view, CapturePurpose::edit);
    Canvas canvas(view, s());
    OverlayState st;
    st.dragRect = QRectF(100, 50, 150, 120);
    canvas.paint(painter, everything(), st);

    const QPoint inside = OverlayGeometry::pixelAt({180, 110}, view.height(), s(), img.size());
    EXPECT_EQ(canvas.at({180, 110}, view.height()), img.pixel(inside));
    const QPoint outside = OverlayGeometry::pixelAt({30, 20}, view.height(), s(), img.size());
    const QRgb o = img.pixel(outside);
    EXPECT_EQ(canvas.at({30, 20}, view.height()), qRgb(dim(qRed(o)), dim(qGreen(o)), dim(qBlue(o))));
    canvas.image.save(artifactsDir() + QString("/overlay-painter-drag-%1x.png").arg(s()));
}

TEST_P(OverlayPainterTest, HoveredWindowIsTintedAndFramedInBlue) {
    QImage img((view * s()).toSize(), QImage::Format_RGB32);
    img.fill(qRgb(200, 200, 200));
    const OverlayPainter painter(img, view, CapturePurpose::edit);
    Canvas canvas(view, s());
    OverlayState st;
    st.hoverWindow = QRectF(100, 50, 150, 120);
    canvas.paint(painter, everything(), st);

    const QRgb border = canvas.at({101.5, 110}, view.height());  // inside the 3-point frame
    EXPECT_LT(qRed(border), 30);
    EXPECT_GT(qBlue(border), 240);
    const QRgb tint = canvas.at({180, 110}, view.height());  // bright, with a blue tint
    // The tint must lower red and raise blue from 200. Dimming would bring blue down to 124, so
    // the second check also shows that the window stays undimmed.
    EXPECT_LT(qRed(tint), 200);
    EXPECT_GT(qBlue(tint), 200);
    EXPECT_EQ(canvas.at({30, 20}, view.height()), qRgb(dim(200), dim(200), dim(200)));  // dimmed
}

TEST_P(OverlayPainterTest, LoupeMagnifiesThePixelUnderThePointer) {
    QImage img((view * s()).toSize(), QImage::Format_RGB32);
    img.fill(qRgb(10, 10, 10));
    // The quarter points keep the pointer off pixel borders at both ratios: the column is 200.25
    // or 400.5, the row from the top 149.75 or 299.5.
    const QPointF mouse(200.25, 150.25);
    const QPoint px = OverlayGeometry::pixelAt(mouse, view.height(), s(), img.size());
    img.setPixel(px, qRgb(0x1E, 0x90, 0xFF));
    const OverlayPainter painter(img, view, CapturePurpose::edit);
    EXPECT_EQ(painter.colorHex(mouse), "#1E90FF");

    Canvas canvas(view, s());
    OverlayState st;
    st.mouse = mouse;
    canvas.paint(painter, everything(), st);
    // The rectangle uses y upwards, so topLeft() is the corner with the smallest y, the lower left
    // on screen. The offsets below run right and up, and 76 lies two 8-point blocks to the right
    // of 60.
    const QRectF loupe = OverlayGeometry::loupeRect(mouse, view);
    // The middle of the 8 × 8 block inside the centre marker holds the pointer's pixel.
    EXPECT_EQ(canvas.at(loupe.topLeft() + QPointF(60, 60), view.height()), qRgb(0x1E, 0x90, 0xFF));
    // A neighbour block holds its (dark) neighbour.
    EXPECT_EQ(canvas.at(loupe.topLeft() + QPointF(76, 60), view.height()), qRgb(10, 10, 10));
    canvas.image.save(artifactsDir() + QString("/overlay-painter-loupe-%1x.png").arg(s()));
}

TEST_P(OverlayPainterTest, RepaintingTheChangedRegionEqualsAFullRepaint) {
    const QImage img = frozen();
    const OverlayPainter painter(img, view, CapturePurpose::edit);
    // The windows overlap from (150, 100) to (240, 190). A pointer at (200, 150) is inside both,
    // so hoverChoice has to decide between them.
    const QList<QRectF> windows = {QRectF(40, 40, 200, 150), QRectF(150, 100, 220, 180)};
    auto hovering = [&](QPointF m) {
        OverlayState st;
        st.mouse = m;
        st.hoverWindow = OverlayGeometry::hoverChoice(windows, m, QRectF(QPointF(), view));
        return st;
    };
    auto dragging = [&](QPointF from, QPointF to) {
        OverlayState st;
        st.mouse = to;
        st.dragRect = OverlayGeometry::dragRect(from, to);
        return st;
    };
    struct Step {
        const char* name;
        OverlayState state;
    };
    // The order matters, as each step is repainted from the state before it. Half-point positions
    // fall inside a pixel at ratio 1, which tests how the changed region is rounded.
    const Step steps[] = {
        {"pointer on the desktop", hovering({20.5, 280})},
        {"small move on the desktop", hovering({21, 279.5})},
        {"onto a window", hovering({60, 60})},
        {"onto the window in front", hovering({200, 150})},
        {"pressed and dragging", dragging({200, 150}, {240.5, 120.5})},
        {"drag grows past the edge of the other window", dragging({200, 150}, {390, 10})},
        {"drag shrinks by half a point", dragging({200, 150}, {389.5, 10.5})},
        {"loupe flips near the right and bottom edges", dragging({200, 150}, {399, 1})},
        {"pointer leaves the display", OverlayState{}},
        {"back, over the window", hovering({100, 100})},
    };
    Canvas incremental(view, s());
    OverlayState previous;
    incremental.paint(painter, everything(), previous);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // This canvas is kept through all steps, so a region that is too small leaves stale
        // pixels, which the comparison with a fresh, fully painted canvas finds.
        incremental.paint(painter, painter.changed(previous, step.state), step.state);
        Canvas full(view, s());
        full.paint(painter, everything(), step.state);
        int differing = 0;
        for (int y = 0; y < full.image.height(); ++y)
            for (int x = 0; x < full.image.width(); ++x)
                differing += full.image.pixel(x, y) != incremental.image.pixel(x, y);
        EXPECT_EQ(differing, 0);
        if (differing) {
            full.image.save(artifactsDir() + "/overlay-painter-full.png");
            incremental.image.save(artifactsDir() + "/overlay-painter-incremental.png");
        }
        previous = step.state;
    }
}

// gtest allows no dot in these names, so the numbers cannot serve directly. Names must also be
// unique: a third scale needs its own here.
INSTANTIATE_TEST_SUITE_P(Scales, OverlayPainterTest, ::testing::Values(1.0, 2.0),
                         [](const auto& test) { return test.param == 1.0 ? std::string("s1") : std::string("s2"); });

}  // namespace

// Where no window can be picked (a Wayland desktop that tells no window geometry), the hint does
// not offer it; every other key it names stays.
TEST(OverlayHint, OffersToClickAWindowOnlyWherePossible) {
    const struct {
        CapturePurpose purpose;
        bool offersWindows;
    } cases[] = {{CapturePurpose::edit, true},
                 {CapturePurpose::ocr, false},
                 {CapturePurpose::record, true},
                 {CapturePurpose::scroll, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.purpose));
        const QString pickable = OverlayPainter::hintFor(c.purpose, true);
        const QString notPickable = OverlayPainter::hintFor(c.purpose, false);
        EXPECT_EQ(pickable.contains("Click a window"), c.offersWindows) << pickable.toStdString();
        EXPECT_FALSE(notPickable.contains("Click a window")) << notPickable.toStdString();
        EXPECT_FALSE(notPickable.contains(u"·  ·")) << notPickable.toStdString();
        // Removing the offer together with the separator before it must give the other hint
        // exactly. For ocr there is nothing to remove, so both hints must be the same text.
        QString rest = pickable;
        rest.remove(QStringLiteral(u"  ·  Click a window"));
        EXPECT_EQ(notPickable, rest);
        EXPECT_TRUE(notPickable.endsWith("Esc = cancel")) << notPickable.toStdString();
    }
}
