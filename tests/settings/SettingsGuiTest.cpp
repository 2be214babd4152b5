// The settings window on the session's real X server, driven through XTest (xdotool) as a person
// drives it; what it stored is read back with `orvindel defaults read`.
#include "app/AppDelegate.h"
#include "app/InstanceChannel.h"
#include "settings/GeneralPane.h"
#include "settings/RecordingPane.h"
#include "settings/SavingPane.h"
#include "settings/SettingsSession.h"
#include "settings/SettingsWindowController.h"
#include "store/Prefs.h"
#include "support/StoredPrefs.h"
#include "support/TempHome.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace settingsgui;

// One long-lived process owns the window, and each `orvindel settings` is a short second process
// that must exit with 0 after reaching it. The window is asked for when absent, covered, minimised
// and closed.
TEST(SettingsVerb, OpensOneWindowAndBringsItBack) {
    TempHome home;
    QProcess tray;
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    // start() returns before the program listens, so the test pings until it answers. A verb sent
    // earlier might find no running instance.
    ASSERT_TRUE(QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000));
    // Counts only windows on screen, so a closed or minimised one is left out. Without
    // SkipEmptyParts, empty output would split into one empty entry and count as a window.
    const auto settingsWindows = [] {
        return tool("xdotool", {"search", "--onlyvisible", "--name", "^Orvindel Settings"})
            .split('\n', Qt::SkipEmptyParts);
    };

    ASSERT_EQ(runOrvindel({"settings"}).exitCode, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settingsWindows().size() == 1; }, 5000));
    const QString id = settingsWindows().first();
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedWindow() == id; }, 3000)) << "the window did not get the keyboard";

    // Another window in front, then the verb again: the same window comes back to the front.
    QProcess logo;
    logo.start("xlogo", {"-name", "infront", "-geometry", "900x700+0+0"});
    QString logoId;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The id is stored by the condition itself, so it is set as soon as the wait succeeds.
            // The search may print several lines; later uses take the first.
            return !(logoId = tool("xdotool", {"search", "--classname", "infront"})).isEmpty();
        },
        5000));
    tool("xdotool", {"windowactivate", "--sync", logoId.section('\n', 0, 0)});
    // Guards the next check: if the other window had not taken the focus, the second verb could do
    // nothing and still pass.
    ASSERT_NE(focusedWindow(), id);
    ASSERT_EQ(runOrvindel({"settings"}).exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedWindow() == id; }, 3000)) << "not brought to the front";
    // The id is unchanged, so the window was raised, not replaced or doubled.
    EXPECT_EQ(settingsWindows(), QStringList{id});
    // _NET_CLIENT_LIST_STACKING lists windows from bottom to top, so a higher index is nearer the
    // front. xprop prints the ids in hexadecimal after a '#', while xdotool prints decimal, hence
    // the two number bases.
    QList<qulonglong> stacking;
    for (const QString& w : tool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).section('#', 1).split(','))
        stacking.append(w.trimmed().toULongLong(nullptr, 16));
    // indexOf() gives -1 for an id that is not listed, so a missing settings window fails here as
    // well.
    EXPECT_GT(stacking.indexOf(id.toULongLong()), stacking.indexOf(logoId.section('\n', 0, 0).toULongLong()))
        << "not in front of the other window";

    // Minimised, then asked for again: restored, in front, with the keyboard.
    ASSERT_TRUE(minimise(id.toULongLong()));
    ASSERT_EQ(runOrvindel({"settings"}).exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wmState(id.toULongLong()) == "Normal"; }, 3000)) << "left minimised";
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedWindow() == id; }, 3000)) << "restored without the keyboard";

    // Closed, then asked for again: one window again, in front.
    ASSERT_TRUE(closeWindow(id.toULongLong(), [&] { return settingsWindows().isEmpty(); }));
    ASSERT_EQ(runOrvindel({"settings"}).exitCode, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settingsWindows().size() == 1; }, 3000));
    // Compared with the id listed now and not the first one, because a window reopened after
    // closing may have a new X id.
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedWindow() == settingsWindows().first(); }, 3000));

    logo.kill();
    logo.waitForFinished();
    // Asks the process to quit through its own channel and kills it only if it is still there
    // after 8 seconds, so no instance is left to answer another test's ping.
    InstanceChannel::forward("quit", 2000);
    if (!tray.waitForFinished(8000)) tray.kill();
}

// The window is closed first, so that the menu item has to show it again.
TEST_F(SettingsGui, TrayItemOpensTheWindow) {
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 3000));
    // rebuildMenu() fills any menu it is given, so the test can trigger the real actions without a
    // tray icon to click.
    QMenu menu;
    delegate.tray().rebuildMenu(&menu);
    QAction* settings = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == "Settings…") settings = a;
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isEnabled());
    settings->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 5000));
    // The same object comes back: closing leaves the controller in place to be shown again.
    EXPECT_EQ(SettingsWindowController::shared(), window) << "a second window was made";
}

TEST_F(SettingsGui, TrayItemRestoresAMinimisedWindow) {
    // The window offers no minimise button where the window manager follows the hints.
    const QStringList motif =
        tool("xprop", {"-id", QString::number(window->winId()), "_MOTIF_WM_HINTS"}).section('=', 1).split(',');
    // The Motif hints property has five values: flags, functions, decorations, input mode and
    // status. The first three are read below.
    ASSERT_EQ(motif.size(), 5);
    constexpr uint kFunctionsGiven = 0x1, kMinimiseFunction = 0x08, kMinimiseDecoration = 0x20;
    // The functions value counts only when this flag is set; without it, a clear minimise bit
    // would prove nothing.
    EXPECT_TRUE(motif[0].toUInt(nullptr, 16) & kFunctionsGiven);
    EXPECT_FALSE(motif[1].toUInt(nullptr, 16) & kMinimiseFunction);
    EXPECT_FALSE(motif[2].toUInt(nullptr, 16) & kMinimiseDecoration);

    // openbox offers one anyway.
    ASSERT_TRUE(minimise(window->winId()));
    // The window manager's state changes before Qt hears of it. Without this wait the item could
    // be triggered while Qt still takes the window for a normal one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }, 3000));
    QMenu menu;
    delegate.tray().rebuildMenu(&menu);
    QAction* settings = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == "Settings…") settings = a;
    ASSERT_NE(settings, nullptr);
    settings->trigger();
    // The window manager's state, Qt's state and the keyboard focus are checked separately, as
    // each can lag behind or disagree with the others.
    EXPECT_TRUE(QTest::qWaitFor([&] { return wmState(window->winId()) == "Normal"; }, 3000)) << "left minimised";
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 3000));
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(focusedWindow().toULongLong(), window->winId());
}

// Each row works the control once with real input and expects a value other than the one it
// started with. A check box needs one click; a pop-up is opened, moved by one item and confirmed
// with Return. For example, frameRate starts on 60 and Up takes it to 30.
TEST_F(SettingsGui, EachControlStoresItsValueAtOnce) {
    const struct {
        int tab;
        const char* control;
        const char* key;
        const char* keys;  // for a pop-up: what is pressed once it is open
        const char* stored;
    } cases[] = {
        {0, "afterCapture", "afterCapture", "Down", "1"},
        {0, "copyToClipboard", "copyToClipboard", nullptr, "false"},
        {0, "autoSave", "autoSave", nullptr, "true"},
        {0, "playSound", "playSound", nullptr, "false"},
        {0, "bd.auto", "bd.auto", nullptr, "true"},
        {1, "imageFormat", "imageFormat", "Down", "jpeg"},
        {3, "recordMic", "recordMic", nullptr, "true"},
        {3, "recordSystemAudio", "recordSystemAudio", nullptr, "false"},
        {3, "showCursor", "showCursor", nullptr, "false"},
        {3, "frameRate", "frameRate", "Up", "30"},
    };
    // Both rows rely on the default: afterCapture must start on its first item for one Down to
    // reach 1, and playSound must start on for one click to store false. The window is then
    // reopened to show these values.
    removePref("afterCapture");
    removePref("playSound");
    window->close();
    ASSERT_NE(showSettings(delegate), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        openTab(c.tab);
        QWidget* control = window->tabs()->widget(c.tab)->findChild<QWidget*>(c.control);
        ASSERT_NE(control, nullptr);
        click(control);
        if (c.keys) {
            auto* box = qobject_cast<QComboBox*>(control);
            // Keys sent before the list is open would not pick an item from it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }, 2000)) << "the pop-up did not open";
            key(c.keys);
            key("Return");
        }
        // Polled, because xdotool's events reach the window through the X server and the value is
        // stored only once they are handled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedText(c.key) == c.stored; }, 2000))
            << storedText(c.key).toStdString();
    }

    // Launch at login writes the autostart entry instead.
    openTab(0);
    click(window->general()->findChild<QCheckBox*>("login"));
    EXPECT_TRUE(QFile::exists(home.file(".config/autostart/orvindel.desktop")));

    // The file-name prefix, typed.
    openTab(1);
    // The click gives the field the keyboard, since xdotool types into whichever window and
    // control have the focus.
    auto* prefix = window->saving()->findChild<QLineEdit*>("filePrefix");
    click(prefix);
    tool("xdotool", {"type", "--delay", "20", "a/b:c"});
    // The '/' and the ':' each become '-' in the store and in the example, while the field keeps
    // the text as typed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedText("filePrefix") == "a-b-c"; }, 2000));
    EXPECT_EQ(prefix->text(), "a/b:c");
    EXPECT_TRUE(window->saving()->findChild<QLabel*>("example")->text().startsWith("Example: a-b-c "));
}

// Each row uses either a tray item or a command, the other being null. The stored value is flipped
// from outside, the box has to follow, and a click on the box then puts the first value back.
TEST_F(SettingsGui, ChangesMadeElsewhereShowWhileTheWindowStaysActive) {
    const struct {
        const char* trayItem;  // the tray menu item that changes it, or
        const char* command;   // the `orvindel defaults write` arguments of another process
        int tab;
        const char* control;
        const Prefs::BoolKey* key;  // the stored key; none for the autostart entry
    } cases[] = {
        {"Launch at Login", nullptr, 0, "login", nullptr},
        {"Add Background to Captures", nullptr, 0, "bd.auto", &Prefs::Keys::autoBackdrop},
        {"Record Microphone", nullptr, 3, "recordMic", &Prefs::Keys::recordMic},
        {nullptr, "showCursor -bool false", 3, "showCursor", &Prefs::Keys::showCursor},
    };
    // Launch at login has no key in the store: its value is whether the autostart file exists.
    const auto stored = [&](const Prefs::BoolKey* key) {
        return key ? Prefs::get(*key) : QFile::exists(home.file(".config/autostart/orvindel.desktop"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        openTab(c.tab);
        auto* box = window->tabs()->widget(c.tab)->findChild<QCheckBox*>(c.control);
        ASSERT_NE(box, nullptr);
        const bool before = box->isChecked();
        // The box and the store must agree at the start, or a later match would not show that the
        // box followed the change.
        ASSERT_EQ(stored(c.key), before);
        if (c.trayItem) {
            QMenu menu;
            delegate.tray().rebuildMenu(&menu);
            QAction* item = nullptr;
            for (QAction* a : menu.actions())
                if (a->text() == c.trayItem) item = a;
            ASSERT_NE(item, nullptr);
            item->trigger();
        } else {
            // The command text is split at spaces into separate arguments, giving `orvindel
            // defaults write showCursor -bool false`.
            ASSERT_EQ(runOrvindel(QStringList{"defaults", "write"} + QString(c.command).split(' ')).exitCode, 0);
        }
        ASSERT_EQ(stored(c.key), !before);
        // The window has not lost the focus, so the update below cannot be credited to a refresh
        // on becoming active again.
        ASSERT_TRUE(window->isActiveWindow());
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->isChecked() == !before; }, 3000)) << "shows a stale value";

        // A click sets what the box then shows.
        click(box);
        // The box was at !before, so one click must return both it and the store to the old value.
        // A handler working from an outdated state would store the opposite.
        EXPECT_EQ(box->isChecked(), before);
        EXPECT_TRUE(QTest::qWaitFor([&] { return stored(c.key) == before; }, 2000)) << "stored the opposite";
    }
}

TEST_F(SettingsGui, ChosenFolderGetsTheNextAutoSavedCapture) {
    const QString folder = home.file("Chosen Shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Without auto-save the capture further down would write no file to look for.
    storePref("autoSave", true);
    openTab(1);
    click(window->saving()->findChild<QPushButton*>("chooseScreenshots"));
    QFileDialog* dialog = nullptr;
    // The condition keeps the dialog pointer as it searches. The picker is a Qt widget dialog and
    // a child of the window, which is why its buttons and name field can be found by the test.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = window->findChild<QFileDialog*>("folderPicker")) && dialog->isVisible(); }, 3000));
    QPushButton* use = nullptr;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Use This Folder") use = b;
    ASSERT_NE(use, nullptr) << "no \"Use This Folder\" button";
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    click(name);
    // Selects whatever the field already holds, so that the typed path replaces it.
    key("ctrl+a");
    // The trailing "/" leaves the completer nothing to offer, so no pop-up covers the buttons.
    tool("xdotool", {"type", "--delay", "10", folder + "/"});
    // The typed keys arrive through the X server; clicking too early would accept a partly typed
    // path.
    QTest::qWait(300);
    click(use);
    // The path was typed with a trailing "/" and must be stored without it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedText("screenshotsPath") == folder; }, 3000))
        << storedText("screenshotsPath").toStdString();
    EXPECT_EQ(SavingPane::shownPath(window->saving()->findChild<QLabel*>("screenshotsPath")), folder);

    // The capture is started with a key shortcut and not through the window, so the file shows
    // that the capture code reads the new folder too.
    key("ctrl+shift+1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(folder).entryList({"*.png"}, QDir::Files).size() == 1; }, 5000))
        << "the capture did not land in the chosen folder";

    // "Default" goes back to the default folder.
    click(window->saving()->findChild<QPushButton*>("defaultScreenshots"));
    // "Default" leaves no path in the store, and the label then shows the folder that applies
    // without one.
    EXPECT_EQ(storedText("screenshotsPath"), "");
    EXPECT_EQ(SavingPane::shownPath(window->saving()->findChild<QLabel*>("screenshotsPath")),
              home.file("Pictures/Orvindel"));
}

// Produces pictures of the four tabs for a person to look at; it does not compare them with
// anything.
TEST_F(SettingsGui, ArtefactSettingsPanes) {
    // With JPEG stored the Saving pane is drawn with its quality slider enabled; PNG would grey it
    // out.
    storePref("imageFormat", "jpeg");
    window->close();
    ASSERT_NE(showSettings(delegate), nullptr);
    const char* names[] = {"general", "saving", "shortcuts", "recording"};
    for (int i = 0; i < 4; ++i) {
        openTab(i);
        // The scale is part of the name, so runs at different scales do not overwrite each other's
        // pictures.
        window->grab().save(artifactsDir() + QString("/settings-%1-%2x.png").arg(names[i]).arg(dpr()));
    }
}
