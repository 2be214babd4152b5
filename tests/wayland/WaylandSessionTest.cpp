// The program in a real (headless) Wayland session: sway with its screen copy, PulseAudio, the
// portals of tools/test-session --wayland. What is on screen is read back with grim, the
// compositor's own screenshot tool, and movies with ffprobe.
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

namespace {

QByteArray run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000);
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// The first output's size in pixels, in the compositor's own words.
QSize outputPixels() {
    const QJsonArray outputs = QJsonDocument::fromJson(run("swaymsg", {"-r", "-t", "get_outputs"})).array();
    const QJsonObject mode = outputs.at(0)["current_mode"].toObject();
    return QSize(mode["width"].toInt(), mode["height"].toInt());
}

// The whole screen as grim sees it.
QImage grimShot(const TempHome& home) {
    const QString file = home.file("grim.png");
    QFile::remove(file);
    int rc = -1;
    run("grim", {file}, &rc);
    return rc == 0 ? QImage(file) : QImage();
}

int pixelsOf(const QImage& image, QRgb colour) {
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
QRgb positionColour(int x, int y) { return qRgb(x & 0xff, y & 0xff, ((x >> 8) << 4) | (y >> 8)); }
QPoint positionOf(QRgb c) { return QPoint(qRed(c) | ((qBlue(c) >> 4) << 8), qGreen(c) | ((qBlue(c) & 0xf) << 8)); }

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
bool windowShown(const QString& title) {
    return QString::fromUtf8(run("swaymsg", {"-r", "-t", "get_tree"})).contains("\"name\": \"" + title);
}

QString newestFile(const QString& folder) {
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
bool holdsTheSlotsBegunBeforeTheStop(const probe::HelperRun& r, int fps, qsizetype frames) {
    const double ran = r.value("stop-ms").toDouble() - r.value("first-frame-ms").toDouble();
    const auto begun = [&](double ms) { return qsizetype(std::floor(ms * fps / 1000)) + 1; };
    return ran > 0 && frames >= begun(ran) && frames <= begun(ran + 5);
}

QList<QString> moviesIn(const QString& folder) {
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

}  // namespace

TEST(WaylandSession, RunsOnQtsWaylandPlatform) {
    // Everything below is about the Wayland backend; on any other platform it would prove nothing.
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
}

TEST(WaylandStills, ShotWritesTheOutputsPixelSize) {
    TempHome home;
    const QString file = home.file("shot.png");
    const ProcessResult r = runOrvindel({"shot", "-o", file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage image(file);
    const QSize pixels = outputPixels();
    ASSERT_FALSE(pixels.isEmpty());
    EXPECT_EQ(image.size(), pixels);
    // The same picture as the compositor's own tool takes.
    const QImage grim = grimShot(home);
    ASSERT_EQ(grim.size(), image.size());
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32).pixel(10, 10),
              grim.convertToFormat(QImage::Format_RGB32).pixel(10, 10));
}

TEST(WaylandStills, OurWindowIsLeftOutOfTheCaptureAndComesBackAtOnce) {
    TempHome home;
    const QRgb red = qRgb(230, 20, 30);
    SolidWindow window{QColor(red)};
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // On screen, as grim shows (otherwise leaving it out would prove nothing).
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixelsOf(grimShot(home), red) > 1000; }, 5000));

    platform::ScreenGrabber& grabber = platform::screenGrabber();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect native = grabber.nativeGeometry(screen);
    EXPECT_EQ(native.size(), outputPixels());
    Result<QImage> grabbed = grabber.grab(native);
    ASSERT_TRUE(grabbed) << grabbed.error().toStdString();
    EXPECT_EQ(grabbed->size(), native.size());
    EXPECT_EQ(pixelsOf(*grabbed, red), 0) << "our window is in the capture";
    EXPECT_GT(pixelsOf(*grabbed, qRgb(0x30, 0x34, 0x3c)), 1000) << "the desktop behind it is not";

    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixelsOf(grimShot(home), red) > 1000; }, 5000))
        << "the window did not come back";
}

TEST(WaylandStills, GrabsFromAnotherThreadLikeTheRecorder) {
    platform::ScreenGrabber& grabber = platform::screenGrabber();
    const QRect native = grabber.nativeGeometry(QGuiApplication::primaryScreen());
    const QRect area(native.topLeft() + QPoint(100, 50), QSize(321, 123));
    Result<QImage> result = Result<QImage>::failure("not run");
    QThread* t = QThread::create([&] { result = grabber.grab(area); });
    t->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t->isFinished(); }, 10000));
    delete t;
    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_EQ(result->size(), area.size());
}

TEST(WaylandStills, ThroughTheScreenshotPortal) {
    TempHome home;
    qputenv("ORV_WAYLAND_STILLS", "portal");
    const QString file = home.file("portal.png");
    const ProcessResult r = runOrvindel({"shot", "-o", file});
    qunsetenv("ORV_WAYLAND_STILLS");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage image(file);
    EXPECT_EQ(image.size(), outputPixels());
    const QImage grim = grimShot(home);
    ASSERT_FALSE(grim.isNull());
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32).pixel(10, 10),
              grim.convertToFormat(QImage::Format_RGB32).pixel(10, 10));
}

TEST(WaylandStills, APortalThatRefusesGivesTheCauseAndNoFile) {
    TempHome home;
    PrivateBus bus(home);
    ASSERT_TRUE(bus.ok());
    FakePortal portal("refuse");
    ASSERT_TRUE(portal.ok());
    qputenv("ORV_WAYLAND_STILLS", "portal");
    const ProcessResult r = runOrvindel({"shot", "-o", home.file("never.png")});
    qunsetenv("ORV_WAYLAND_STILLS");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("refused")) << r.err.toStdString();
    EXPECT_EQ(r.err.count('\n'), 1);
    EXPECT_FALSE(QFile::exists(home.file("never.png")));
}

// The tray on a desktop that refuses the screenshot: `orvindel full` ends in the capture-error
// alert, which gives the desktop's refusal and Wayland's remedy (not X11's), and nothing is saved.
// The program's delegate runs in a process of its own on the stand-in portal's bus, where this
// test can read the alert.
TEST(WaylandStills, ARefusedCaptureFromTheTrayShowsTheAlertAndSavesNothing) {
    TempHome home;
    PrivateBus bus(home);
    ASSERT_TRUE(bus.ok());
    FakePortal portal("refuse");
    ASSERT_TRUE(portal.ok());
    ASSERT_EQ(runOrvindel({"defaults", "write", "autoSave", "-bool", "true"}).exitCode, 0);
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORV_ON_THE_PORTALS_BUS", "1");
    env.insert("ORV_WAYLAND_STILLS", "portal");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WaylandStillsOnThePortalsBus.*"});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the delegate's process hung";
    const std::string out = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    EXPECT_TRUE(newestFile(home.file("Pictures/Orvindel")).isEmpty()) << "a refused capture saved a file";
}

TEST(WaylandStillsOnThePortalsBus, TheFullScreenVerbEndsInTheAlert) {
    if (qgetenv("ORV_ON_THE_PORTALS_BUS") != "1")
        GTEST_SKIP() << "runs inside WaylandStills.ARefusedCaptureFromTheTrayShowsTheAlertAndSavesNothing";
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen());
    AppDelegate delegate;
    delegate.start();
    channel.onVerb = [&delegate](const QString& v) { delegate.performVerb(v); };
    // The alert is modal: it is read and dismissed from within its own event loop.
    QString title, text;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        title = box->text();
        text = box->informativeText();
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::RejectRole) b->click();
    });
    watch.start(100);
    QProcess verb;
    verb.start(qEnvironmentVariable("ORV_BINARY"), {"full"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }, 20000)) << "no alert";
    (void)QTest::qWaitFor([&] { return verb.state() == QProcess::NotRunning; }, 10000);
    EXPECT_EQ(verb.exitCode(), 0) << verb.readAllStandardError().toStdString();
    EXPECT_EQ(title, "Screen capture failed");
    // The cause first, as the portal gave it; then what can be done on this desktop.
    EXPECT_TRUE(text.startsWith("Taking the screenshot was refused")) << text.toStdString();
    EXPECT_TRUE(text.contains("allow it when the desktop asks")) << text.toStdString();
    EXPECT_FALSE(text.contains("X server")) << text.toStdString();
    EXPECT_TRUE(EditorWindowController::openEditors().isEmpty());
}

TEST(WaylandStills, WithoutTheCompositorTheShotFailsNamingIt) {
    qputenv("ORV_SAVED_WAYLAND_DISPLAY", qgetenv("WAYLAND_DISPLAY"));
    qputenv("WAYLAND_DISPLAY", "/nonexistent/wayland-9");
    TempHome home;
    const ProcessResult r = runOrvindel({"shot", "-o", home.file("never.png")});
    qputenv("WAYLAND_DISPLAY", qgetenv("ORV_SAVED_WAYLAND_DISPLAY"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Wayland display")) << r.err.toStdString();
    EXPECT_EQ(r.err.count('\n'), 1);
    EXPECT_FALSE(QFile::exists(home.file("never.png")));
}

TEST(WaylandScrolling, AutoScrollSaysItIsManualHere) {
    // The wlroots portal has no RemoteDesktop: there is no way to post wheel events to other
    // programs here, and the panel says so.
    const Status s = platform::PointerControl::available();
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.error().contains("Wayland")) << s.error().toStdString();
}

TEST(WaylandScrolling, WheelTurnsThroughTheRemoteDesktopPortalWhereGranted) {
    TempHome home;
    struct Case {
        const char* mood;
        bool granted;
        const char* says;
    };
    for (const Case& c : {Case{"cast", true, "available"}, Case{"refuse", false, "refused"}}) {
        SCOPED_TRACE(c.mood);
        PrivateBus bus(home);
        ASSERT_TRUE(bus.ok());
        FakePortal portal(c.mood);
        ASSERT_TRUE(portal.ok());
        const probe::HelperRun r = probe::runHelper({"scroll", "120"}, 30000);
        EXPECT_EQ(r.exitCode == 0, c.granted);
        EXPECT_TRUE(r.lines.join('\n').contains(c.says)) << r.lines.join("\n").toStdString();
        if (c.granted) {
            // 120 points is about two notches, downwards on the vertical axis.
            ASSERT_TRUE(QTest::qWaitFor([&] { return portal.process().canReadLine(); }, 5000))
                << "no wheel turn posted";
            EXPECT_EQ(portal.process().readLine().trimmed(), "axis 0 2");
        }
    }
}

TEST(WaylandRecording, FiveSecondsHoldTheFrameRatesFramesAndASoundTrack) {
    TempHome home;
    const probe::HelperRun r = probe::runHelper({"record", "--seconds", "5", "--fps", "30", "--system-audio"}, 90000);
    ASSERT_EQ(r.exitCode, 0) << r.lines.join("\n").toStdString();
    const QString file = r.value("finished");
    const QJsonObject info = probe::streams(file);
    const QJsonObject video = probe::stream(info, "video");
    EXPECT_EQ(video["codec_name"].toString(), "h264");
    EXPECT_EQ(QSize(video["width"].toInt(), video["height"].toInt()), outputPixels());
    const qsizetype frames = probe::videoPts(file).size();
    EXPECT_GE(frames, 5 * 30);
    EXPECT_TRUE(holdsTheSlotsBegunBeforeTheStop(r, 30, frames)) << frames << "\n" << r.lines.join("\n").toStdString();
    EXPECT_EQ(probe::stream(info, "audio")["codec_name"].toString(), "aac");
}

TEST(WaylandRecording, KillLeavesAPlayableFile) {
    TempHome home;
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(probe::helperPath(), {"record", "--seconds", "60", "--fps", "30"});
    QString file;
    QElapsedTimer t;
    t.start();
    while (file.isEmpty() && t.elapsed() < 15000 && helper.waitForReadyRead(15000))
        for (const QString& l : QString::fromUtf8(helper.readAll()).split('\n'))
            if (l.startsWith("started ")) file = l.mid(8);
    ASSERT_FALSE(file.isEmpty());
    QTest::qWait(2500);
    helper.kill();  // SIGKILL: no chance to finish the file
    helper.waitForFinished();
    const QJsonObject info = probe::streams(file);
    EXPECT_GE(info["format"]["duration"].toString().toDouble(), 1.4);
    EXPECT_GE(probe::videoPts(file).size(), int(1.4 * 30));
}

// In the anonymous namespace with its tests: its stand-in bus is of internal linkage.
namespace {

// Recording through the ScreenCast portal and its PipeWire stream. The headless compositor's own
// portal backend cannot cast here (no GPU buffers), so a stand-in portal shares a PipeWire stream
// of its own (a green picture) on the session's real PipeWire.
class WaylandScreenCast : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.ok());
        qputenv("ORV_WAYLAND_RECORDING", "portal");
    }
    void TearDown() override { qunsetenv("ORV_WAYLAND_RECORDING"); }
    QString videos() const { return home.file("Videos/Orvindel"); }
    TempHome home;
    PrivateBus bus{home};
};

TEST_F(WaylandScreenCast, RecordsTheSharedScreenWithSound) {
    FakePortal portal("cast");
    ASSERT_TRUE(portal.ok());
    const probe::HelperRun r = probe::runHelper({"record", "--seconds", "3", "--fps", "30", "--system-audio"}, 60000);
    ASSERT_EQ(r.exitCode, 0) << r.lines.join("\n").toStdString();
    const QString file = r.value("finished");
    const QJsonObject info = probe::streams(file);
    const QJsonObject video = probe::stream(info, "video");
    EXPECT_EQ(QSize(video["width"].toInt(), video["height"].toInt()), outputPixels());
    const qsizetype frames = probe::videoPts(file).size();
    EXPECT_GE(frames, 3 * 30);
    EXPECT_TRUE(holdsTheSlotsBegunBeforeTheStop(r, 30, frames)) << frames << "\n" << r.lines.join("\n").toStdString();
    EXPECT_EQ(probe::stream(info, "audio")["codec_name"].toString(), "aac");
    // What the portal shared is what the movie shows.
    int rc = -1;
    run("ffmpeg", {"-v", "error", "-ss", "1", "-i", file, "-frames:v", "1", "-y", home.file("frame.png")}, &rc);
    ASSERT_EQ(rc, 0);
    const QColor c = QImage(home.file("frame.png")).pixelColor(outputPixels().width() / 2, outputPixels().height() / 2);
    EXPECT_NEAR(c.red(), 32, 12);
    EXPECT_NEAR(c.green(), 192, 12);
    EXPECT_NEAR(c.blue(), 64, 12);
    EXPECT_TRUE(portal.said("closed ")) << "the desktop would still show the screen as shared";
}

// The portal grants the session and the choice of screen, then the person says no.
TEST_F(WaylandScreenCast, RefusedStartsNothingLeavesNoFileAndClosesTheSession) {
    FakePortal portal("refuse");
    ASSERT_TRUE(portal.ok());
    const probe::HelperRun r = probe::runHelper({"record", "--seconds", "1"}, 30000);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.value("error").contains("refused")) << r.lines.join("\n").toStdString();
    EXPECT_EQ(r.count("started"), 0);
    EXPECT_TRUE(moviesIn(videos()).isEmpty());
    EXPECT_TRUE(portal.said("closed ")) << "the refused session was left open";
}

TEST_F(WaylandScreenCast, ThePortalGoingAwayEndsTheRecordingWithACompleteFile) {
    FakePortal portal("cast");
    ASSERT_TRUE(portal.ok());
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(probe::helperPath(), {"record", "--seconds", "30", "--fps", "30"});
    QStringList lines;
    auto readLines = [&] {
        for (const QString& l : QString::fromUtf8(helper.readAll()).split('\n', Qt::SkipEmptyParts)) lines << l;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            readLines();
            return lines.join('\n').contains("started ");
        },
        15000));
    QTest::qWait(1500);
    portal.kill();  // its stream goes with it
    ASSERT_TRUE(QTest::qWaitFor([&] { return helper.state() == QProcess::NotRunning; }, 15000))
        << "the recording went on";
    readLines();
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("error ")) << all.toStdString();
    QString file;
    for (const QString& l : lines)
        if (l.startsWith("finished ")) file = l.mid(9);
    ASSERT_FALSE(file.isEmpty()) << all.toStdString();
    const QJsonObject info = probe::streams(file);
    EXPECT_GE(info["format"]["duration"].toString().toDouble(), 1.0);
    EXPECT_GE(probe::videoPts(file).size(), 30);
}

}  // namespace

TEST(WaylandArea, DragAndReturnSaveTheRightRectangle) {
    TempHome home;
    ASSERT_EQ(runOrvindel({"defaults", "write", "autoSave", "-bool", "true"}).exitCode, 0);
    QProcess tray;
    tray.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000));

    // Another program's picture of known pixels over the whole output (ours is this test; the
    // tray program is the one capturing).
    PositionWindow pattern;
    pattern.setWindowTitle("orv-position-pattern");
    QScreen* screen = QGuiApplication::primaryScreen();
    const double dpr = screen->devicePixelRatio();
    const QSize pixels = outputPixels();
    // The compositor keeps one full-screen window per output: each overlay takes that from the
    // pattern, which is made full screen again before each capture.
    auto patternOnScreen = [&] {
        pattern.showNormal();
        pattern.showFullScreen();
        return QTest::qWaitForWindowExposed(&pattern) &&
               QTest::qWaitFor(
                   [&] {
                       const QImage g = grimShot(home);
                       return !g.isNull() && positionOf(g.pixel(777, 333)) == QPoint(777, 333) &&
                              positionOf(g.pixel(5, 5)) == QPoint(5, 5);
                   },
                   5000);
    };
    Pointer pointer(screen->geometry().size());
    ASSERT_TRUE(pointer.ok()) << "no virtual pointer";
    const QString folder = home.file("Pictures/Orvindel");
    struct Case {
        const char* what;
        std::function<void()> gesture;
        QRect expected;  // device pixels
    };
    const QRect dragged(QPoint(100, 80), QPoint(420, 330));  // logical points, corners included
    const Case cases[] = {
        {"drag",
         [&] {
             pointer.moveTo(dragged.topLeft());
             pointer.send("down");
             pointer.moveTo(dragged.center());
             pointer.moveTo(dragged.bottomRight() + QPoint(1, 1));
             pointer.send("up");
         },
         QRect(dragged.topLeft() * dpr, QSize(dragged.width() * dpr, dragged.height() * dpr))},
        // wtype's keyboard joins the seat when it starts: the key waits until the overlay has it.
        {"Return",
         [&] {
             run("wtype", {"-s", "400", "-k", "Return"});
         },
         QRect(QPoint(0, 0), pixels)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(patternOnScreen()) << "the pattern is not on screen";
        const QString before = newestFile(folder);
        ASSERT_EQ(runOrvindel({"area"}).exitCode, 0);
        ASSERT_TRUE(QTest::qWaitFor([] { return windowShown("Orvindel selection"); }, 5000)) << "no overlay";
        QTest::qWait(300);
        c.gesture();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return newestFile(folder) != before && !newestFile(folder).isEmpty(); }, 8000))
            << "nothing saved";
        QTest::qWait(200);  // the file is written whole before it is renamed into place, but be safe
        const QImage saved(newestFile(folder));
        ASSERT_EQ(saved.size(), c.expected.size());
        EXPECT_EQ(positionOf(saved.pixel(0, 0)), c.expected.topLeft());
        EXPECT_EQ(positionOf(saved.pixel(saved.width() - 1, saved.height() - 1)), c.expected.bottomRight());
        EXPECT_TRUE(QTest::qWaitFor([] { return !windowShown("Orvindel selection"); }, 5000)) << "the overlay stayed";
    }
    runOrvindel({"quit"});
    if (!tray.waitForFinished(10000)) tray.kill();
}

// The overlay offers to click a window only where the compositor tells where windows are.
TEST(WaylandWindows, PickingIsOfferedOnlyWhereTheCompositorTellsTheWindows) {
    const QByteArray sway = qgetenv("SWAYSOCK");
    ASSERT_FALSE(sway.isEmpty()) << "the session runs sway";
    EXPECT_TRUE(platform::windowPickingAvailable());
    qunsetenv("SWAYSOCK");  // as on any other Wayland desktop
    EXPECT_FALSE(platform::windowPickingAvailable());
    EXPECT_TRUE(platform::onScreenWindowRects().isEmpty());
    qputenv("SWAYSOCK", sway);
}

TEST(WaylandWindows, OtherProgramsWindowsFromTheCompositorAndAClickTakesOne) {
    TempHome home;
    // Another program's window (the recording helper's pattern), and one of ours.
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(probe::helperPath(), {"pattern", "--window", "0,0,640,360"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.canReadLine(); }, 10000));
    SolidWindow ours{QColor(Qt::red)};
    ours.resize(300, 200);
    ours.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ours));
    QList<QRect> rects;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            rects = platform::onScreenWindowRects();
            return rects.size() == 1;
        },
        5000))
        << rects.size() << " windows listed";
    EXPECT_EQ(rects.first().size(), QSize(640, 360));
    const QRect window = rects.first();
    ours.hide();

    // The tray program's overlay: a click on that window saves it.
    ASSERT_EQ(runOrvindel({"defaults", "write", "autoSave", "-bool", "true"}).exitCode, 0);
    QProcess tray;
    tray.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000));
    Pointer pointer(QGuiApplication::primaryScreen()->geometry().size());
    ASSERT_TRUE(pointer.ok());
    ASSERT_EQ(runOrvindel({"area"}).exitCode, 0);
    ASSERT_TRUE(QTest::qWaitFor([] { return windowShown("Orvindel selection"); }, 5000)) << "no overlay";
    QTest::qWait(300);
    pointer.moveTo(window.center());
    pointer.moveTo(window.center() + QPoint(3, 2));
    pointer.send("down");
    pointer.send("up");
    const QString folder = home.file("Pictures/Orvindel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !newestFile(folder).isEmpty(); }, 8000)) << "nothing saved";
    QTest::qWait(200);
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    EXPECT_EQ(QImage(newestFile(folder)).size(), window.size() * dpr);
    runOrvindel({"quit"});
    if (!tray.waitForFinished(10000)) tray.kill();
    other.kill();
    other.waitForFinished();
}

TEST(WaylandShortcuts, BoundThroughThePortalWithTheStoredKeysAndPressedThere) {
    TempHome home;
    PrivateBus bus(home);
    ASSERT_TRUE(bus.ok());
    FakePortal portal("shortcuts");
    ASSERT_TRUE(portal.ok());
    ASSERT_EQ(runOrvindel({"defaults", "write", "autoSave", "-bool", "true"}).exitCode, 0);
    QProcess tray;
    tray.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000));
    // All six at once, each with its stored combination as the preferred trigger.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.process().canReadLine(); }, 10000)) << "nothing bound";
    const QString bound = QString::fromUtf8(portal.process().readLine()).trimmed();
    QMap<QString, QString> triggers;
    for (const QString& pair : bound.mid(6).split(' ')) triggers[pair.section('=', 1)] = pair.section('=', 0, 0);
    EXPECT_EQ(triggers.size(), 6) << bound.toStdString();
    for (int n = 1; n <= 6; ++n) EXPECT_TRUE(triggers.contains(QString("CTRL+SHIFT+%1").arg(n))) << bound.toStdString();
    // The desktop reports the screen shortcut pressed: the screen is captured.
    portal.process().write(("activate " + triggers.value("CTRL+SHIFT+1") + "\n").toUtf8());
    const QString folder = home.file("Pictures/Orvindel");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !newestFile(folder).isEmpty(); }, 8000)) << "the shortcut did nothing";
    QTest::qWait(200);
    EXPECT_EQ(QImage(newestFile(folder)).size(), outputPixels());
    // With the portal, the first start has nothing to explain.
    EXPECT_FALSE(runOrvindel({"defaults", "read", "globalShortcutsHintShown"}).out.contains("true"));
    runOrvindel({"quit"});
    if (!tray.waitForFinished(10000)) tray.kill();
}

// A desktop binds the shortcuts after the fact and may keep one (another program holds it): the
// settings then show it as failed, as they show a combination another X client holds. The
// program's delegate runs in a process of its own on the stand-in portal's bus, since this
// process is connected to the session's.
TEST(WaylandShortcuts, OneTheDesktopDoesNotBindShowsAsFailedInTheSettings) {
    TempHome home;
    PrivateBus bus(home);
    ASSERT_TRUE(bus.ok());
    FakePortal portal("shortcuts", {"CTRL+SHIFT+3"});
    ASSERT_TRUE(portal.ok());
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORV_ON_THE_PORTALS_BUS", "1");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WaylandShortcutsOnThePortalsBus.*"});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the delegate's process hung";
    const std::string out = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

TEST(WaylandShortcutsOnThePortalsBus, ARefusalReachesTheOpenShortcutsPane) {
    if (qgetenv("ORV_ON_THE_PORTALS_BUS") != "1")
        GTEST_SKIP() << "runs inside WaylandShortcuts.OneTheDesktopDoesNotBindShowsAsFailedInTheSettings";
    // The pane is open while the desktop answers.
    SettingsWindowController::show();
    SettingsWindowController* window = SettingsWindowController::shared();
    ASSERT_TRUE(window);
    {
        AppDelegate delegate;
        delegate.start();
        ASSERT_TRUE(QTest::qWaitFor([] { return !HotKeys::failedShortcuts().isEmpty(); }, 15000))
            << "the refusal never reached the settings";
        EXPECT_EQ(HotKeys::failedShortcuts(), QSet<ShortcutAction>{ShortcutAction::ocr});
        for (ShortcutAction a : kShortcutActions) {
            SCOPED_TRACE(uint32_t(a));
            EXPECT_EQ(HotKeys::isRegistered(uint32_t(a)), a != ShortcutAction::ocr);
            EXPECT_EQ(!window->shortcuts()->warning(a)->isHidden(), a == ShortcutAction::ocr);
        }
    }
    window->hide();
}

TEST(WaylandTray, StartsRegistersItsTrayItemAndAnswersTheVerbs) {
    TempHome home;
    // The desktop's tray host, as far as a program can tell.
    QProcess watcher;
    watcher.start(QCoreApplication::applicationDirPath() + "/orv_tray_watcher", {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.canReadLine(); }, 5000));
    ASSERT_EQ(watcher.readLine().trimmed(), "ready");
    QProcess tray;
    tray.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.canReadLine(); }, 5000)) << "no tray item registered";
    const QStringList item = QString::fromUtf8(watcher.readLine()).trimmed().split(' ');
    ASSERT_EQ(item.size(), 3);
    QDBusMessage get = QDBusMessage::createMethodCall(item[1], item[2], "org.freedesktop.DBus.Properties", "Get");
    get << QString("org.kde.StatusNotifierItem") << QString("Status");
    const QDBusMessage status = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    ASSERT_EQ(status.type(), QDBusMessage::ReplyMessage) << status.errorMessage().toStdString();
    EXPECT_EQ(status.arguments().value(0).value<QDBusVariant>().variant().toString(), "Active");
    // A second start hands over to the running one.
    const ProcessResult again = runOrvindel({});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.contains("already running")) << again.out.toStdString();
    EXPECT_EQ(tray.state(), QProcess::Running);
    // Without global shortcuts here, the first start told the person how to bind the verbs.
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            return runOrvindel({"defaults", "read", "globalShortcutsHintShown"}).out.contains("true");
        },
        5000));

    const ProcessResult quit = runOrvindel({"quit"});
    EXPECT_EQ(quit.exitCode, 0) << quit.err.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return tray.state() == QProcess::NotRunning; }, 10000));
    if (tray.state() != QProcess::NotRunning) tray.kill();
    tray.waitForFinished(2000);
    // The shortcuts it could not have are marked in the settings: standard error is no place for
    // a line about each of them at every start.
    const QString err = QString::fromUtf8(tray.readAllStandardError());
    EXPECT_FALSE(err.contains("hotkey")) << err.toStdString();
    watcher.kill();
    watcher.waitForFinished(2000);
}
