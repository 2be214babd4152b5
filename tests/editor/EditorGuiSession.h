/*
 * Supplies the fixture, the input helpers and the test pictures for the editor's GUI tests. A
 * position travels from image pixel to canvas, to the global logical position and on to device
 * pixels, and then through run() to xdotool. Editor and test share one process and one thread, so
 * the waits here keep the event loop turning. open() comes first in a test, because the other
 * fixture helpers work through the `editor` pointer it sets.
 */
#pragma once

// The editor on the session's real X server, driven as a person drives it: mouse and keys through
// XTest (xdotool), the clipboard read with xclip, files read back from the disk.
#include "annotations/Renderer.h"
#include "editor/CanvasView.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindowController.h"
#include "support/StoredPrefs.h"
#include "support/TempHome.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

// A blocking wait would hang xclip, which asks this very process for the data when the editor owns
// the clipboard. A program that cannot start ends the wait as well and gives empty output; one
// still running after 15 s is killed when p goes out of scope.
inline QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Our own windows and clipboard keep being served while the tool runs.
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 15000);
    return p.readAllStandardOutput();
}

inline void xdo(const QStringList& args) {
    run("xdotool", args);
    QTest::qWait(60);
}

inline double dpr() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

inline QImage clipboardImage() {
    return QImage::fromData(run("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"}), "PNG");
}

inline QString clipboardText() { return QString::fromUtf8(run("xclip", {"-selection", "clipboard", "-o"})); }

// A capture of a page with text, an e-mail address and a card number, at the screen's scale.
inline QImage pageFixture(double scale) {
    QImage img(int(700 * scale), int(260 * scale), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont f("DejaVu Sans");
    f.setPixelSize(int(26 * scale));
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPointF(30 * scale, 60 * scale), "Invoice for the order");
    p.drawText(QPointF(30 * scale, 130 * scale), "Mail: jane.doe@example.com");
    p.drawText(QPointF(30 * scale, 200 * scale), "Card: 4111 1111 1111 1111");
    p.end();
    // Set after painting, since the coordinates above are already multiplied by the scale and the
    // painter would otherwise scale them a second time.
    img.setDevicePixelRatio(scale);
    return img;
}

class Editor : public ::testing::Test {
protected:
    // Stored before an editor opens; a test that wants the other value stores it again before its
    // open().
    void SetUp() override { storePref("bd.auto", false); }
    void TearDown() override {
        for (EditorWindowController* e : QList(EditorWindowController::openEditors())) e->window()->close();
        QTest::qWait(50);
    }

    // The latest editor opened becomes the one the helpers use. The check is an EXPECT because
    // gtest's ASSERT cannot be used in a function that returns a value.
    EditorWindowController* open(const QImage& image, EditorWindowController::PinHandler onPin = {}) {
        editor = EditorWindowController::open(image, dpr(), std::move(onPin));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor->window()));
        xdo({"windowactivate", "--sync", QString::number(editor->window()->winId())});
        QTest::qWait(150);
        return editor;
    }
    CanvasView& canvas() { return *editor->canvas(); }

    // The X screen position (device pixels) of an image pixel of the canvas.
    QStringList screenAt(QPointF pixel) {
        // Rounded, not cut off: global x 100.5 at a ratio of 1.5 is 150.75 and becomes 151.
        const QPointF local = canvas().layoutInfo().toCanvas(pixel);
        const QPointF global = canvas().mapToGlobal(local);
        return {QString::number(int(std::lround(global.x() * dpr()))),
                QString::number(int(std::lround(global.y() * dpr())))};
    }
    // The stop halfway gives the tool a move with the button down before the final one: (40, 300)
    // to (200, 220) passes (120, 260).
    void drag(QPointF from, QPointF to) {
        xdo(QStringList{"mousemove"} + screenAt(from));
        xdo({"mousedown", "1"});
        xdo(QStringList{"mousemove"} + screenAt((from + to) / 2));
        xdo(QStringList{"mousemove"} + screenAt(to));
        xdo({"mouseup", "1"});
    }
    void click(QPointF at) {
        xdo(QStringList{"mousemove"} + screenAt(at));
        xdo({"click", "1"});
    }
    // Returns at once when the message already showing contains the part, so a repeated command
    // needs another message in between.
    bool waitForStatus(const QString& part, int ms = 30000) {
        return QTest::qWaitFor([&] { return editor->statusText().contains(part); }, ms);
    }
    QImage expectedFinished() {
        // Built from the document and background as they are now, so call it in the same state as
        // the output it is compared with.
        return canvas().backdrop().apply(Renderer::render(canvas().document().base(), canvas().document().items()),
                                         canvas().pixelScale());
    }
    void saveArtefact(const QString& name) {
        QTest::qWait(100);
        const QImage shot = editor->window()->screen()->grabWindow(editor->window()->winId()).toImage();
        shot.save(artifactsDir() + QString("/editor-%1-scale%2.png").arg(name).arg(dpr()));
    }

    TempHome home;
    EditorWindowController* editor = nullptr;
};

// Columns of 40 pixels alternate in red and rows of 40 in blue: (45, 10) is (230, 215, 230) and
// (45, 50) is (230, 215, 200). A shifted picture therefore differs from the right one.
inline QImage plainFixture(double scale) {
    QImage img(int(600 * scale), int(360 * scale), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(200 + (x / 40) % 2 * 30, 215, 230 - (y / 40) % 2 * 30));
    img.setDevicePixelRatio(scale);
    return img;
}
