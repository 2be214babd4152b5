// The settings window on the session's real X server, driven through XTest (xdotool) as a person
// drives it; what it stored is read back with `orvindel defaults read`.
#include "app/AppDelegate.h"
#include "app/InstanceChannel.h"
#include "settings/GeneralPane.h"
#include "settings/RecordingPane.h"
#include "settings/SavingPane.h"
#include "settings/SettingsWindowController.h"
#include "settings/ShortcutField.h"
#include "settings/ShortcutsPane.h"
#include "platform/ScreenGrabber.h"
#include "shell/HotKeys.h"
#include "store/Prefs.h"
#include "support/HeldByAnotherClient.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <xcb/xcb.h>

#include <cstring>

#include <gtest/gtest.h>

namespace {

QString tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

double dpr() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

void key(const QString& combination) { tool("xdotool", {"key", "--clearmodifiers", combination}); }

// A real click in the middle of the widget (xdotool works in device pixels).
void click(QWidget* w) {
    const QPoint c = w->mapToGlobal(w->rect().center());
    // No --sync: it waits for a movement that never comes when the pointer is already there.
    tool("xdotool",
         {"mousemove", QString::number(int(c.x() * dpr())), QString::number(int(c.y() * dpr())), "click", "1"});
    QTest::qWait(150);
}

QString storedText(const QString& key) { return runOrvindel({"defaults", "read", key}).out.trimmed(); }

bool clipboardHasImage() {
    return tool("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"}).contains("image/png");
}

void takeClipboardWithText() {
    QProcess::startDetached("sh", {"-c", "printf placeholder | xclip -selection clipboard >/dev/null 2>&1"});
    (void)QTest::qWaitFor([] { return !clipboardHasImage(); }, 5000);
}

QImage clipboardImage() {
    QProcess p;
    p.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
    QImage image;
    image.loadFromData(p.readAllStandardOutput(), "PNG");
    return image;
}

void setRoot(const QString& colour) {
    tool("xprop", {"-root", "-remove", "_XSETROOT_ID"});
    tool("xsetroot", {"-solid", colour});
}

QString focusedWindow() { return tool("xdotool", {"getwindowfocus"}); }

// "Normal" or "Iconic", as the window manager keeps it in WM_STATE.
QString wmState(qulonglong id) {
    return tool("xprop", {"-id", QString::number(id), "WM_STATE"}).section("window state:", 1).section('\n', 0, 0).trimmed();
}

// Iconifies the window as its title bar's minimise button does, and waits until it is.
bool minimise(qulonglong id) {
    tool("xdotool", {"windowminimize", QString::number(id)});
    return QTest::qWaitFor([&] { return wmState(id) == "Iconic"; }, 3000);
}

// Asks a window to close as the window manager's close button does (WM_DELETE_WINDOW).
void sendDeleteWindow(qulonglong id) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const auto atom = [c](const char* name) {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    };
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(id);
    ev.type = atom("WM_PROTOCOLS");
    ev.data.data32[0] = atom("WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, xcb_window_t(id), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    // A round trip, so that the server has handled the request before this connection goes.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

// Closes the window as its close button does and waits until `gone`.
bool closeWindow(qulonglong id, const std::function<bool()>& gone) {
    sendDeleteWindow(id);
    return QTest::qWaitFor(gone, 3000);
}

// Shows the settings window as the tray program does and waits until the window manager has
// placed it, so that clicks land where the widgets are.
SettingsWindowController* showSettings(AppDelegate& delegate) {
    delegate.openSettings();
    SettingsWindowController* w = SettingsWindowController::shared();
    if (!QTest::qWaitForWindowActive(w, 5000)) return nullptr;
    QTest::qWait(300);
    return w;
}

}  // namespace

// The tray program running in this process, with its settings window open on one pane (outside
// the anonymous namespace: the tests derive from it, see ShortcutsPaneTest.cpp).
class SettingsGui : public ::testing::Test {
protected:
    void SetUp() override {
        setRoot("#d0d8e0");
        storePref("afterCapture", 2);
        // The capture sound is left out: its player does not survive the end of a test program.
        storePref("playSound", false);
        // As the tray program does before its first window: from now on our windows stay out of
        // captures.
        ASSERT_TRUE(platform::screenGrabber().prepare());
        delegate.start();
        window = showSettings(delegate);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        window->close();
        setRoot("#30343c");
    }
    void openTab(int index) {
        window->tabs()->setCurrentIndex(index);
        QTest::qWait(100);
    }
    ShortcutField* field(ShortcutAction a) {
        for (ShortcutField* f : window->shortcuts()->fields())
            if (f->action() == a) return f;
        return nullptr;
    }
    TempHome home;
    AppDelegate delegate;
    SettingsWindowController* window = nullptr;
};

TEST(SettingsVerb, OpensOneWindowAndBringsItBack) {
    TempHome home;
    QProcess tray;
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000));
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
            return !(logoId = tool("xdotool", {"search", "--classname", "infront"})).isEmpty();
        },
        5000));
    tool("xdotool", {"windowactivate", "--sync", logoId.section('\n', 0, 0)});
    ASSERT_NE(focusedWindow(), id);
    ASSERT_EQ(runOrvindel({"settings"}).exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedWindow() == id; }, 3000)) << "not brought to the front";
    EXPECT_EQ(settingsWindows(), QStringList{id});
    QList<qulonglong> stacking;
    for (const QString& w : tool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).section('#', 1).split(','))
        stacking.append(w.trimmed().toULongLong(nullptr, 16));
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedWindow() == settingsWindows().first(); }, 3000));

    logo.kill();
    logo.waitForFinished();
    InstanceChannel::forward("quit", 2000);
    if (!tray.waitForFinished(8000)) tray.kill();
}

TEST_F(SettingsGui, TrayItemOpensTheWindow) {
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 3000));
    QMenu menu;
    delegate.tray().rebuildMenu(&menu);
    QAction* settings = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == "Settings…") settings = a;
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isEnabled());
    settings->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 5000));
    EXPECT_EQ(SettingsWindowController::shared(), window) << "a second window was made";
}

TEST_F(SettingsGui, TrayItemRestoresAMinimisedWindow) {
    // The window offers no minimise button where the window manager follows the hints.
    const QStringList motif =
        tool("xprop", {"-id", QString::number(window->winId()), "_MOTIF_WM_HINTS"}).section('=', 1).split(',');
    ASSERT_EQ(motif.size(), 5);
    constexpr uint kFunctionsGiven = 0x1, kMinimiseFunction = 0x08, kMinimiseDecoration = 0x20;
    EXPECT_TRUE(motif[0].toUInt(nullptr, 16) & kFunctionsGiven);
    EXPECT_FALSE(motif[1].toUInt(nullptr, 16) & kMinimiseFunction);
    EXPECT_FALSE(motif[2].toUInt(nullptr, 16) & kMinimiseDecoration);

    // openbox offers one anyway.
    ASSERT_TRUE(minimise(window->winId()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }, 3000));
    QMenu menu;
    delegate.tray().rebuildMenu(&menu);
    QAction* settings = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == "Settings…") settings = a;
    ASSERT_NE(settings, nullptr);
    settings->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wmState(window->winId()) == "Normal"; }, 3000)) << "left minimised";
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 3000));
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(focusedWindow().toULongLong(), window->winId());
}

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
            ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }, 2000)) << "the pop-up did not open";
            key(c.keys);
            key("Return");
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedText(c.key) == c.stored; }, 2000))
            << storedText(c.key).toStdString();
    }

    // Launch at login writes the autostart entry instead.
    openTab(0);
    click(window->general()->findChild<QCheckBox*>("login"));
    EXPECT_TRUE(QFile::exists(home.file(".config/autostart/orvindel.desktop")));

    // The file-name prefix, typed.
    openTab(1);
    auto* prefix = window->saving()->findChild<QLineEdit*>("filePrefix");
    click(prefix);
    tool("xdotool", {"type", "--delay", "20", "a/b:c"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedText("filePrefix") == "a-b-c"; }, 2000));
    EXPECT_EQ(prefix->text(), "a/b:c");
    EXPECT_TRUE(window->saving()->findChild<QLabel*>("example")->text().startsWith("Example: a-b-c "));
}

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
    const auto stored = [&](const Prefs::BoolKey* key) {
        return key ? Prefs::get(*key) : QFile::exists(home.file(".config/autostart/orvindel.desktop"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        openTab(c.tab);
        auto* box = window->tabs()->widget(c.tab)->findChild<QCheckBox*>(c.control);
        ASSERT_NE(box, nullptr);
        const bool before = box->isChecked();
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
            ASSERT_EQ(runOrvindel(QStringList{"defaults", "write"} + QString(c.command).split(' ')).exitCode, 0);
        }
        ASSERT_EQ(stored(c.key), !before);
        ASSERT_TRUE(window->isActiveWindow());
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->isChecked() == !before; }, 3000)) << "shows a stale value";

        // A click sets what the box then shows.
        click(box);
        EXPECT_EQ(box->isChecked(), before);
        EXPECT_TRUE(QTest::qWaitFor([&] { return stored(c.key) == before; }, 2000)) << "stored the opposite";
    }
}

TEST_F(SettingsGui, RecordingANewFullScreenShortcut) {
    openTab(2);
    ShortcutField* full = field(ShortcutAction::fullScreen);
    ASSERT_EQ(full->text(), "Ctrl+Shift+1");

    // While the field records, the old keys reach the field instead of taking a screenshot.
    takeClipboardWithText();
    click(full);
    ASSERT_TRUE(full->isRecording());
    EXPECT_FALSE(HotKeys::isRegistered(1));
    key("ctrl+shift+1");
    QTest::qWait(800);
    EXPECT_FALSE(clipboardHasImage()) << "a screenshot was taken while recording a shortcut";
    EXPECT_FALSE(full->isRecording()) << "its own keys again are accepted";
    EXPECT_TRUE(HotKeys::isRegistered(1));

    click(full);
    ASSERT_TRUE(full->isRecording());
    key("ctrl+alt+9");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !full->isRecording(); }, 2000));
    EXPECT_EQ(full->text(), "Ctrl+Alt+9");
    const QJsonObject stored = QJsonDocument::fromJson(storedText("hotkey.1").toUtf8()).object();
    EXPECT_EQ(stored, (QJsonObject{{"k", 25}, {"m", 0x1800}, {"c", "9"}})) << storedText("hotkey.1").toStdString();

    // The old combination no longer captures; the new one does, without the window in the picture.
    key("ctrl+shift+1");
    QTest::qWait(800);
    EXPECT_FALSE(clipboardHasImage()) << "the old combination still captures";
    key("ctrl+alt+9");
    ASSERT_TRUE(QTest::qWaitFor(clipboardHasImage, 5000)) << "the new combination does not capture";
    const QImage shot = clipboardImage();
    const QPoint middle = window->frameGeometry().center() * dpr();
    ASSERT_TRUE(shot.rect().contains(middle));
    EXPECT_EQ(shot.pixelColor(middle).name(), "#d0d8e0") << "the settings window is in the capture";
}

TEST_F(SettingsGui, KeysWithoutACharacterAreNamedInTheField) {
    const struct {
        const char* typed;  // X key names, as xdotool takes them
        qint64 keyCode;
        const char* shown;
    } cases[] = {
        {"ctrl+Escape", 53, "Ctrl+Esc"},
        {"alt+BackSpace", 51, "Alt+Backspace"},
        {"ctrl+Delete", 117, "Ctrl+Del"},
        {"ctrl+shift+Insert", 114, "Ctrl+Shift+Ins"},
        {"ctrl+KP_End", 83, "Ctrl+Num+1"},  // the keypad's 1 with Num Lock off
        {"alt+KP_Enter", 76, "Alt+Num+Enter"},
        {"ctrl+KP_Multiply", 67, "Ctrl+Num+*"},
    };
    openTab(2);
    ShortcutField* scroll = field(ShortcutAction::scroll);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        click(scroll);
        ASSERT_TRUE(scroll->isRecording());
        key(c.typed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !scroll->isRecording(); }, 2000)) << scroll->text().toStdString();
        EXPECT_EQ(scroll->text(), QString(c.shown));
        ASSERT_TRUE(Shortcut::load(ShortcutAction::scroll));
        EXPECT_EQ(Shortcut::load(ShortcutAction::scroll)->keyCode, c.keyCode);
    }
}

TEST_F(SettingsGui, ClosingWhileRecordingStopsItAndLeavesNoListener) {
    openTab(2);
    ShortcutField* area = field(ShortcutAction::area);
    click(area);
    ASSERT_TRUE(area->isRecording());
    ASSERT_FALSE(HotKeys::isRegistered(2));
    ASSERT_TRUE(closeWindow(window->winId(), [&] { return !window->isVisible(); }));
    EXPECT_FALSE(area->isRecording());
    EXPECT_EQ(area->text(), "Ctrl+Shift+2");
    EXPECT_TRUE(HotKeys::isRegistered(2)) << "the global shortcuts did not come back";

    // Keys typed into another window of the program reach it.
    QLineEdit other;
    other.setWindowTitle("typing here");
    other.resize(300, 40);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 5000));
    tool("xdotool", {"type", "--delay", "20", "ok"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.text() == "ok"; }, 2000)) << other.text().toStdString();
    EXPECT_EQ(area->text(), "Ctrl+Shift+2");
}

TEST_F(SettingsGui, ChosenFolderGetsTheNextAutoSavedCapture) {
    const QString folder = home.file("Chosen Shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    storePref("autoSave", true);
    openTab(1);
    click(window->saving()->findChild<QPushButton*>("chooseScreenshots"));
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = window->findChild<QFileDialog*>("folderPicker")) && dialog->isVisible(); }, 3000));
    QPushButton* use = nullptr;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Use This Folder") use = b;
    ASSERT_NE(use, nullptr) << "no \"Use This Folder\" button";
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    click(name);
    key("ctrl+a");
    // The trailing "/" leaves the completer nothing to offer, so no pop-up covers the buttons.
    tool("xdotool", {"type", "--delay", "10", folder + "/"});
    QTest::qWait(300);
    click(use);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedText("screenshotsPath") == folder; }, 3000))
        << storedText("screenshotsPath").toStdString();
    EXPECT_EQ(SavingPane::shownPath(window->saving()->findChild<QLabel*>("screenshotsPath")), folder);

    key("ctrl+shift+1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(folder).entryList({"*.png"}, QDir::Files).size() == 1; }, 5000))
        << "the capture did not land in the chosen folder";

    // "Default" goes back to the default folder.
    click(window->saving()->findChild<QPushButton*>("defaultScreenshots"));
    EXPECT_EQ(storedText("screenshotsPath"), "");
    EXPECT_EQ(SavingPane::shownPath(window->saving()->findChild<QLabel*>("screenshotsPath")),
              home.file("Pictures/Orvindel"));
}

TEST(SettingsHeldKeys, CombinationHeldByAnotherClientShowsAsFailed) {
    TempHome home;
    const HeldByAnotherClient other("3");
    ASSERT_TRUE(other.connected());
    ASSERT_GT(other.keycode(), 0);
    {
        AppDelegate delegate;
        delegate.start();
        SettingsWindowController* window = showSettings(delegate);
        ASSERT_NE(window, nullptr);
        window->tabs()->setCurrentIndex(2);
        QTest::qWait(100);
        ShortcutsPane* pane = window->shortcuts();
        for (ShortcutAction a : kShortcutActions)
            EXPECT_EQ(pane->warning(a)->isVisible(), a == ShortcutAction::ocr) << int(a);
        window->grab().save(artifactsDir() + QString("/settings-held-shortcut-%1x.png").arg(dpr()));

        // Another combination for that action is free: the mark goes.
        ShortcutField* ocr = nullptr;
        for (ShortcutField* f : pane->fields())
            if (f->action() == ShortcutAction::ocr) ocr = f;
        click(ocr);
        ASSERT_TRUE(ocr->isRecording());
        key("ctrl+alt+3");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ocr->isRecording(); }, 2000));
        EXPECT_EQ(ocr->text(), "Ctrl+Alt+3");
        EXPECT_FALSE(pane->warning(ShortcutAction::ocr)->isVisible());
        EXPECT_TRUE(HotKeys::failedShortcuts().isEmpty());
        window->close();
    }
}

namespace {

// The warnings the program writes on standard error while this object lives.
class Warnings {
public:
    Warnings() {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtWarningMsg && context.category && QByteArray(context.category).startsWith("orvindel."))
                lines().append(text);
        });
    }
    ~Warnings() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }

private:
    QtMessageHandler previous_;
};

}  // namespace

TEST(SettingsHeldKeys, TypingACombinationAnotherProgramHoldsSaysSo) {
    TempHome home;
    const HeldByAnotherClient other("7");
    ASSERT_TRUE(other.connected());
    ASSERT_GT(other.keycode(), 0);
    const Warnings warnings;
    AppDelegate delegate;
    delegate.start();
    SettingsWindowController* window = showSettings(delegate);
    ASSERT_NE(window, nullptr);
    window->tabs()->setCurrentIndex(2);
    QTest::qWait(100);
    ShortcutsPane* pane = window->shortcuts();
    auto* held = pane->findChild<QLabel*>("heldShortcuts");
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(held->isVisible()) << held->text().toStdString();
    ShortcutField* full = pane->fields().first();
    ASSERT_EQ(full->action(), ShortcutAction::fullScreen);

    // The keys reach the field although the other program holds them.
    click(full);
    ASSERT_TRUE(full->isRecording());
    key("ctrl+shift+7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !full->isRecording(); }, 2000)) << "the field never saw the keys";
    EXPECT_EQ(full->text(), "Ctrl+Shift+7");
    EXPECT_TRUE(pane->warning(ShortcutAction::fullScreen)->isVisible());
    EXPECT_TRUE(held->isVisible()) << "the pane does not say that the combination is taken";
    EXPECT_TRUE(held->text().contains("Ctrl+Shift+7")) << held->text().toStdString();
    EXPECT_TRUE(held->text().contains("Capture full screen")) << held->text().toStdString();
    window->grab().save(artifactsDir() + QString("/settings-typed-held-shortcut-%1x.png").arg(dpr()));

    // Standard error says it once, naming the shortcut and the action.
    const QStringList said = Warnings::lines().filter("Ctrl+Shift+7");
    ASSERT_EQ(said.size(), 1) << Warnings::lines().join('\n').toStdString();
    EXPECT_TRUE(said.first().contains("Capture full screen")) << said.first().toStdString();

    // A free combination: the mark and the message go.
    click(full);
    key("ctrl+shift+1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !full->isRecording(); }, 2000));
    EXPECT_FALSE(pane->warning(ShortcutAction::fullScreen)->isVisible());
    EXPECT_FALSE(held->isVisible());
    EXPECT_EQ(Warnings::lines().filter("Ctrl+Shift+7").size(), 1) << "said more than once";
    window->close();
}

TEST_F(SettingsGui, ArtefactSettingsPanes) {
    storePref("imageFormat", "jpeg");
    window->close();
    ASSERT_NE(showSettings(delegate), nullptr);
    const char* names[] = {"general", "saving", "shortcuts", "recording"};
    for (int i = 0; i < 4; ++i) {
        openTab(i);
        window->grab().save(artifactsDir() + QString("/settings-%1-%2x.png").arg(names[i]).arg(dpr()));
    }
}
