// The program on the desktops that Debian ships, in their headless sessions (tools/test-session
// --gnome, --kde): stills and recordings through their real portals, each dialog answered as a
// person would, with keys and clicks through the desktop's own input (orv_desktop_input), and what
// is on screen read back with the desktop's own screenshot service.
#include "wayland/WaylandHelpers.h"

using namespace waylandtest;

namespace {

bool onFullDesktop() { return sessionDesktop() == "gnome" || sessionDesktop() == "kde"; }

#define ORV_NEEDS_FULL_DESKTOP()                                                                                 \
    if (!onFullDesktop())                                                                                     \
    GTEST_SKIP() << "runs in the GNOME and KDE sessions (tools/test-session --gnome, --kde); this one is "     \
                 << sessionDesktop().toStdString()

bool hands(const QStringList& steps) {
    int rc = -1;
    run(QCoreApplication::applicationDirPath() + "/orv_desktop_input", steps, &rc);
    return rc == 0;
}

QImage desktopShot(const TempHome& home) {
    const QString file = home.file("desktop.png");
    QFile::remove(file);
    return hands({"shot", file}) ? QImage(file).convertToFormat(QImage::Format_RGB32) : QImage();
}

QSize screenPixels() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s->size() * s->devicePixelRatio();
}

// Pixels within `tolerance` of `colour` in each channel (a movie's colours are near, not equal).
int pixelsNear(const QImage& image, QRgb colour, int tolerance = 24) {
    int n = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); y += 2)
        for (int x = 0; x < rgb.width(); x += 2) {
            const QRgb p = rgb.pixel(x, y);
            n += std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                 std::abs(qBlue(p) - qBlue(colour)) <= tolerance;
        }
    return n;
}

// A point of a dialog centred on the screen, `dx`,`dy` logical points from the screen's centre.
QStringList clickAt(int dx, int dy) {
    const QPoint c = QGuiApplication::primaryScreen()->geometry().center() + QPoint(dx, dy);
    return {"click", QString::number(c.x()), QString::number(c.y())};
}

// How many sampled pixels of the middle of the screen differ between two pictures.
int changedInTheMiddle(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    const QRect middle(a.width() / 4, a.height() / 4, a.width() / 2, a.height() / 2);
    int n = 0;
    for (int y = middle.top(); y <= middle.bottom(); y += 4)
        for (int x = middle.left(); x <= middle.right(); x += 4) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Where two pictures differ (sampled), in device pixels.
QRect changedArea(const QImage& a, const QImage& b) {
    QRect area;
    if (a.size() != b.size()) return area;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2)
            if (a.pixel(x, y) != b.pixel(x, y)) area |= QRect(x, y, 2, 2);
    return area;
}

// Waits for a dialog to come up in the middle of the screen and to stop moving; keeps a picture of
// it for a person to look at. `dialog` gets its picture.
bool dialogShown(const TempHome& home, const QImage& before, const QString& name, QImage* dialog = nullptr) {
    QImage shown;
    if (!QTest::qWaitFor(
            [&] {
                shown = desktopShot(home);
                return !shown.isNull() && changedInTheMiddle(before, shown) > 2000;
            },
            30000))
        return false;
    QImage settled;
    (void)QTest::qWaitFor(
        [&] {
            QTest::qWait(300);
            settled = desktopShot(home);
            const bool still = changedInTheMiddle(shown, settled) == 0;
            shown = settled;
            return still;
        },
        10000);
    settled.save(artifactsDir() + "/" + sessionDesktop() + "-" + name + ".png");
    if (dialog) *dialog = settled;
    return true;
}

// The screen-share dialogs, answered as a person does: choose the screen, then Share. KWin places
// the dialog where there is room (found as what is new on the screen), GNOME in the middle; there
// the screen is chosen already unless the dialog also offers "Remember this selection" (its tick
// box sits where the screen's row otherwise is).
bool shareTheScreen(const QImage& before, const QImage& dialog) {
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    if (sessionDesktop() == "kde") {
        const QRect d = changedArea(before, dialog);
        const QPoint tile = d.topLeft() / dpr + QPoint(480, 238), share = d.bottomRight() / dpr - QPoint(139, 25);
        return hands({"click", QString::number(tile.x()), QString::number(tile.y()), "wait", "300", "click",
                      QString::number(share.x()), QString::number(share.y())});
    }
    const QPoint tick = (QGuiApplication::primaryScreen()->geometry().center() + QPoint(-95, -11)) * dpr;
    const QColor c = dialog.pixelColor(tick);
    const bool remembers = c.blue() > 180 && c.red() < 120;  // the tick box's blue
    return (!remembers || hands(clickAt(0, 42) + QStringList{"wait", "300"})) && hands(clickAt(212, -111));
}

// Cancel, in the same places.
bool cancelTheScreenShare(const QImage& before, const QImage& dialog) {
    if (sessionDesktop() == "kde") {
        const QPoint cancel = changedArea(before, dialog).bottomRight() / QGuiApplication::primaryScreen()->devicePixelRatio() -
                              QPoint(51, 25);
        return hands({"click", QString::number(cancel.x()), QString::number(cancel.y())});
    }
    return hands(clickAt(-210, -111));
}

// GNOME's first-use question "Allow Applications to Take Screenshots?": Deny has the focus.
bool answerTheScreenshotQuestion(bool allow) {
    return hands(allow ? QStringList{"key", "Tab", "key", "Return"} : QStringList{"key", "Return"});
}

QDBusMessage permissionStore(const QString& method, const QVariantList& args) {
    QDBusMessage m =
        QDBusMessage::createMethodCall("org.freedesktop.impl.portal.PermissionStore", "/org/freedesktop/impl/portal/PermissionStore",
                                       "org.freedesktop.impl.portal.PermissionStore", method);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
}

// The screenshot permission as if never asked (what GNOME keeps for programs outside a sandbox).
void forgetTheScreenshotAnswer() { permissionStore("DeletePermission", {"screenshot", "screenshot", QString()}); }

void giveTheScreenshotPermission() {
    permissionStore("SetPermission", {"screenshot", true, "screenshot", QString(), QStringList{"yes"}});
}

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
