/*
 * Drives the one shared tile stack the way a capture would. SetUp routes CaptureController's
 * preview callback into QuickPreview::stack(), so deliver() hands over an image and picks up its
 * tile at the end of the stack's list. settle() then waits until the tile rests in its slot,
 * because hover() and clickButton() aim the real pointer at its current geometry. The stack and
 * the controller outlive each test, so TearDown empties and resets them.
 */
#pragma once

// What the preview tiles' gui tests share: captures whose pixels tell their place, the tiles'
// buttons, and a fixture that delivers captures, hovers tiles and clicks their buttons on the
// session's real X server.
#include "support/XSession.h"
#include "capture/CaptureController.h"
#include "platform/ScreenGrabber.h"
#include "preview/PreviewPanel.h"
#include "preview/PreviewView.h"
#include "preview/QuickPreview.h"
#include "store/Prefs.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace previewgui {

using namespace xsession;

// A capture whose pixels tell their place: a gradient with a coloured corner block.
inline QImage capture(QSize size, int seed = 0) {
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Red follows x and green follows y: in a 200-pixel row, column 100 gets red 127. Blue
        // tells captures apart: seed 3 gives 180, seed 5 wraps to 44.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 255) / size.width(), (y * 255) / size.height(), (seed * 60) % 256);
    }
    return img;
}

// Matches the whole tooltip; null means the tile has no such button, which tests also use to check
// for absence.
inline QToolButton* button(PreviewPanel* t, const QString& tip) {
    for (QToolButton* b : t->view()->buttons())
        if (b->toolTip() == tip) return b;
    return nullptr;
}

class PreviewGui : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::screenGrabber().prepare());
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        QDir().mkpath(home.file("runtime"));
        QFile::setPermissions(home.file("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", home.file("runtime").toLocal8Bit());
        screen = QGuiApplication::primaryScreen();
        dpr = screen->devicePixelRatio();
        CaptureController::shared().showPreview = [](const QImage& image, double scale) {
            QuickPreview::stack().show(image, scale);
        };
        // A pointer resting where a tile comes up would hover it and hold its countdown.
        park();
    }
    void TearDown() override {
        // Ends because dismiss() takes the tile out of the list at once.
        QuickPreview& s = QuickPreview::stack();
        while (!s.tiles().isEmpty()) s.tiles().first()->dismiss(false);
        QTest::qWait(50);
        // Undoes the shorter delay a test may have set.
        s.setDismissDelay(8000);
        CaptureController::shared().showPreview = nullptr;
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
    }
    // The pointer away from where tiles come up.
    void park(QScreen* on = nullptr) {
        const QRect g = (on ? on : screen)->geometry();
        moveTo(g.topLeft() + QPointF(40, 40));
    }
    PreviewPanel* deliver(QSize points, int seed = 0) {
        const qsizetype before = QuickPreview::stack().tiles().size();
        storePref("playSound", false);
        // Sizes are in points: 300 × 200 at a ratio of 2 delivers 600 × 400 pixels.
        CaptureController::deliver(capture(points * dpr, seed), dpr);
        const QList<PreviewPanel*>& tiles = QuickPreview::stack().tiles();
        // A full stack drops its oldest tile for the new one, so the count then stays at five.
        EXPECT_TRUE(tiles.size() > before || tiles.size() == 5);
        PreviewPanel* t = tiles.last();
        settle(t);
        return t;
    }
    void settle(PreviewPanel* t) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(t, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return t->pos() == QuickPreview::stack().slotOf(t).topLeft(); }, 3000));
        QTest::qWait(100);
    }
    void hover(PreviewPanel* t) {
        moveTo(t->geometry().center());
        moveTo(t->geometry().center() + QPointF(1, 0));
        EXPECT_TRUE(QTest::qWaitFor([&] { return t->view()->overlayOpacity() > 0.99; }, 2000));
    }
    void clickButton(PreviewPanel* t, const QString& tip) {
        hover(t);
        QToolButton* b = button(t, tip);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(b, nullptr) << tip.toStdString();
        moveTo(b->mapToGlobal(QPointF(b->rect().center())));
        click();
        QTest::qWait(150);
    }

    TempHome home;
    QByteArray savedRuntime_;
    QScreen* screen = nullptr;
    double dpr = 1;
};

// Compares the pointer without following it, so the tile may already be deleted. False means it
// was still stacked after `ms`.
inline bool gone(PreviewPanel* t, int ms = 3000) {
    return QTest::qWaitFor([&] { return !QuickPreview::stack().tiles().contains(t); }, ms);
}

// A one-second movie of plain blue, made with ffmpeg; empty when that failed.
inline QString makeMovie(const QString& dir) {
    const QString path = dir + "/clip.mov";
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0x3070d0:s=640x360:r=30:d=1", "-c:v",
                       "libx264", "-pix_fmt", "yuv420p", path});
    p.waitForFinished(60000);
    return p.exitCode() == 0 ? path : QString();
}

}  // namespace previewgui
