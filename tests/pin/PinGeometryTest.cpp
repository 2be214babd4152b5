/*
 * Checks the arithmetic behind zooming and resizing a pinned image's frame, then the pin window
 * itself under wheel events, dismissal and editing. The geometry cases are tables of plain
 * rectangles and factors that need no window. The window cases create theirs through
 * `PinWindow::pin`, and `PinWindow::pins()` is a list they share. Each case therefore has to close
 * what it pins, because one of them ends by expecting that list to be empty.
 */
#include "pin/PinGeometry.h"
#include "pin/PinWindow.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace PinGeometry;

TEST(PinGeometry, ZoomKeepsCentreAspectAndLimits) {
    // A 2880 × 1800 capture at scale 2: natural size 1440 × 900 points.
    const QSizeF natural(1440, 900);
    struct Row {
        const char* name;
        QRectF frame;
        double factor;
        double expectedWidth;
    };
    // Limits apply to the width and the height follows: 64 × 0.7 = 44.8 is raised to 60, and 5500
    // × 1.3 = 7150 is cut to 4 × 1440 = 5760.
    const Row rows[] = {
        {"ten per cent larger", {100, 100, 1440, 900}, 1.1, 1584},
        {"shrinks below 60 points wide: held at 60", {100, 100, 64, 40}, 0.7, 60},
        {"at 60 already: stays", {100, 100, 60, 37.5}, 0.7, 60},
        {"grows past four times the natural width: held there", {0, 0, 5500, 3437.5}, 1.3, 5760},
        {"factor one changes nothing", {10, 20, 720, 450}, 1.0, 720},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QRectF z = zoomed(r.frame, r.factor, natural);
        EXPECT_DOUBLE_EQ(z.width(), r.expectedWidth);
        EXPECT_NEAR(z.width() / z.height(), 1440.0 / 900.0, 1e-9);
        EXPECT_NEAR(z.center().x(), r.frame.center().x(), 1e-9);
        EXPECT_NEAR(z.center().y(), r.frame.center().y(), 1e-9);
    }
}

TEST(PinGeometry, WheelFactorPerEvent) {
    struct Row {
        const char* name;
        QPointF pixel, angle;
        double factor;
    };
    // A pixel delta takes precedence over the angle: in the touchpad row 12 pixels give 1.12,
    // where an angle of 96 would give 1.08. Only the vertical part counts.
    const Row rows[] = {
        {"one notch of a mouse wheel up: 10 % larger", {0, 0}, {0, 120}, 1.1},
        {"one notch down: 10 % smaller", {0, 0}, {0, -120}, 0.9},
        {"five notches at once are held to 30 %", {0, 0}, {0, 600}, 1.3},
        {"a touchpad delta of 12 points: 12 %", {0, 12}, {0, 96}, 1.12},
        {"a fast touchpad flick is held to 30 %", {0, -250}, {0, -2000}, 0.7},
        {"a sideways scroll does not zoom", {40, 0}, {320, 0}, 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(wheelFactor(r.pixel, r.angle), r.factor, 1e-9);
    }
}

TEST(PinGeometry, EdgeResizeKeepsProportionsAndTheOppositeEdge) {
    const QSizeF natural(400, 200);  // 2 : 1
    const QRectF start(100, 100, 400, 200);
    struct Row {
        const char* name;
        int edges;
        QPointF delta;
        QRectF expected;
    };
    // Dragging one edge keeps the centre on the other axis: a height of 250 about y = 200 starts
    // at 75. At the corner, 40 sideways asks for a width of 440 and 10 upwards only for 420, so
    // 440 × 220 results, with the bottom-right corner still at (500, 300).
    const Row rows[] = {
        {"right edge out by 100", Qt::RightEdge, {100, 0}, {100, 75, 500, 250}},
        {"left edge in by 100: the right edge stays", Qt::LeftEdge, {100, 0}, {200, 125, 300, 150}},
        {"bottom edge down by 50: width follows", Qt::BottomEdge, {0, 50}, {50, 100, 500, 250}},
        {"top-left corner, bigger pull wins", Qt::TopEdge | Qt::LeftEdge, {-40, -10}, {60, 80, 440, 220}},
        {"dragged to nothing: held at 60 wide", Qt::RightEdge, {-500, 0}, {100, 185, 60, 30}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QRectF got = resized(start, r.edges, r.delta, natural);
        EXPECT_NEAR(got.x(), r.expected.x(), 1e-9);
        EXPECT_NEAR(got.y(), r.expected.y(), 1e-9);
        EXPECT_NEAR(got.width(), r.expected.width(), 1e-9);
        EXPECT_NEAR(got.height(), r.expected.height(), 1e-9);
    }
}

// The window itself on the offscreen platform: where it lands, what the wheel does to it, and
// that dismissing it lets it go.
TEST(PinWindow, PlacementWheelAndDismissal) {
    TempHome home;
    QImage image(2880, 1800, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    PinWindow* w = PinWindow::pin(image, 2.0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->size(), QSize(1440, 900));  // the natural point size without a frame
    EXPECT_TRUE(PinWindow::pins().contains(w));
    EXPECT_EQ(w->toolTip(),
              "Drag to move \u00b7 Scroll to zoom \u00b7 Double-click or Esc to close \u00b7 Right-click for options");

    const QRect before = w->geometry();
    // The pixel delta is null, so the angle of -120 decides and one event means a factor of 0.9.
    QWheelEvent notch(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &notch);
    EXPECT_EQ(w->width(), qRound(1440 * 0.9));
    // Window geometry is in whole pixels, so the centre may shift by one.
    EXPECT_NEAR(w->geometry().center().x(), before.center().x(), 1);
    // About 30 notches take 1296 down to 60; the rest show that it stays there.
    for (int i = 0; i < 80; ++i) QApplication::sendEvent(w, &notch);
    EXPECT_EQ(w->width(), 60);
    // 60 / 1.6 is 37.5, which no window height can be; 37 and 38 both pass.
    EXPECT_NEAR(double(w->width()) / w->height(), 1.6, 0.05);

    const QRectF frame(300, 200, 720, 450);
    PinWindow* placed = PinWindow::pin(image, 2.0, frame);
    EXPECT_EQ(placed->geometry(), frame.toRect());  // exactly over the given place

    // The `QPointer` turns null when the window is destroyed, which the raw pointer cannot show.
    QPointer<PinWindow> gone = w;
    w->dismiss();
    w->dismiss();  // a second dismissal does nothing
    EXPECT_FALSE(PinWindow::pins().contains(w));
    // Deferred deletions need this explicit delivery, as no event loop is running here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    placed->dismiss();
    EXPECT_TRUE(PinWindow::pins().isEmpty());
}

TEST(PinWindow, EditHandsOverExactlyThePinnedPixelsAndCloses) {
    QImage image(30, 20, QImage::Format_RGB32);
    // Every pixel gets its own colour, with channels up to 232 and 228, so a shifted, flipped or
    // scaled copy would not compare equal.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) image.setPixel(x, y, qRgb(x * 8, y * 12, 99));
    QImage got;
    double gotScale = 0;
    PinWindow* w = PinWindow::pin(image, 1.5, std::nullopt, [&](const QImage& i, double s) {
        got = i;
        gotScale = s;
    });
    w->edit();
    EXPECT_FALSE(PinWindow::pins().contains(w));
    // Lets the event loop run, so a handover that arrives after `edit()` returns still counts.
    QTest::qWait(20);
    EXPECT_EQ(got, image);
    EXPECT_EQ(gotScale, 1.5);
}
