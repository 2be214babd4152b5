#include "settings/SettingsSession.h"

#include "platform/ScreenGrabber.h"
#include "settings/ShortcutField.h"
#include "settings/ShortcutsPane.h"
#include "support/StoredPrefs.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstring>

namespace {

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

}  // namespace

namespace settingsgui {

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
    return tool("xprop", {"-id", QString::number(id), "WM_STATE"})
        .section("window state:", 1)
        .section('\n', 0, 0)
        .trimmed();
}

// Iconifies the window as its title bar's minimise button does, and waits until it is.
bool minimise(qulonglong id) {
    tool("xdotool", {"windowminimize", QString::number(id)});
    return QTest::qWaitFor([&] { return wmState(id) == "Iconic"; }, 3000);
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

}  // namespace settingsgui

using namespace settingsgui;

void SettingsGui::SetUp() {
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

void SettingsGui::TearDown() {
    window->close();
    setRoot("#30343c");
}

void SettingsGui::openTab(int index) {
    window->tabs()->setCurrentIndex(index);
    QTest::qWait(100);
}

ShortcutField* SettingsGui::field(ShortcutAction a) {
    for (ShortcutField* f : window->shortcuts()->fields())
        if (f->action() == a) return f;
    return nullptr;
}
