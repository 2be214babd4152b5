// The desktop portal's harder cases, against the stand-in portal on a bus of its own: shortcuts
// on desktops that bind them differently or not at all, a screenshot dialog that waits or is never
// answered, a portal that quits mid-request, a permission revoked between two shots, a screen
// cast that asks once, and system audio without a sound server.
#include "wayland/WaylandHelpers.h"

#include "platform/GlobalHotKeys.h"
#include "shell/Toast.h"
#include "store/Prefs.h"

#include <QLabel>

using namespace waylandtest;

namespace {

// Runs the tests `filter` of this binary in a process of its own on the stand-in portal's bus
// (this process is connected to the session's), with `env` added; true when they passed.
::testing::AssertionResult passesOnThePortalsBus(const QString& filter,
                                                 const QMap<QString, QString>& env = {}) {
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("ORV_ON_THE_PORTALS_BUS", "1");
    for (auto it = env.begin(); it != env.end(); ++it) e.insert(it.key(), it.value());
    child.setProcessEnvironment(e);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return ::testing::AssertionFailure() << "the process on the portal's bus hung";
    }
    const std::string out = child.readAll().toStdString();
    if (child.exitCode() != 0 || out.find("[  PASSED  ] 1 test") == std::string::npos)
        return ::testing::AssertionFailure() << out;
    return ::testing::AssertionSuccess();
}

#define ONLY_ON_THE_PORTALS_BUS()                                                                                  \
    if (qgetenv("ORV_ON_THE_PORTALS_BUS") != "1") GTEST_SKIP() << "runs inside the test of the same name's parent"

// The alert that the program shows modally, read and dismissed from within its own event loop.
struct AlertReader {
    QString title, text;
    QStringList buttons;
    QTimer watch;
    AlertReader() {
        QObject::connect(&watch, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            title = box->text();
            text = box->informativeText();
            buttons.clear();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::RejectRole) b->click();
        });
        watch.start(100);
    }
};

// The named case run on the bus of a portal that offers GlobalShortcuts but cannot serve them,
// with a tray host there, so that no toast of its own about a missing tray takes the hint's place.
::testing::AssertionResult passesWithShortcutsThatCannotBeBound(const QString& filter) {
    TempHome home;
    PrivateBus bus(home);
    if (!bus.ok()) return ::testing::AssertionFailure() << "no private bus";
    FakePortal portal("shortcuts-broken");
    if (!portal.ok()) return ::testing::AssertionFailure() << "the stand-in portal did not start";
    QProcess watcher;
    watcher.start(QCoreApplication::applicationDirPath() + "/orv_tray_watcher", {});
    if (!QTest::qWaitFor([&] { return watcher.canReadLine(); }, 5000))
        return ::testing::AssertionFailure() << "the tray host did not start";
    ::testing::AssertionResult passed = passesOnThePortalsBus(filter, {{"XDG_CURRENT_DESKTOP", "sway"}});
    watcher.kill();
    watcher.waitForFinished();
    return passed;
}

}  // namespace

// Plasma 5.27 binds only the shortcuts CreateSession passes, and answers BindShortcuts with an
// empty list: all six are bound there all the same, and a press there captures.
TEST(WaylandPortalShortcuts, BoundWhereTheDesktopTakesThemWithTheSession) {
    ORV_NEEDS_SWAY("a stand-in portal on a bus of its own");
    TempHome home;
    PrivateBus bus(home);
    ASSERT_TRUE(bus.ok());
    FakePortal portal("shortcuts-at-creation");
    ASSERT_TRUE(portal.ok());
    EXPECT_TRUE(passesOnThePortalsBus("WaylandPortalShortcutsOnThePortalsBus.AllSixBoundAtCreation"));
}

TEST(WaylandPortalShortcutsOnThePortalsBus, AllSixBoundAtCreation) {
    ONLY_ON_THE_PORTALS_BUS();
    AppDelegate delegate;
    delegate.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            for (ShortcutAction a : kShortcutActions)
                if (!HotKeys::isRegistered(uint32_t(a))) return false;
            return true;
        },
        3000));
    // Refusals come after the desktop answered; give it the time to.
    QTest::qWait(2000);
    EXPECT_TRUE(HotKeys::failedShortcuts().isEmpty());
    for (ShortcutAction a : kShortcutActions) EXPECT_TRUE(HotKeys::isRegistered(uint32_t(a))) << uint32_t(a);
    EXPECT_TRUE(platform::globalHotKeysHint().isEmpty());
}

// A portal that offers GlobalShortcuts but cannot serve them (CreateSession: response 2, as with
// sway and another desktop's portal backend installed): the person is told how to bind the verbs,
// readably, and the Shortcuts pane keeps saying it.
TEST(WaylandPortalShortcuts, APortalThatCannotBindFallsBackToTheHint) {
    ORV_NEEDS_SWAY("a stand-in portal on a bus of its own");
    EXPECT_TRUE(passesWithShortcutsThatCannotBeBound("WaylandPortalShortcutsOnThePortalsBus.TheHintIsShownAndStays"));
}

TEST(WaylandPortalShortcutsOnThePortalsBus, TheHintIsShownAndStays) {
    ONLY_ON_THE_PORTALS_BUS();
    AppDelegate delegate;
    delegate.start();
    ASSERT_TRUE(QTest::qWaitFor([] { return HotKeys::failedShortcuts().size() == 6; }, 15000))
        << "the failed session did not reach the settings";
    const QString hint = platform::globalHotKeysHint();
    ASSERT_TRUE(hint.contains("bindsym Ctrl+Shift+2 exec orvindel area")) << hint.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Toast::current() && Toast::current()->accessibleName() == hint; }, 5000))
        << "no hint toast";
    // Long enough to read: well past a short toast's two seconds.
    QTest::qWait(7000);
    ASSERT_TRUE(Toast::current());
    EXPECT_EQ(Toast::current()->accessibleName(), hint);
    // The Shortcuts pane says it too, for as long as the session has no shortcuts for us.
    SettingsWindowController* window = SettingsWindowController::show();
    ASSERT_TRUE(window);
    QLabel* note = window->shortcuts()->bindVerbsNote();
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), hint);
    for (ShortcutAction a : kShortcutActions) EXPECT_FALSE(window->shortcuts()->warning(a)->isHidden());
    window->hide();
    // Once per person: shown, it is not shown at the next start.
    EXPECT_TRUE(Prefs::get(Prefs::Keys::shortcutsHintShown));
}

// Stills through the portal: ORV_WAYLAND_STILLS=portal, on the stand-in portal.
class WaylandPortalStills : public ::testing::Test {
protected:
    void SetUp() override {
        ORV_NEEDS_SWAY("a stand-in portal on a bus of its own");
        ASSERT_TRUE(bus.ok());
        qputenv("ORV_WAYLAND_STILLS", "portal");
    }
    void TearDown() override {
        qunsetenv("ORV_WAYLAND_STILLS");
        qunsetenv("ORV_PORTAL_WAIT_SECONDS");
    }
    TempHome home;
    PrivateBus bus{home};
};

// GNOME's first-use dialog holds the first shot: the person is told what it waits for, and the
// shot is taken once the answer comes.
TEST_F(WaylandPortalStills, ADialogThatHoldsTheShotIsAnnounced) {
    FakePortal portal("shot-slow", {"4"});
    ASSERT_TRUE(portal.ok());
    const QString file = home.file("slow.png");
    const ProcessResult r = runOrvindel({"shot", "-o", file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Allow")) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(portal.said("asking"));
}

// Not answered at all: the request is closed (a portal that can takes its dialog down with it;
// GNOME 43's first-use dialog stays), the message says how long it waited, and nothing is saved.
TEST_F(WaylandPortalStills, ADialogNeverAnsweredIsCancelledWithAClearMessage) {
    FakePortal portal("shot-never");
    ASSERT_TRUE(portal.ok());
    qputenv("ORV_PORTAL_WAIT_SECONDS", "3");
    const ProcessResult r = runOrvindel({"shot", "-o", home.file("never.png")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("within 3 seconds")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("stopped waiting")) << r.err.toStdString();
    EXPECT_TRUE(portal.said("closed request /org/freedesktop/portal/desktop/request/"))
        << "the desktop's dialog would stay up";
    EXPECT_FALSE(QFile::exists(home.file("never.png")));
}

// The portal dies while it has the request: the shot fails at once, naming that, instead of
// waiting out the minute for an answer that cannot come.
TEST_F(WaylandPortalStills, APortalThatQuitsMidRequestFailsTheShotAtOnce) {
    FakePortal portal("vanish");
    ASSERT_TRUE(portal.ok());
    const ProcessResult r = runOrvindel({"shot", "-o", home.file("never.png")}, 30000);
    EXPECT_TRUE(portal.said("asked"));
    EXPECT_EQ(r.exitCode, 1) << "still waiting after 30 s";
    EXPECT_TRUE(r.err.contains("portal quit")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(home.file("never.png")));
}

// KDE's portal writes the picture into the Pictures folder and answers "cancelled" where the
// person has none: the shot works on such an account too.
TEST_F(WaylandPortalStills, AnAccountWithoutAPicturesFolderGetsItsShot) {
    FakePortal portal("shot-to-pictures");
    ASSERT_TRUE(portal.ok());
    QDir(QDir::homePath() + "/Pictures").removeRecursively();
    ASSERT_FALSE(QFileInfo::exists(QDir::homePath() + "/Pictures"));
    const QString file = home.file("kde.png");
    const ProcessResult r = runOrvindel({"shot", "-o", file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(file).size(), outputPixels());
}

// The person allows the first shot and revokes the permission before the second: the second ends
// in the refusal alert (with no restart offered, which cannot help here), nothing more is saved,
// and the program goes on.
TEST_F(WaylandPortalStills, APermissionRevokedBetweenTwoShots) {
    FakePortal portal("shot-once");
    ASSERT_TRUE(portal.ok());
    ASSERT_EQ(runOrvindel({"defaults", "write", "autoSave", "-bool", "true"}).exitCode, 0);
    EXPECT_TRUE(passesOnThePortalsBus("WaylandPortalStillsOnThePortalsBus.SecondShotIsRefused",
                                      {{"ORV_WAYLAND_STILLS", "portal"}}));
    EXPECT_EQ(QDir(home.file("Pictures/Orvindel")).entryList({"*.png"}, QDir::Files).size(), 1);
}

TEST(WaylandPortalStillsOnThePortalsBus, SecondShotIsRefused) {
    ONLY_ON_THE_PORTALS_BUS();
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen());
    AppDelegate delegate;
    delegate.start();
    channel.onVerb = [&delegate](const QString& v) { delegate.performVerb(v); };
    const QString folder = QDir::homePath() + "/Pictures/Orvindel";
    const auto files = [&] { return QDir(folder).entryList({"*.png"}, QDir::Files).size(); };
    AlertReader alert;
    QProcess verb;
    verb.start(qEnvironmentVariable("ORV_BINARY"), {"full"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return files() == 1; }, 20000)) << "the first shot saved nothing";
    EXPECT_TRUE(alert.text.isEmpty()) << alert.text.toStdString();
    (void)QTest::qWaitFor([&] { return verb.state() == QProcess::NotRunning; }, 10000);
    QTest::qWait(500);
    verb.start(qEnvironmentVariable("ORV_BINARY"), {"full"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alert.text.isEmpty(); }, 20000)) << "no alert";
    EXPECT_TRUE(alert.text.startsWith("Taking the screenshot was refused")) << alert.text.toStdString();
    EXPECT_FALSE(alert.buttons.join(' ').contains("Restart")) << alert.buttons.join(", ").toStdString();
    (void)QTest::qWaitFor([&] { return verb.state() == QProcess::NotRunning; }, 10000);
    QTest::qWait(500);
    EXPECT_EQ(files(), 1) << "a refused shot saved a file";
    // Still there: the next verb reaches it.
    QProcess settings;
    settings.start(qEnvironmentVariable("ORV_BINARY"), {"settings"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return settings.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(settings.exitCode(), 0) << settings.readAllStandardError().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return SettingsWindowController::shared() && SettingsWindowController::shared()->isVisible(); }, 5000));
    if (SettingsWindowController::shared()) SettingsWindowController::shared()->hide();
}

// Recording through the stand-in portal's screen cast (ORV_WAYLAND_RECORDING=portal).
class WaylandPortalCast : public ::testing::Test {
protected:
    void SetUp() override {
        ORV_NEEDS_SWAY("a stand-in portal on a bus of its own");
        ASSERT_TRUE(bus.ok());
        qputenv("ORV_WAYLAND_RECORDING", "portal");
    }
    void TearDown() override {
        qunsetenv("ORV_WAYLAND_RECORDING");
        qunsetenv("PULSE_SERVER");
    }
    QString storedToken() const {
        const ProcessResult r = runOrvindel({"defaults", "read", "screenShareToken"});
        return r.exitCode == 0 ? r.out.trimmed() : QString();
    }
    TempHome home;
    PrivateBus bus{home};
};

// The desktop asks once: the leave it gives at the first recording is kept and used at the next,
// each time for the new one it hands out; a listing of the preferences does not show it.
TEST_F(WaylandPortalCast, TheDesktopAsksOnceThenTheKeptLeaveIsUsed) {
    FakePortal portal("cast");
    ASSERT_TRUE(portal.ok());
    const probe::HelperRun first = probe::runHelper({"record", "--seconds", "1", "--fps", "30"}, 60000);
    ASSERT_EQ(first.exitCode, 0) << first.lines.join("\n").toStdString();
    EXPECT_TRUE(portal.said("cast asked persist=2")) << "no persist mode asked for";
    const QString token = storedToken();
    EXPECT_FALSE(token.isEmpty());
    const probe::HelperRun second = probe::runHelper({"record", "--seconds", "1", "--fps", "30"}, 60000);
    ASSERT_EQ(second.exitCode, 0) << second.lines.join("\n").toStdString();
    EXPECT_TRUE(portal.said("cast restored")) << "the desktop was asked again";
    EXPECT_FALSE(storedToken().isEmpty());
    EXPECT_NE(storedToken(), token) << "a used token was kept";
    EXPECT_FALSE(runOrvindel({"defaults", "read"}).out.contains("fake-token"));
}

// A kept leave the desktop turns down (expired, revoked, another desktop's): it is dropped, the
// desktop is asked afresh, and the recording goes ahead.
TEST_F(WaylandPortalCast, ALeaveTheDesktopTurnsDownIsDroppedAndItAsksAfresh) {
    FakePortal portal("cast");
    ASSERT_TRUE(portal.ok());
    ASSERT_EQ(runOrvindel({"defaults", "write", "screenShareToken", "-string", "stale"}).exitCode, 0);
    const probe::HelperRun r = probe::runHelper({"record", "--seconds", "1", "--fps", "30"}, 60000);
    ASSERT_EQ(r.exitCode, 0) << r.lines.join("\n").toStdString();
    EXPECT_TRUE(portal.said("cast token-rejected"));
    EXPECT_TRUE(portal.said("cast asked persist=2"));
    EXPECT_FALSE(r.value("finished").isEmpty());
    EXPECT_NE(storedToken(), "stale");
    EXPECT_FALSE(storedToken().isEmpty());
}

// "System audio" on without a sound server: the recording says so as it starts, naming the
// cause, and the movie is made without a sound track.
TEST_F(WaylandPortalCast, SystemAudioWithoutASoundServerIsSaidAtTheStart) {
    FakePortal portal("cast");
    ASSERT_TRUE(portal.ok());
    qputenv("PULSE_SERVER", ("unix:" + home.file("no-sound-server")).toUtf8());
    const probe::HelperRun r = probe::runHelper({"record", "--seconds", "1", "--fps", "30", "--system-audio"}, 60000);
    qunsetenv("PULSE_SERVER");
    ASSERT_EQ(r.exitCode, 0) << r.lines.join("\n").toStdString();
    EXPECT_TRUE(r.value("notice").contains("no sound server")) << r.lines.join("\n").toStdString();
    EXPECT_TRUE(probe::stream(probe::streams(r.value("finished")), "audio").isEmpty());
}

// The hint as the person sees it: the toast on the screen (grim) and the Shortcuts pane's note.
TEST(WaylandPortalShortcuts, ArtefactTheBindTheVerbsHint) {
    ORV_NEEDS_SWAY("a stand-in portal on a bus of its own");
    EXPECT_TRUE(passesWithShortcutsThatCannotBeBound("WaylandPortalShortcutsOnThePortalsBus.ArtefactHintPictures"));
}

TEST(WaylandPortalShortcutsOnThePortalsBus, ArtefactHintPictures) {
    ONLY_ON_THE_PORTALS_BUS();
    AppDelegate delegate;
    delegate.start();
    ASSERT_TRUE(QTest::qWaitFor([] { return Toast::current() != nullptr; }, 15000));
    QTest::qWait(500);
    TempHome home;
    grimShot(home).save(artifactsDir() + "/wayland-bind-verbs-toast.png");
    SettingsWindowController* window = SettingsWindowController::show();
    ASSERT_TRUE(window);
    window->shortcuts()->refreshWarnings();
    QTest::qWait(300);
    window->shortcuts()->grab().save(artifactsDir() + "/wayland-bind-verbs-pane.png");
    window->hide();
}
