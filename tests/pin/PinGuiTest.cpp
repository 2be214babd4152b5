// Pins on the session's real X server, driven through XTest: above other windows on every desktop,
// moved by dragging, zoomed by the wheel within their limits, closed by a double-click or Escape,
// and never part of our own captures.
#include "support/XSession.h"
#include "pin/PinWindow.h"
#include "platform/ScreenGrabber.h"
#include "shell/Toast.h"
#include "store/Prefs.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace xsession;

namespace {

QImage pattern(QSize size) {
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) line[x] = qRgb((x * 255) / size.width(), (y * 255) / size.height(), 160);
    }
    return img;
}

PinWindow* showPin(const QImage& image, double scale, PinWindow::EditHandler onEdit = {}) {
    PinWindow* w = PinWindow::pin(image, scale, std::nullopt, std::move(onEdit));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w, 5000));
    QTest::qWait(300);
    return w;
}

bool gone(PinWindow* w) {
    return QTest::qWaitFor([&] { return !PinWindow::pins().contains(w); }, 3000);
}

}  // namespace

TEST(PinGui, FloatsOnEveryDesktopMovesAndZoomsWithinLimits) {
    TempHome home;
    ASSERT_TRUE(platform::screenGrabber().prepare());
    QScreen* screen = QGuiApplication::primaryScreen();
    const double dpr = screen->devicePixelRatio();
    const QImage image = pattern(QSize(qRound(320 * dpr), qRound(200 * dpr)));
    PinWindow* w = showPin(image, dpr);
    EXPECT_EQ(w->size(), QSize(320, 200));  // natural point size
    EXPECT_EQ(w->geometry().center(), screen->availableGeometry().center());

    const QString state = wmState(quint32(w->winId()));
    EXPECT_TRUE(state.contains("_NET_WM_STATE_ABOVE")) << state.toStdString();
    // On every desktop: the window manager keeps it on "all desktops" (0xFFFFFFFF).
    const QString desktop = run("xprop", {"-id", QString::number(w->winId()), "_NET_WM_DESKTOP"}).out;
    EXPECT_TRUE(desktop.contains("4294967295")) << desktop.toStdString();

    // Drag by the middle: the pin follows the pointer.
    const QPoint start = w->geometry().topLeft();
    moveTo(w->geometry().center());
    press();
    for (int i = 1; i <= 5; ++i) moveTo(w->geometry().center() + QPointF(-12, -8));
    release();
    QTest::qWait(200);
    const QPoint moved = w->geometry().topLeft() - start;
    EXPECT_NEAR(moved.x(), -60, 3);
    EXPECT_NEAR(moved.y(), -40, 3);

    // Wheel: a notch up is 10 % larger about the centre; many notches stop at four times the
    // natural width, many down at 60 points.
    moveTo(w->geometry().center());
    const QPoint centre = w->geometry().center();
    click(4);
    QTest::qWait(100);
    EXPECT_EQ(w->width(), 352);
    EXPECT_NEAR(w->geometry().center().x(), centre.x(), 1);
    run("xdotool", {"click", "--repeat", "25", "--delay", "15", "4"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->width() == 1280; }, 2000)) << w->width();
    // The window manager may keep a pin wider than the screen on it, so aim at it anew each time.
    for (int round = 0; round < 4; ++round) {
        moveTo(w->geometry().center());
        run("xdotool", {"click", "--repeat", "10", "--delay", "15", "5"});
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->width() == 60; }, 2000)) << w->width();
    EXPECT_NEAR(double(w->width()) / w->height(), 1.6, 0.05);

    // Our own grabs never show it.
    const QRect inside = QRect(w->geometry().center() * dpr, QSize(4, 4));
    const auto grab = platform::screenGrabber().grab(inside);
    ASSERT_TRUE(grab) << grab.error().toStdString();
    const QImage seen = grab->convertToFormat(QImage::Format_RGB32);
    const QRgb expected = image.pixel(image.width() / 2, image.height() / 2);
    EXPECT_NE(seen.pixel(1, 1) & 0xffffff, expected & 0xffffff);

    w->dismiss();
}

TEST(PinGui, DraggingAnEdgeResizesWithTheProportionsKept) {
    TempHome home;
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    PinWindow* w = showPin(pattern(QSize(qRound(300 * dpr), qRound(150 * dpr))), dpr);
    const QRect start = w->geometry();
    // Two points in from the right edge, in the middle of its height.
    const QPointF grip(start.right() + 1 - 2, start.center().y());
    moveTo(grip);
    press();
    for (int i = 1; i <= 4; ++i) moveTo(grip + QPointF(15 * i, 0));
    release();
    QTest::qWait(200);
    EXPECT_NEAR(w->width(), 360, 2);
    EXPECT_NEAR(double(w->width()) / w->height(), 2.0, 0.03);
    EXPECT_EQ(w->geometry().left(), start.left());  // the opposite edge stays
    w->dismiss();
}

TEST(PinGui, ClosesOnDoubleClickAndOnEscape) {
    TempHome home;
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QImage image = pattern(QSize(qRound(240 * dpr), qRound(160 * dpr)));

    PinWindow* a = showPin(image, dpr);
    moveTo(a->geometry().center());
    doubleClick();
    EXPECT_TRUE(gone(a));

    PinWindow* b = showPin(image, dpr);
    moveTo(b->geometry().center());
    click();  // a click gives it the keyboard, as a freshly shown pin already has it
    QTest::qWait(200);
    key("Escape");
    EXPECT_TRUE(gone(b));
}

TEST(PinGui, CopyAndSaveKeysKeepThePin) {
    TempHome home;
    const QString folder = home.file("shots");
    QDir().mkpath(folder);
    storePref("screenshotsPath", folder);
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QImage image = pattern(QSize(qRound(200 * dpr), qRound(120 * dpr)));
    PinWindow* w = showPin(image, dpr);
    moveTo(w->geometry().center());
    click();
    QTest::qWait(200);

    key("ctrl+c");
    QProcess clip;
    clip.setStandardOutputFile(home.file("clip.png"));
    clip.start("xclip", {"-o", "-selection", "clipboard", "-t", "image/png"});
    (void)QTest::qWaitFor([&] { return clip.state() == QProcess::NotRunning; }, 5000);
    EXPECT_EQ(QImage(home.file("clip.png")).convertToFormat(QImage::Format_RGB32), image);

    // Ctrl+S and Ctrl+Shift+S both save into the screenshots folder, never over each other.
    key("ctrl+s");
    key("ctrl+shift+s");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(folder).entryList({"*.png"}, QDir::Files).size() == 2; }, 3000));
    for (const QString& f : QDir(folder).entryList({"*.png"}, QDir::Files))
        EXPECT_EQ(QImage(folder + "/" + f).convertToFormat(QImage::Format_RGB32), image) << f.toStdString();
    EXPECT_TRUE(PinWindow::pins().contains(w));

    // A folder that takes no files (/proc, root included): the toast gives the system's reason.
    storePref("screenshotsPath", "/proc");
    key("ctrl+s");
    const QString said = "Save failed: " + whyNoFileIn("/proc") + " (/proc)";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Toast::current() && Toast::current()->accessibleName() == said; }, 3000))
        << (Toast::current() ? Toast::current()->accessibleName().toStdString() : "no toast");
    EXPECT_TRUE(PinWindow::pins().contains(w));
    w->dismiss();
}

TEST(PinGui, ContextMenuOffersEditOnlyWithAnEditor) {
    TempHome home;
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QImage image = pattern(QSize(qRound(200 * dpr), qRound(120 * dpr)));
    struct Row {
        const char* name;
        bool editor;
        QStringList items;
    };
    const Row rows[] = {
        {"without an editor", false, {"Copy", "Save", "", "Close"}},
        {"with an editor", true, {"Copy", "Save", "Edit\u2026", "", "Close"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PinWindow::EditHandler editor;
        if (r.editor) editor = [](const QImage&, double) {};
        PinWindow* w = showPin(image, dpr, editor);
        QStringList seen;
        // The menu runs its own loop; look at it from there, then close it.
        QTimer::singleShot(600, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions()) seen << (a->isSeparator() ? QString() : a->text());
                menu->close();
            }
        });
        moveTo(w->geometry().center());
        click(3);
        QTest::qWait(900);
        EXPECT_EQ(seen, r.items);
        w->dismiss();
    }
}

TEST(PinGui, ArtefactPinScreenshot) {
    TempHome home;
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    PinWindow* w = showPin(pattern(QSize(qRound(360 * dpr), qRound(220 * dpr))), dpr);
    moveTo(w->geometry().center());
    QTest::qWait(400);
    const QString path = artifactsDir() + QString("/pin-%1x.png").arg(dpr);
    EXPECT_EQ(run("scrot", {"-o", path}).exitCode, 0);
    w->dismiss();
}
