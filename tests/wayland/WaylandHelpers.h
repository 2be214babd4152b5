#pragma once

// What the Wayland session tests share: the compositor's own tools (swaymsg, grim), windows that
// paint known colours, a virtual pointer, and stand-in portals on a bus of their own.
#include "app/AppDelegate.h"
#include "app/InstanceChannel.h"
#include "editor/EditorWindowController.h"
#include "platform/PointerControl.h"
#include "platform/ScreenGrabber.h"
#include "platform/WindowList.h"
#include "recording/MovieProbe.h"
#include "settings/SettingsWindowController.h"
#include "settings/ShortcutsPane.h"
#include "shell/HotKeys.h"
#include "support/TempHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QMap>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>


namespace waylandtest {

// The desktop of the session (tools/test-session): "sway", "gnome" or "kde".
inline QString sessionDesktop() { return qEnvironmentVariable("ORV_SESSION_DESKTOP", "sway"); }

// For tests that read the screen through sway's own tools (swaymsg, grim), drive its wlroots
// protocols (virtual pointer) or stand a portal of their own in for the desktop's.
#define ORV_NEEDS_SWAY(what)                                                                                  \
    if (waylandtest::sessionDesktop() != "sway")                                                              \
    GTEST_SKIP() << "needs sway (" what "); this session's desktop is " << waylandtest::sessionDesktop().toStdString()


inline QByteArray run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000);
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// The first output's size in pixels, in the compositor's own words.
inline QSize outputPixels() {
    const QJsonArray outputs = QJsonDocument::fromJson(run("swaymsg", {"-r", "-t", "get_outputs"})).array();
    const QJsonObject mode = outputs.at(0)["current_mode"].toObject();
    return QSize(mode["width"].toInt(), mode["height"].toInt());
}

// The whole screen as grim sees it.
inline QImage grimShot(const TempHome& home) {
    const QString file = home.file("grim.png");
    QFile::remove(file);
    int rc = -1;
    run("grim", {file}, &rc);
    return rc == 0 ? QImage(file) : QImage();
}

inline int pixelsOf(const QImage& image, QRgb colour) {
    int n = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); y += 2) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); x += 2) n += (line[x] & 0xffffff) == (colour & 0xffffff);
    }
    return n;
}

// Every device pixel's colour says where it is (red and green the low bytes of x and y, blue their
// high bits), so a capture shows which rectangle of the screen it holds.
inline QRgb positionColour(int x, int y) { return qRgb(x & 0xff, y & 0xff, ((x >> 8) << 4) | (y >> 8)); }
inline QPoint positionOf(QRgb c) { return QPoint(qRed(c) | ((qBlue(c) >> 4) << 8), qGreen(c) | ((qBlue(c) & 0xf) << 8)); }

class PositionWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        const double dpr = devicePixelRatioF();
        QImage image(size() * dpr, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) line[x] = positionColour(x, y);
        }
        image.setDevicePixelRatio(dpr);
        QPainter(this).drawImage(0, 0, image);
    }
};

// A pointer on the compositor's seat (orv_wl_pointer, next to the tests), in logical points.
class Pointer {
public:
    explicit Pointer(QSize layout) {
        process_.start(QCoreApplication::applicationDirPath() + "/orv_wl_pointer",
                       {QString::number(layout.width()), QString::number(layout.height())});
        ok_ = answer() == "ready";
    }
    ~Pointer() {
        process_.write("quit\n");
        if (!process_.waitForFinished(3000)) process_.kill();
    }
    bool ok() const { return ok_; }
    bool send(const QString& command) {
        process_.write((command + "\n").toUtf8());
        const bool done = answer() == "ok";
        QTest::qWait(50);  // for the program under the pointer to handle it
        return done;
    }
    bool moveTo(QPoint p) { return send(QString("move %1 %2").arg(p.x()).arg(p.y())); }

private:
    QString answer() {
        (void)QTest::qWaitFor([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, 5000);
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    QProcess process_;
    bool ok_ = false;
};

// Whether the compositor shows a window of this title.
inline bool windowShown(const QString& title) {
    return QString::fromUtf8(run("swaymsg", {"-r", "-t", "get_tree"})).contains("\"name\": \"" + title);
}

inline QString newestFile(const QString& folder) {
    const QFileInfoList files = QDir(folder).entryInfoList({"*.png"}, QDir::Files, QDir::Time);
    return files.isEmpty() ? QString() : files.first().filePath();
}

// A session bus of its own for this process and the programs it starts (restored when it goes),
// on which nothing is started by activation: what answers there is what the test put there.
class PrivateBus {
public:
    explicit PrivateBus(const TempHome& home) : saved_(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
        const QString config = home.file("bus.conf");
        QFile f(config);
        if (f.open(QIODevice::WriteOnly))
            f.write(QString("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                            "<busconfig><type>session</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>"
                            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                        .arg(home.file("private-bus"))
                        .toUtf8());
        f.close();
        daemon_.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        if (QTest::qWaitFor([&] { return daemon_.canReadLine(); }, 5000)) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", daemon_.readLine().trimmed());
            ok_ = true;
        }
    }
    ~PrivateBus() {
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved_);
        daemon_.kill();
        daemon_.waitForFinished();
    }
    bool ok() const { return ok_; }

private:
    QByteArray saved_;
    QProcess daemon_;
    bool ok_ = false;
};

// orv_fake_portal in one of its moods ("refuse", "cast", "shortcuts"), on the current session bus.
class FakePortal {
public:
    explicit FakePortal(const QString& mood, const QStringList& more = {}) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationDirPath() + "/orv_fake_portal", QStringList{mood} + more);
        ok_ =
            QTest::qWaitFor([&] { return process_.canReadLine(); }, 10000) && process_.readLine().trimmed() == "ready";
    }
    ~FakePortal() { kill(); }
    bool ok() const { return ok_; }
    QProcess& process() { return process_; }
    // True once the portal has printed a line starting with `start`.
    bool said(const QString& start, int timeoutMs = 5000) {
        return QTest::qWaitFor(
            [&] {
                while (process_.canReadLine()) heard_ << QString::fromUtf8(process_.readLine()).trimmed();
                return std::any_of(heard_.begin(), heard_.end(), [&](const QString& l) { return l.startsWith(start); });
            },
            timeoutMs);
    }
    // Goes away at once, as a portal that crashes.
    void kill() {
        process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
    QStringList heard_;
    bool ok_ = false;
};

// The frames a recording by the helper must hold: one for each frame slot that began before the
// helper stopped it. It aims the stop at the middle of the last slot it was asked for, but on a
// busy machine the stop can come a slot late; the movie then rightly holds that slot too. (The
// recorder takes its own stop time a moment after the helper's: a slot beginning within that
// moment may count either way.)
inline bool holdsTheSlotsBegunBeforeTheStop(const probe::HelperRun& r, int fps, qsizetype frames) {
    const double ran = r.value("stop-ms").toDouble() - r.value("first-frame-ms").toDouble();
    const auto begun = [&](double ms) { return qsizetype(std::floor(ms * fps / 1000)) + 1; };
    return ran > 0 && frames >= begun(ran) && frames <= begun(ran + 5);
}

inline QList<QString> moviesIn(const QString& folder) {
    QList<QString> out;
    for (const QFileInfo& f : QDir(folder).entryInfoList({"*.mov"}, QDir::Files)) out << f.filePath();
    return out;
}

class SolidWindow : public QWidget {
public:
    explicit SolidWindow(QColor c) : colour_(c) { resize(400, 300); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};


}  // namespace waylandtest
