// The tray program on the session's real X server, driven as a person drives it: keys through
// XTest (xdotool), results read with the tools other programs use (xclip, the tray host).
#include "app/AppDelegate.h"
#include "app/InstanceChannel.h"
#include "shell/HotKeys.h"
#include "store/Prefs.h"
#include "platform/ScreenGrabber.h"
#include "settings/SettingsWindowController.h"
#include "support/HeldByAnotherClient.h"
#include "support/TempHome.h"
#include "support/TrayInstance.h"
#include "support/StoredPrefs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs a tool while this process keeps serving its own windows and clipboard.
QString tool(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(program, args);
    // Closing the channel gives the tool its end of input. A tool that reads standard input to the
    // end would otherwise sit there until the ten seconds are over.
    if (!input.isEmpty()) {
        p.write(input);
        p.closeWriteChannel();
    }
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
    // Neither a timeout nor an exit code is reported: the caller gets whatever was printed.
    // Trimming removes the line end, so that two window ids can be compared as strings.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Does not go through tool(), because decoding PNG bytes as UTF-8 and trimming them would damage
// the image.
QByteArray clipboardPng() {
    QProcess p;
    p.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
    return p.readAllStandardOutput();
}

// Asks for the list of offered formats instead of the image, which keeps it light enough to be
// polled.
bool clipboardHasImage() {
    return tool("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"}).contains("image/png");
}

// Needed before each action whose copy is awaited. With an earlier image still on the clipboard,
// clipboardHasImage would be true at once and prove nothing about the new capture.
void takeClipboardWithText() {
    // xclip stays in the background serving the text until someone else takes the clipboard.
    QProcess::startDetached("sh", {"-c", "printf placeholder | xclip -selection clipboard"});
    (void)QTest::qWaitFor([] { return !clipboardHasImage(); }, 5000);
}

// Qt gives the geometry in device-independent units, while captures are measured in device pixels:
// 1280 by 720 at a ratio of 2 is 2560 by 1440.
QSize screenPixels() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s->geometry().size() * s->devicePixelRatio();
}
double dpr() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

// A plain window of another X client that lives as long as the object. The constructor finds it by
// its class name, so two windows alive at once need different names; if none appears within five
// seconds, id stays empty.
class Logo {
public:
    Logo(const QString& name, const QString& geometry) {
        // The -name option sets the instance part of the window's class, which is what xdotool's
        // --classname searches.
        process.start("xlogo", {"-name", name, "-geometry", geometry});
        (void)QTest::qWaitFor([&] { return !(id = tool("xdotool", {"search", "--classname", name})).isEmpty(); }, 5000);
        // The search prints one id per line and may find several; the first one is kept.
        id = id.section('\n', 0, 0);
        QTest::qWait(300);
    }
    ~Logo() {
        // The wait after the kill makes sure the process has ended before its QProcess is
        // destroyed.
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
    QString id;
};

QString focused() { return tool("xdotool", {"getwindowfocus"}); }

}  // namespace

// xsetroot frees the resources of the client named in _XSETROOT_ID before it sets a colour; that
// id may by now belong to a window of another test, so it is forgotten first.
void setRoot(const QString& colour) {
    tool("xprop", {"-root", "-remove", "_XSETROOT_ID"});
    tool("xsetroot", {"-solid", colour});
}

class Tray : public ::testing::Test {
protected:
    void SetUp() override {
        // A light background makes the dark toast measurable. The qGray of #d0d8e0 is 214, above
        // the 180 expected where no toast was captured and far from the 80 that a toast must stay
        // under.
        setRoot("#d0d8e0");
        // Stored before the test body starts a program. A test that wants the floating preview
        // stores 0 over it.
        storePref("afterCapture", 2);
    }
    void TearDown() override { setRoot("#30343c"); }
    TempHome home;
};

TEST_F(Tray, FullScreenShortcutCopiesWithoutTakingFocusAndStaysOutOfItsOwnToast) {
    Logo logo("focusme", "300x200+100+400");
    tool("xdotool", {"windowactivate", "--sync", logo.id});
    // Read after the activation has completed and before the program starts, so it is the state
    // that the capture and its toast must leave alone.
    const QString before = focused();
    TrayInstance app;
    ASSERT_TRUE(app.ready);
    takeClipboardWithText();

    tool("xdotool", {"key", "ctrl+shift+1"});
    ASSERT_TRUE(QTest::qWaitFor(clipboardHasImage, 5000));
    QImage first;
    ASSERT_TRUE(first.loadFromData(clipboardPng(), "PNG"));
    EXPECT_EQ(first.size(), screenPixels());
    // PNG keeps whole pixels per metre, so the value comes back slightly off: 72 dots per inch is
    // stored as 2835 and read as 72.009. Half a dot of tolerance covers the rounding.
    EXPECT_NEAR(first.dotsPerMeterX() * 0.0254, 72 * dpr(), 0.5);
    EXPECT_EQ(focused(), before);

    // The toast is on screen for everyone else (a shot by another process shows it)...
    const QString shotPath = home.file("toast.png");
    ASSERT_EQ(runOrvindel({"shot", "-o", shotPath}).exitCode, 0);
    const QImage seen(shotPath);
    // Halfway across and 42 points down, turned into device pixels: row 42 at a ratio of 1, row 84
    // at 2. The second capture is read at this same point, so the two grey values can be compared
    // directly.
    const QPoint toastPoint(seen.width() / 2, int((24 + 18) * dpr()));
    EXPECT_LT(qGray(seen.pixel(toastPoint)), 80) << "no toast on screen";
    seen.copy(0, 0, seen.width(), int(120 * dpr())).save(artifactsDir() + QString("/toast-%1x.png").arg(dpr()));

    // ...but a capture taken while it shows does not contain it.
    takeClipboardWithText();
    tool("xdotool", {"key", "ctrl+shift+1"});
    ASSERT_TRUE(QTest::qWaitFor(clipboardHasImage, 5000));
    QImage second;
    ASSERT_TRUE(second.loadFromData(clipboardPng(), "PNG"));
    EXPECT_GT(qGray(second.pixel(toastPoint)), 180) << "our own toast is in the capture";
}

TEST_F(Tray, ToastLetsClicksThroughToTheWindowBelow) {
    const int w = screenPixels().width();
    // Subtracting 300 centres the 600-pixel window under the toast. On a screen 1280 pixels wide
    // it spans 340 to 940, and the click below lands at 640.
    Logo below("underthetoast", QString("600x300+%1+0").arg(w / 2 - 300));
    Logo other("elsewhere", "300x200+100+600");
    // The keyboard goes to the window elsewhere first. If the one below already had it, the focus
    // check after the click would pass without the click having arrived.
    tool("xdotool", {"windowactivate", "--sync", other.id});
    TrayInstance app;
    ASSERT_TRUE(app.ready);
    tool("xdotool", {"key", "ctrl+shift+1"});
    QTest::qWait(400);
    EXPECT_EQ(focused(), other.id);  // the toast took nothing
    tool("xdotool", {"mousemove", QString::number(w / 2), QString::number(int((24 + 18) * dpr())), "click", "1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == below.id; }, 3000)) << "the click did not reach the window";
}

// Each runOrvindel call is a separate short-lived process with its own exit code, while app is the
// one that stays. The effect of a verb therefore has to be looked for elsewhere: in the clipboard
// for the capture, in the state of app for quitting.
TEST_F(Tray, SecondInstanceHandsItsVerbOver) {
    TrayInstance app;
    ASSERT_TRUE(app.ready);
    const ProcessResult again = runOrvindel({});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.contains("already running"));
    takeClipboardWithText();
    const ProcessResult full = runOrvindel({"full"});
    EXPECT_EQ(full.exitCode, 0) << full.err.toStdString();
    EXPECT_TRUE(QTest::qWaitFor(clipboardHasImage, 5000));
    EXPECT_EQ(app.process.state(), QProcess::Running);
    EXPECT_EQ(runOrvindel({"quit"}).exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.process.state() == QProcess::NotRunning; }, 8000));
    EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit)
        << "signal " << app.process.exitCode() << ": " << app.process.readAllStandardError().toStdString();
}

// Runs AppDelegate inside the test process instead of starting the program, because the
// registration state of HotKeys and the tray's menu and icon can only be inspected from within.
TEST_F(Tray, CombinationHeldByAnotherClientFailsAloneAndTheMenuTellsTheTruth) {
    ASSERT_TRUE(platform::screenGrabber().prepare());
    // Another X client takes Ctrl+Shift+3 first.
    const HeldByAnotherClient other("3");
    ASSERT_TRUE(other.connected());
    ASSERT_GT(other.keycode(), 0);

    {
        // Lives in this block alone: the check after the block relies on its destruction to have
        // released the keys.
        AppDelegate delegate;
        delegate.start();
        EXPECT_EQ(HotKeys::failedShortcuts(), QSet<ShortcutAction>{ShortcutAction::ocr});
        // One refused combination must not stop the registrations that follow it, so ids on both
        // sides of the refused 3 are checked.
        for (uint32_t id : {1u, 2u, 4u, 5u, 6u}) EXPECT_TRUE(HotKeys::isRegistered(id)) << id;

        takeClipboardWithText();
        tool("xdotool", {"key", "ctrl+shift+1"});
        EXPECT_TRUE(QTest::qWaitFor(clipboardHasImage, 5000)) << "the other shortcuts stopped working";

        // The icon sits in the session's tray host.
        EXPECT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
        // The geometry stays empty until the tray host has taken the icon in, which happens some
        // time after start() returns, hence the polling.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !delegate.tray().trayIcon()->geometry().isEmpty(); }, 5000));

        // The menu, rebuilt after another process changed the preferences.
        for (const QStringList& args :
             {QStringList{"bd.auto", "-bool", "true"}, QStringList{"afterCapture", "-int", "0"},
              QStringList{"recordMic", "-bool", "true"}, QStringList{"recordSystemAudio", "-bool", "false"}})
            ASSERT_EQ(runOrvindel(QStringList{"defaults", "write"} + args).exitCode, 0);
        QMenu menu;
        delegate.tray().rebuildMenu(&menu);
        // Expected entries in menu order, separators left out. Two of the enabled flags are asked
        // of the program instead of being written down, since they depend on whether a finishing
        // callback is set and whether the settings window is available.
        struct Row {
            const char* title;
            bool checkable, checked, enabled;
            const char* keys;
        } rows[] = {
            {"Capture Area / Window", false, false, true, "Ctrl+Shift+2"},
            {"Capture Full Screen", false, false, true, "Ctrl+Shift+1"},
            {"Scrolling Capture…", false, false, bool(delegate.actions().finishScrollCapture), "Ctrl+Shift+6"},
            {"Copy Text from Area (OCR)", false, false, true, "Ctrl+Shift+3"},
            {"Add Background to Captures", true, true, true, ""},
            {"Show Floating Preview", true, true, true, ""},
            {"Record Area…", false, false, true, "Ctrl+Shift+4"},
            {"Record Full Screen", false, false, true, "Ctrl+Shift+5"},
            {"Record Microphone", true, true, true, ""},
            {"Record System Audio", true, false, true, ""},
            {"Open Screenshots Folder", false, false, true, ""},
            {"Open Recordings Folder", false, false, true, ""},
            {"Settings…", false, false, SettingsWindowController::available(), "Ctrl+,"},
            {"Launch at Login", true, false, true, ""},
            {"Check Screen Capture…", false, false, true, ""},
            {"Restart Orvindel", false, false, true, ""},
            {"Quit Orvindel", false, false, true, "Ctrl+Q"},
        };
        QList<QAction*> items;
        for (QAction* a : menu.actions())
            if (!a->isSeparator()) items.append(a);
        // Has to stop the test on a mismatch, because the loop below uses the row number as an
        // index into items.
        ASSERT_EQ(items.size(), qsizetype(std::size(rows)));
        for (size_t i = 0; i < std::size(rows); ++i) {
            SCOPED_TRACE(rows[i].title);
            EXPECT_EQ(items[qsizetype(i)]->text(), rows[i].title);
            EXPECT_EQ(items[qsizetype(i)]->isCheckable(), rows[i].checkable);
            EXPECT_EQ(items[qsizetype(i)]->isChecked(), rows[i].checked);
            EXPECT_EQ(items[qsizetype(i)]->isEnabled(), rows[i].enabled);
            EXPECT_EQ(items[qsizetype(i)]->shortcut().toString(QKeySequence::PortableText), rows[i].keys);
        }
        EXPECT_EQ(menu.actions().size(), items.size() + 3);  // three separators, none for a recording

        // A person opens it: keep a picture of the open menu.
        menu.popup(QPoint(100, 100));
        QTest::qWait(300);
        // popup() returns at once, unlike exec(), and tool() keeps the event loop turning, so the
        // menu goes on being painted while the other process takes the picture.
        tool(qEnvironmentVariable("ORV_BINARY"),
             {"shot", "-o", artifactsDir() + QString("/tray-menu-%1x.png").arg(dpr())});
        menu.hide();
    }
    EXPECT_FALSE(HotKeys::isRegistered(1));
}

TEST(TrayLifetime, LosingTheXServerEndsTheProgram) {
    TempHome home;
    QProcess xvfb;
    // With exec the shell is replaced by Xvfb, so the kill further down hits the server itself and
    // not just a shell around it. The -displayfd option makes the server choose a free display and
    // print its number once it is ready.
    xvfb.start("sh", {"-c", "exec Xvfb -displayfd 1 -screen 0 800x600x24 -nolisten tcp"});
    ASSERT_TRUE(xvfb.waitForReadyRead(10000));
    // The printed line is the bare number: 99 becomes the display name :99.
    const QString display = ":" + QString::fromLatin1(xvfb.readLine()).trimmed();
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    // These factors describe the screens of the session's display, not the one of this new server.
    env.remove("QT_SCREEN_SCALE_FACTORS");
    app.setProcessEnvironment(env);
    app.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(app.waitForStarted());
    QTest::qWait(1500);
    // Makes sure the program was up on the new display; one that had already given up at start
    // would otherwise pass the checks after the kill.
    ASSERT_EQ(app.state(), QProcess::Running);
    xvfb.kill();
    xvfb.waitForFinished();
    EXPECT_TRUE(app.waitForFinished(10000)) << "still running without its display";
    // A normal exit includes one with a non-zero code; what is ruled out here is death by a
    // signal.
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << "crashed instead of ending";
}

TEST_F(Tray, RecordingVerbsAndQuittingLeaveCompleteMovies) {
    storePref("recordSystemAudio", false);
    storePref("frameRate", 30);
    const QString folder = home.file("Videos/Orvindel");
    const auto movies = [&] { return QDir(folder).entryList({"*.mov"}, QDir::Files); };
    // For a file that ffprobe cannot read yet, nothing is printed and the conversion gives 0. A
    // length above the limit therefore also shows that the movie can be opened.
    const auto seconds = [&](const QString& name) {
        return tool("ffprobe",
                    {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", folder + "/" + name})
            .toDouble();
    };
    {
        TrayInstance app;
        ASSERT_TRUE(app.ready);
        ASSERT_EQ(runOrvindel({"record-screen"}).exitCode, 0);
        QTest::qWait(1500);
        ASSERT_EQ(runOrvindel({"stop-recording"}).exitCode, 0);
        // The size is tested first, so first() is not called on an empty list. About 1.5 seconds
        // are recorded, and the bound of 0.8 leaves room for the recording to get going.
        ASSERT_TRUE(QTest::qWaitFor([&] { return movies().size() == 1 && seconds(movies().first()) > 0.8; }, 8000));
        EXPECT_TRUE(movies().first().startsWith("Orvindel Recording ")) << movies().first().toStdString();

        // Quitting in the middle of a recording finishes the movie before the program ends.
        ASSERT_EQ(runOrvindel({"record-screen"}).exitCode, 0);
        QTest::qWait(1500);
        ASSERT_EQ(runOrvindel({"quit"}).exitCode, 0);
        // The movies are counted after the process is gone, so nothing can be completing the
        // second file any more.
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.process.state() == QProcess::NotRunning; }, 8000));
        EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit);
    }
    ASSERT_EQ(movies().size(), 2);
    for (const QString& m : movies()) EXPECT_GT(seconds(m), 0.8) << m.toStdString();
}

// The file-size limit (ulimit -f) reached by a recording: the signal it raises does not kill the
// program; it says why the recording stopped, keeps a playable movie within the limit and runs on.
TEST_F(Tray, FileSizeLimitStopsTheRecordingWithAMessageAndKeepsAPlayableMovie) {
    storePref("recordSystemAudio", false);
    storePref("frameRate", 30);
    const QString folder = home.file("Videos/Orvindel");
    // Noise changing ten times a second makes a movie that grows past the limit within seconds,
    // with its first fragment (a second) well inside it at both scales.
    QWidget noise;
    noise.setGeometry(100, 100, 300, 200);
    QImage frame(noise.size(), QImage::Format_RGB32);
    // Declared after its parent so that it is destroyed first and takes itself out of noise. In
    // the opposite order the parent would try to delete an object on the stack.
    QLabel picture(&noise);
    picture.setGeometry(noise.rect());
    QTimer changes;
    QObject::connect(&changes, &QTimer::timeout, [&] {
        for (int y = 0; y < frame.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(frame.scanLine(y));
            // The mask sets the top byte of the random value, as Format_RGB32 expects it to be
            // 0xff.
            for (int x = 0; x < frame.width(); ++x) line[x] = QRandomGenerator::global()->generate() | 0xff000000u;
        }
        picture.setPixmap(QPixmap::fromImage(frame));
    });
    changes.start(100);
    noise.show();
    // This is 4,096,000 bytes, counting ulimit -f in the 512-byte blocks of POSIX. It has to
    // change together with the 8000 in the command below.
    constexpr qint64 limitBytes = 8000 * 512;
    TrayInstance app("ulimit -f 8000");
    ASSERT_TRUE(app.ready);
    ASSERT_EQ(runOrvindel({"record-screen"}).exitCode, 0);
    const auto shown = [] {
        // The pattern is anchored at both ends so that just a window titled exactly Orvindel
        // counts, and not, for example, a preview tile.
        return !tool("xdotool", {"search", "--onlyvisible", "--name", "^Orvindel$"}).isEmpty();
    };
    // Waiting this way also keeps the timer above firing. If this process blocked, the picture
    // would stand still and the movie would hardly grow towards the limit.
    ASSERT_TRUE(QTest::qWaitFor(shown, 60000)) << "no message about the stopped recording";
    EXPECT_EQ(app.process.state(), QProcess::Running) << "the program did not survive the limit";
    const QStringList movies = QDir(folder).entryList({"*.mov"}, QDir::Files);
    ASSERT_EQ(movies.size(), 1);
    const QString movie = folder + "/" + movies.first();
    EXPECT_LE(QFileInfo(movie).size(), limitBytes);
    // Counts the video packets by reading through the file, so a movie with a header but no
    // pictures gives 0, as does one that ffprobe cannot read.
    const int frames = tool("ffprobe", {"-v", "error", "-select_streams", "v", "-count_packets", "-show_entries",
                                        "stream=nb_read_packets", "-of", "csv=p=0", movie})
                           .toInt();
    EXPECT_GT(frames, 0) << "nothing playable was kept";
    ASSERT_EQ(runOrvindel({"quit"}).exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.process.state() == QProcess::NotRunning; }, 8000));
}

TEST(TrayKeys, HeldCombinationActsOncePerPress) {
    int presses = 0;
    ASSERT_TRUE(HotKeys::registerKey(1, 18, 0x1200, [&] { ++presses; }));
    tool("xdotool", {"keydown", "ctrl+shift+1"});
    QTest::qWait(1000);  // past the server's repeat delay: it sends repeated presses meanwhile
    tool("xdotool", {"keyup", "ctrl+shift+1"});
    // Leaves time for presses still under way to be delivered before the count is checked.
    QTest::qWait(300);
    EXPECT_EQ(presses, 1);
    tool("xdotool", {"key", "ctrl+shift+1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 2; }, 3000)) << "a new press after the release";
    // The registered callback refers to the local counter, so it must be gone before the test
    // returns.
    HotKeys::unregisterAll();
}

TEST_F(Tray, HeldShortcutCapturesOnce) {
    storePref("autoSave", true);
    storePref("playSound", false);
    const QString folder = home.file("Pictures/Orvindel");
    // Listing a folder that does not exist yet gives an empty list, so the count starts at 0
    // without the folder being created here.
    const auto saved = [&] { return QDir(folder).entryList(QDir::Files).size(); };
    TrayInstance app;
    ASSERT_TRUE(app.ready);
    // Held as a person holds it: the server repeats the key after its delay until the release.
    tool("xdotool", {"keydown", "ctrl+shift+1"});
    QTest::qWait(1000);
    tool("xdotool", {"keyup", "ctrl+shift+1"});
    // Accepts more than one file, so that surplus captures end the wait quickly and are then
    // reported by the exact comparison below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved() >= 1; }, 5000));
    QTest::qWait(1500);  // time for the captures a repeat would have started
    EXPECT_EQ(saved(), 1);
    // The next press is a new keystroke again.
    tool("xdotool", {"key", "ctrl+shift+1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved() == 2; }, 5000)) << saved();
}

TEST_F(Tray, TwoActionsOnOneCombinationTheLaterFails) {
    ASSERT_TRUE(platform::screenGrabber().prepare());
    // Saved before the delegate starts, since start() is what registers the shortcuts.
    ASSERT_TRUE(Shortcut::save(Shortcut{18, 0x1200, "1"}, ShortcutAction::area).ok());  // the full-screen keys
    AppDelegate delegate;
    delegate.start();
    // The combination stays with the full-screen action, and the refusal is recorded against the
    // area action alone.
    EXPECT_EQ(HotKeys::failedShortcuts(), QSet<ShortcutAction>{ShortcutAction::area});
    EXPECT_TRUE(HotKeys::isRegistered(uint32_t(ShortcutAction::fullScreen)));
    EXPECT_FALSE(HotKeys::isRegistered(uint32_t(ShortcutAction::area)));

    QMenu menu;
    delegate.tray().rebuildMenu(&menu);
    QStringList shownWithKeys;
    for (QAction* a : menu.actions())
        if (a->shortcut().toString(QKeySequence::PortableText) == "Ctrl+Shift+1") shownWithKeys << a->text();
    EXPECT_EQ(shownWithKeys, QStringList{"Capture Full Screen"});

    // The keys do what their owner does: a full-screen capture, not the area overlay.
    takeClipboardWithText();
    tool("xdotool", {"key", "ctrl+shift+1"});
    // An image without any drag is the evidence: an area capture would still be waiting for a
    // selection.
    EXPECT_TRUE(QTest::qWaitFor(clipboardHasImage, 5000));

    // Releasing the failed one leaves the owner's grab in place.
    HotKeys::unregisterKey(uint32_t(ShortcutAction::area));
    takeClipboardWithText();
    tool("xdotool", {"key", "ctrl+shift+1"});
    EXPECT_TRUE(QTest::qWaitFor(clipboardHasImage, 5000)) << "the owner lost its keys";
}

TEST_F(Tray, TenStartersMakeOneTrayAndTenCaptures) {
    storePref("autoSave", true);
    storePref("playSound", false);
    const QString folder = home.file("Pictures/Orvindel");
    // Held through pointers because a QProcess can be neither copied nor moved, which a growing
    // vector would require.
    std::vector<std::unique_ptr<QProcess>> starters;
    for (int i = 0; i < 10; ++i) {
        starters.push_back(std::make_unique<QProcess>());
        // Started without waiting for one another, so that the ten compete to become the tray
        // program.
        starters.back()->start(qEnvironmentVariable("ORV_BINARY"), {"full"});
    }
    const auto running = [&] {
        return std::count_if(starters.begin(), starters.end(),
                             [](const auto& p) { return p->state() != QProcess::NotRunning; });
    };
    // Waits for at most one, not exactly one, so the case where none is left ends the wait too and
    // is reported by the next check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return running() <= 1; }, 30000)) << running() << " still running";
    EXPECT_EQ(running(), 1) << "no tray program, or more than one";
    for (const auto& p : starters) {
        // The one still running has become the tray program and has no exit code yet.
        if (p->state() != QProcess::NotRunning) continue;
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    // First waits for ten files or more, then pauses and counts exactly, so that an eleventh
    // capture arriving late is noticed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(folder).entryList(QDir::Files).size() >= 10; }, 15000));
    QTest::qWait(500);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 10);

    // Another spelling of the same display reaches the same program.
    QProcess again;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // For :99 this gives unix:99.0, a different string that names the same screen of the same
    // server.
    env.insert("DISPLAY", "unix" + env.value("DISPLAY") + ".0");
    again.setProcessEnvironment(env);
    again.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(again.waitForFinished(15000));
    EXPECT_TRUE(again.readAllStandardOutput().contains("already running"));

    EXPECT_EQ(runOrvindel({"quit"}).exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return running() == 0; }, 8000)) << "quit did not reach the tray program";
}

namespace {

// A display of its own, for what the session's display cannot show: no tray host at all, or a
// panel of a chosen colour.
class OwnDisplay {
public:
    OwnDisplay() {
        xvfb.start("sh", {"-c", "exec Xvfb -displayfd 1 -screen 0 800x600x24 -nolisten tcp"});
        // A constructor cannot use the ASSERT macros, so a server that does not come up leaves ok
        // false for the test to check.
        if (!xvfb.waitForReadyRead(10000)) return;
        env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", ":" + QString::fromLatin1(xvfb.readLine()).trimmed());
        ok = true;
    }
    ~OwnDisplay() {
        // The order matters: the program goes first, while its panel and server are still there,
        // because the quit verb has to reach it over this display. It gets five seconds to end by
        // itself before it is killed; the server goes last.
        for (QProcess* p : {&app, &panel, &xvfb}) {
            if (p == &app && p->state() != QProcess::NotRunning) {
                run({qEnvironmentVariable("ORV_BINARY"), "quit"});
                p->waitForFinished(5000);
            }
            if (p->state() != QProcess::NotRunning) p->kill();
            p->waitForFinished(3000);
        }
    }
    QByteArray run(const QStringList& command) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(command.first(), command.mid(1));
        (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
        return p.readAllStandardOutput();
    }
    void start(QProcess& p, const QStringList& command) {
        p.setProcessEnvironment(env);
        p.start(command.first(), command.mid(1));
        p.waitForStarted(5000);
    }
    // The result is a null image if the file cannot be read, so callers test for that before they
    // look at pixels.
    QImage shot(const QString& file) {
        run({qEnvironmentVariable("ORV_BINARY"), "shot", "-o", file});
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    QProcess xvfb, panel, app;
    QProcessEnvironment env;
    bool ok = false;
};

int distance(QRgb a, QRgb b) {
    // The largest difference in a single channel: between f4f4f4 and e0f0f4 the channels differ by
    // 20, 4 and 0, which gives 20.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

}  // namespace

TEST(TrayIcon, StandsOutOnLightAndDarkPanels) {
    TempHome home;
    for (const char* tint : {"f4f4f4", "202020"}) {
        SCOPED_TRACE(tint);
        const QRgb panelColour = QColor("#" + QString(tint)).rgb();
        OwnDisplay d;
        ASSERT_TRUE(d.ok);
        d.start(d.panel, {"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "32",
                          "--transparent", "true", "--alpha", "0", "--tint", QString("0x") + tint});
        QTest::qWait(500);
        d.start(d.app, {qEnvironmentVariable("ORV_BINARY")});
        // The panel is where its colour is, at the bottom of the screen; what differs from that
        // colour inside it is the icon.
        int iconPixels = 0, contrast = 0;
        QImage seen;
        const QString file = home.file(QString("panel-%1.png").arg(tint));
        (void)QTest::qWaitFor(
            [&] {
                // A new picture is taken on each attempt, since the panel and the icon appear at
                // their own pace.
                seen = d.shot(file);
                if (seen.isNull()) return false;
                // Grows into the box around the pixels in the panel's colour. While there are none
                // it stays empty, the loops below do not run, and the attempt counts no icon
                // pixels.
                QRect panel;
                // The last 40 rows are enough for a panel 32 pixels high at the bottom edge.
                for (int y = seen.height() - 40; y < seen.height(); ++y)
                    for (int x = 0; x < seen.width(); ++x)
                        if (distance(seen.pixel(x, y), panelColour) <= 8) panel |= QRect(x, y, 1, 1);
                // Reset for each attempt, so the totals describe the latest picture and do not add
                // up over several.
                iconPixels = contrast = 0;
                for (int y = panel.top(); y <= panel.bottom(); ++y)
                    for (int x = panel.left(); x <= panel.right(); ++x) {
                        const int dist = distance(seen.pixel(x, y), panelColour);
                        // The same limit of 8 as in the search for the panel, so a pixel inside
                        // the box counts either as panel or as icon.
                        if (dist <= 8) continue;
                        ++iconPixels;
                        // Keeps the strongest difference found. On the 202020 panel a white pixel
                        // gives 255 minus 32, which is 223 and well over the 120 required.
                        contrast = std::max(contrast, dist);
                    }
                return iconPixels > 150;
            },
            10000);
        // Saved before the checks, so a picture is there to look at when they fail.
        if (!seen.isNull())
            seen.copy(seen.width() - 120, seen.height() - 40, 120, 40)
                .save(artifactsDir() + QString("/tray-panel-%1.png").arg(tint));
        EXPECT_GT(iconPixels, 150) << "no icon on the panel";
        EXPECT_GT(contrast, 120) << "the icon hardly differs from the panel";
        EXPECT_EQ(d.app.state(), QProcess::Running);
    }
}

TEST(TrayIcon, WithoutATrayHostTheProgramSaysHowToReachItAndRunsOn) {
    TempHome home;
    OwnDisplay d;
    ASSERT_TRUE(d.ok);
    d.app.setProcessChannelMode(QProcess::SeparateChannels);
    d.start(d.app, {qEnvironmentVariable("ORV_BINARY")});
    QByteArray err;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Each read returns just the bytes that are new, so they are collected; the message
            // may arrive spread over several polls.
            err += d.app.readAllStandardError();
            return err.contains("No system tray");
        },
        12000))
        << err.toStdString();
    EXPECT_TRUE(err.contains("orvindel settings")) << err.toStdString();
    EXPECT_EQ(err.count("No system tray"), 1);
    EXPECT_EQ(d.app.state(), QProcess::Running);
    // The toast near the top of the screen says it too.
    const QImage seen = d.shot(home.file("toast.png"));
    ASSERT_FALSE(seen.isNull());
    EXPECT_LT(qGray(seen.pixel(seen.width() / 2, 42)), 80) << "no toast on screen";
    // Reached without its icon: a verb ends it.
    d.run({qEnvironmentVariable("ORV_BINARY"), "quit"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.app.state() == QProcess::NotRunning; }, 8000))
        << "quit did not reach it";
    EXPECT_EQ(d.app.exitStatus(), QProcess::NormalExit);
}

// With the first launch's choice (the floating preview), a capture and a finished recording each
// end in a tile of the running program, and the recording is not shown in the file manager.
TEST_F(Tray, WithPreviewCapturesAndRecordingsEndInTiles) {
    storePref("afterCapture", 0);
    storePref("recordSystemAudio", false);
    storePref("frameRate", 30);
    // One id is printed per line. Skipping empty parts matters when nothing is found, since
    // splitting an empty string would otherwise count as one tile.
    const auto tiles = [] {
        return tool("xdotool", {"search", "--onlyvisible", "--name", "^Orvindel preview$"})
            .split('\n', Qt::SkipEmptyParts)
            .size();
    };
    TrayInstance app;
    ASSERT_TRUE(app.ready);
    ASSERT_EQ(runOrvindel({"full"}).exitCode, 0);
    // The first tile is awaited before the recording begins, so that the second one can be put
    // down to the recording.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tiles() == 1; }, 5000));
    ASSERT_EQ(runOrvindel({"record-screen"}).exitCode, 0);
    QTest::qWait(1200);
    ASSERT_EQ(runOrvindel({"stop-recording"}).exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tiles() == 2; }, 8000)) << tiles();
}
