// The program in a real (headless) Wayland session: sway with its screen copy, PulseAudio, the
// portals of tools/test-session --wayland. Stills, scrolling and recording; what is on screen is
// read back with grim, the compositor's own screenshot tool, and movies with ffprobe.
#include "wayland/WaylandHelpers.h"

using namespace waylandtest;

TEST(WaylandSession, RunsOnQtsWaylandPlatform) {
    // Everything below is about the Wayland backend; on any other platform it would prove nothing.
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
}

TEST(WaylandStills, ShotWritesTheOutputsPixelSize) {
    ORV_NEEDS_SWAY("swaymsg and grim read the output back");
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
    ORV_NEEDS_SWAY("grim shows what is on screen");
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
    ORV_NEEDS_SWAY("the compositor's screen copy; elsewhere each grab is a portal request");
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
    ORV_NEEDS_SWAY("grim; the desktops' own portals have tests of their own");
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
    ORV_NEEDS_SWAY("a stand-in portal on a bus of its own");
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
    ORV_NEEDS_SWAY("a stand-in portal on a bus of its own");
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
    ORV_NEEDS_SWAY("a desktop without RemoteDesktop");
    // The wlroots portal has no RemoteDesktop: there is no way to post wheel events to other
    // programs here, and the panel says so.
    const Status s = platform::PointerControl::available();
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.error().contains("Wayland")) << s.error().toStdString();
}

TEST(WaylandScrolling, WheelTurnsThroughTheRemoteDesktopPortalWhereGranted) {
    ORV_NEEDS_SWAY("a stand-in portal on a bus of its own");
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
    ORV_NEEDS_SWAY("the compositor's screen copies and swaymsg");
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
    ORV_NEEDS_SWAY("the compositor's screen copies");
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
        ORV_NEEDS_SWAY("a stand-in portal on a bus of its own");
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