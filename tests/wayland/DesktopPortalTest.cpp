// The program on the desktops that Debian ships, in their headless sessions (tools/test-session
// --gnome, --kde): stills and recordings through their real portals, each dialog answered as a
// person would, with keys and clicks through the desktop's own input (orv_desktop_input), and what
// is on screen read back with the desktop's own screenshot service.
#include "wayland/DesktopHelpers.h"

using namespace waylandtest;

namespace {

// GNOME's first-use question "Allow Applications to Take Screenshots?": Deny has the focus.
bool answerTheScreenshotQuestion(bool allow) {
    return hands(allow ? QStringList{"key", "Tab", "key", "Return"} : QStringList{"key", "Return"});
}

// The screenshot permission as if never asked (what GNOME keeps for programs outside a sandbox).
void forgetTheScreenshotAnswer() { permissionStore("DeletePermission", {"screenshot", "screenshot", QString()}); }

// The portal's own copies of screenshots, where the desktop's backend leaves them.
QStringList portalFilesLeft() {
    const QString home = qEnvironmentVariable("ORV_SESSION_DESKTOP_HOME");
    QStringList out;
    for (const QString& folder : {home, home + "/Pictures"})
        for (const QFileInfo& f : QDir(folder).entryInfoList({"Screenshot*.png"}, QDir::Files)) out << f.filePath();
    return out;
}

class RunningShot {
public:
    explicit RunningShot(const QString& file) {
        process_.start(qEnvironmentVariable("ORV_BINARY"), {"shot", "-o", file});
    }
    ~RunningShot() {
        if (process_.state() != QProcess::NotRunning) process_.kill();
        process_.waitForFinished();
    }
    bool finished(int timeoutMs = 60000) {
        return QTest::qWaitFor([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
    }
    int exitCode() const { return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1; }
    QString err() { return err_ += QString::fromUtf8(process_.readAllStandardError()); }

private:
    QProcess process_;
    QString err_;
};

}  // namespace

// What the program finds is what the desktop's backends offer: each session's portal is pointed at
// that desktop's own backends, whatever other desktops are installed.
TEST(DesktopPortals, OfferWhatTheDesktopsBackendsHave) {
    struct Case {
        const char* interface;
        std::map<QString, uint> versions;  // by desktop; none: not offered
    };
    const QList<Case> cases = {
        {"org.freedesktop.portal.Screenshot", {{"sway", 2}, {"gnome", 2}, {"kde", 2}}},
        {"org.freedesktop.portal.ScreenCast", {{"sway", 4}, {"gnome", 4}, {"kde", 4}}},
        {"org.freedesktop.portal.RemoteDesktop", {{"gnome", 1}, {"kde", 1}}},
        {"org.freedesktop.portal.GlobalShortcuts", {{"kde", 1}}},
    };
    if (qEnvironmentVariableIsSet("ORV_SESSION_FOREIGN_PORTAL")) GTEST_SKIP() << "another desktop's backend is there on purpose";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interface);
        QDBusMessage get = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                          "org.freedesktop.DBus.Properties", "Get");
        get << QString(c.interface) << QString("version");
        const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 10000);
        const uint version =
            reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).value<QDBusVariant>().variant().toUInt() : 0;
        const auto expected = c.versions.find(sessionDesktop());
        EXPECT_EQ(version, expected == c.versions.end() ? 0u : expected->second);
    }
}

// GNOME asks once whether programs may take screenshots and keeps the answer: after "Deny" every
// shot is refused at once (the portal answers "failed", 2, for both), and told as a refusal; once
// the stored answer is gone, the question comes again, and after "Allow" shots need none.
TEST(DesktopStills, GnomeAsksOnceAndKeepsTheAnswer) {
    if (sessionDesktop() != "gnome") GTEST_SKIP() << "GNOME asks; this session's desktop is " << sessionDesktop().toStdString();
    TempHome home;
    forgetTheScreenshotAnswer();
    const QImage before = desktopShot(home);
    ASSERT_FALSE(before.isNull());
    {
        RunningShot shot(home.file("denied.png"));
        ASSERT_TRUE(dialogShown(home, before, "screenshot-question")) << "no question came up";
        ASSERT_TRUE(answerTheScreenshotQuestion(false));
        ASSERT_TRUE(shot.finished());
        EXPECT_EQ(shot.exitCode(), 1);
        EXPECT_TRUE(shot.err().contains("refused")) << shot.err().toStdString();
        EXPECT_FALSE(QFile::exists(home.file("denied.png")));
    }
    const ProcessResult denied = runOrvindel({"shot", "-o", home.file("denied-again.png")}, 30000);
    EXPECT_EQ(denied.exitCode, 1);
    EXPECT_TRUE(denied.err.contains("refused")) << denied.err.toStdString();
    EXPECT_FALSE(QFile::exists(home.file("denied-again.png")));

    forgetTheScreenshotAnswer();
    {
        RunningShot shot(home.file("allowed.png"));
        ASSERT_TRUE(dialogShown(home, before, "screenshot-question-again")) << "no question came up";
        ASSERT_TRUE(answerTheScreenshotQuestion(true));
        ASSERT_TRUE(shot.finished());
        EXPECT_EQ(shot.exitCode(), 0) << shot.err().toStdString();
        EXPECT_EQ(QImage(home.file("allowed.png")).size(), screenPixels());
    }
    const ProcessResult again = runOrvindel({"shot", "-o", home.file("again.png")}, 30000);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(QImage(home.file("again.png")).size(), screenPixels());
    EXPECT_TRUE(portalFilesLeft().isEmpty()) << portalFilesLeft().join(' ').toStdString();
}

// With the permission given (GNOME) or none needed (KDE), `shot` holds what the desktop's own
// screenshot shows, another program's window included, and leaves no copy of the portal's behind.
TEST(DesktopStills, ShotThroughThePortalHoldsWhatTheDesktopShows) {
    ORV_NEEDS_FULL_DESKTOP();
    TempHome home;
    if (sessionDesktop() == "gnome") giveTheScreenshotPermission();
    const QRgb red = qRgb(230, 20, 30);
    SolidWindow window{QColor(red)};
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixelsOf(desktopShot(home), red) > 1000; }, 10000))
        << "the window is not on screen";
    const QString file = home.file("shot.png");
    const ProcessResult r = runOrvindel({"shot", "-o", file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage shot(file);
    EXPECT_EQ(shot.size(), screenPixels());
    const int inDesktops = pixelsOf(desktopShot(home), red);
    EXPECT_NEAR(pixelsOf(shot, red), inDesktops, inDesktops / 20 + 10);
    EXPECT_TRUE(portalFilesLeft().isEmpty()) << portalFilesLeft().join(' ').toStdString();
}

// A recording of the screen through the desktop's ScreenCast portal: its dialog is answered once,
// the movie shows the screen, and the next recording starts without asking again.
TEST(DesktopRecording, TheScreenThroughTheScreenShareDialogAskedOnce) {
    ORV_NEEDS_FULL_DESKTOP();
    TempHome home;
    const QRgb green = qRgb(20, 200, 60);
    SolidWindow window{QColor(green)};
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixelsOf(desktopShot(home), green) > 1000; }, 10000));
    const QImage before = desktopShot(home);

    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList lines;
    const auto said = [&](const QString& key) {
        lines << QString::fromUtf8(helper.readAll()).split('\n', Qt::SkipEmptyParts);
        for (const QString& l : lines)
            if (l.startsWith(key + " ")) return l.mid(key.size() + 1);
        return QString();
    };
    helper.start(probe::helperPath(), {"record", "--seconds", "3", "--fps", "30"});
    QImage dialog;
    ASSERT_TRUE(dialogShown(home, before, "screen-share", &dialog)) << "no screen-share dialog";
    ASSERT_TRUE(shareTheScreen(before, dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return helper.state() == QProcess::NotRunning; }, 60000));
    // A session whose compositor sends its screen casts no frames: the recording must say so
    // rather than make a movie of nothing; the movie is checked on the other desktops.
    const QString noFrames = qEnvironmentVariable("ORV_SESSION_CAST_NO_FRAMES");
    const auto toldNoPicture = [&] { return said("error").contains("delivered no picture"); };
    if (!noFrames.isEmpty()) {
        EXPECT_NE(helper.exitCode(), 0);
        EXPECT_TRUE(toldNoPicture()) << lines.join('\n').toStdString();
    } else {
        EXPECT_EQ(helper.exitCode(), 0);
        const QString file = said("finished");
        ASSERT_FALSE(file.isEmpty()) << lines.join('\n').toStdString();
        const QJsonObject video = probe::stream(probe::streams(file), "video");
        EXPECT_EQ(QSize(video["width"].toInt(), video["height"].toInt()), screenPixels());
        EXPECT_GE(probe::videoPts(file).size(), 2 * 30) << lines.join('\n').toStdString();
        int rc = -1;
        run("ffmpeg", {"-v", "error", "-ss", "1.5", "-i", file, "-frames:v", "1", "-y", home.file("frame.png")}, &rc);
        ASSERT_EQ(rc, 0);
        EXPECT_GT(pixelsNear(QImage(home.file("frame.png")), green), 1000) << "the movie does not show the screen";
    }

    // The desktop was told to remember the choice: the second recording starts by itself (where
    // no frames come, it ends with that message well before a dialog would have been answered).
    lines.clear();
    helper.start(probe::helperPath(), {"record", "--seconds", "1", "--fps", "30"});
    const auto begun = [&] { return noFrames.isEmpty() ? !said("started").isEmpty() : toldNoPicture(); };
    const bool started =
        QTest::qWaitFor([&] { return begun() || helper.state() == QProcess::NotRunning; }, 20000) && begun();
    EXPECT_TRUE(started) << "the desktop asked again\n" << lines.join('\n').toStdString();
    if (!started && dialogShown(home, before, "screen-share-again", &dialog)) cancelTheScreenShare(before, dialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return helper.state() == QProcess::NotRunning; }, 30000));
    if (helper.state() != QProcess::NotRunning) helper.kill();
    helper.waitForFinished();
    if (!noFrames.isEmpty()) GTEST_SKIP() << "the movie is not checked here: " << noFrames.toStdString();
}

// Plasma's portal binds global shortcuts (in 5.27 only those passed when the session is created):
// the stored key of the full-screen capture, pressed on the desktop's keyboard, takes the screen,
// and with the keys bound the first start has nothing to explain.
TEST(DesktopShortcuts, PlasmaBindsTheVerbsAndItsKeyTakesTheScreen) {
    if (sessionDesktop() != "kde")
        GTEST_SKIP() << "Plasma's portal has GlobalShortcuts; this session's desktop is " << sessionDesktop().toStdString();
    TempHome home;
    ASSERT_EQ(runOrvindel({"defaults", "write", "autoSave", "-bool", "true"}).exitCode, 0);
    QProcess tray;
    tray.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000));
    const QString folder = home.file("Pictures/Orvindel");
    // Pressed until the desktop has bound it (binding takes a moment after the start).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            hands({"key", "Ctrl+Shift+1"});
            return QTest::qWaitFor([&] { return !newestFile(folder).isEmpty(); }, 2000);
        },
        15000))
        << "Ctrl+Shift+1 did nothing";
    if (!newestFile(folder).isEmpty()) {
        QTest::qWait(300);
        EXPECT_EQ(QImage(newestFile(folder)).size(), screenPixels());
    }
    EXPECT_FALSE(runOrvindel({"defaults", "read", "globalShortcutsHintShown"}).out.contains("true"));
    runOrvindel({"quit"});
    if (!tray.waitForFinished(10000)) tray.kill();
}
