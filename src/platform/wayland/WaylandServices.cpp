/*
 * Finds out what the Wayland session offers and decides from it how each feature is served.
 * probeServices collects the facts as plain flags, and planFor turns them into one route per
 * feature, with a translated text where a feature is missing or falls back. The desktop's name
 * matters only for the wording of the shortcut advice, which goes from desktopOf through
 * bindVerbsExample into bindVerbsHint.
 */
#include "platform/wayland/WaylandServices.h"

#include "platform/wayland/WlrScreenGrabber.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace platform::wayland {

// Names it does not know are passed over, not taken as the answer: "Foo:KDE" gives Kde. Case and
// surrounding blanks do not matter, and an empty string gives Other.
WaylandDesktop desktopOf(const QString& currentDesktop) {
    // XDG_CURRENT_DESKTOP lists the desktop first, then those it borrows from ("sway:GNOME").
    for (const QString& name : currentDesktop.split(':', Qt::SkipEmptyParts)) {
        const QString n = name.trimmed().toLower();
        if (n == "sway") return WaylandDesktop::Sway;
        if (n == "gnome" || n == "ubuntu") return WaylandDesktop::Gnome;
        if (n == "kde") return WaylandDesktop::Kde;
    }
    return WaylandDesktop::Other;
}

QString bindVerbsExample(const QString& currentDesktop) {
    switch (desktopOf(currentDesktop)) {
    case WaylandDesktop::Sway:
        return QCoreApplication::translate("WaylandServices",
                                           "in ~/.config/sway/config: bindsym Ctrl+Shift+2 exec orvindel area");
    case WaylandDesktop::Gnome:
        return QCoreApplication::translate("WaylandServices",
                                           "Settings \u2192 Keyboard \u2192 View and Customize Shortcuts \u2192 "
                                           "Custom Shortcuts \u2192 +, command: orvindel area");
    case WaylandDesktop::Kde:
        return QCoreApplication::translate("WaylandServices",
                                           "System Settings \u2192 Shortcuts \u2192 Add New \u2192 Command or "
                                           "Script, command: orvindel area");
    // Leaves the switch for the general wording below; without a default label, compilers can warn
    // when a new desktop has no case here.
    case WaylandDesktop::Other: break;
    }
    return QCoreApplication::translate("WaylandServices",
                                       "a shortcut in your desktop's keyboard settings that runs: orvindel area");
}

// The example is put in for %1 after translation, so a translated text must keep that marker.
QString bindVerbsHint(const QString& currentDesktop) {
    return QCoreApplication::translate(
               "WaylandServices",
               "This desktop gives Orvindel no global shortcuts. Bind the commands in its keyboard settings "
               "instead: orvindel full, area, ocr, record-area, record-screen and scroll. For example, %1. "
               "Settings \u2192 Shortcuts keeps this note.")
        .arg(bindVerbsExample(currentDesktop));
}

// Takes four decisions that do not depend on each other. The stills and recording texts stay empty
// unless their route is None.
WaylandPlan planFor(const WaylandServices& s, bool portalStills, bool portalRecording) {
    WaylandPlan plan;
    // The portal wins when it is asked for or is the only way. Asking for it where it is absent is
    // no error: with portalStills true, screenshotPortal false and screencopy true, the next
    // branch picks Screencopy.
    if (s.screenshotPortal && (portalStills || !s.screencopy)) {
        plan.stills = StillsRoute::ScreenshotPortal;
    } else if (s.screencopy) {
        plan.stills = StillsRoute::Screencopy;
    } else {
        plan.stills = StillsRoute::None;
        plan.stillsMissing = QCoreApplication::translate(
            "WaylandServices",
            "Screen capture needs the compositor's wlroots screen-copy protocol, which this Wayland "
            "session does not offer, and there is no desktop portal (org.freedesktop.portal.Screenshot) "
            "either: install xdg-desktop-portal and your desktop's portal backend.");
    }
    // Frames for movies come from the compositor's copies, or from the portal's screen cast; the
    // portal's one-shot screenshots are far too slow for that.
    if (s.screencastPortal && (portalRecording || !s.screencopy)) {
        // Same precedence as for stills, but judged by the screen-cast flag: a session with only
        // the Screenshot portal gets ScreenshotPortal for stills and None for recording.
        plan.recording = RecordingRoute::ScreenCastPortal;
    } else if (s.screencopy) {
        plan.recording = RecordingRoute::Screencopy;
    } else {
        plan.recording = RecordingRoute::None;
        plan.recordingMissing = QCoreApplication::translate(
            "WaylandServices",
            "Recording the screen needs the desktop portal's ScreenCast interface "
            "(org.freedesktop.portal.ScreenCast) or a compositor with the wlroots screen-copy "
            "protocol; this Wayland session offers neither.");
    }
    if (s.globalShortcutsPortal) {
        plan.shortcuts = ShortcutsRoute::Portal;
    } else {
        plan.shortcuts = ShortcutsRoute::DesktopSettings;
        // Read from the environment, not from the arguments, so the same services can yield a
        // different note on another desktop.
        plan.shortcutsNote = bindVerbsHint(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    }
    if (s.remoteDesktopPortal) {
        plan.scrolling = ScrollRoute::RemoteDesktop;
    } else {
        // Still a working route, which is why the text is a note and not an error.
        plan.scrolling = ScrollRoute::Manual;
        plan.scrollingNote =
            QCoreApplication::translate("WaylandServices",
                                        "Automatic scrolling is not available in this Wayland session: scroll the page "
                                        "yourself, Orvindel stitches what it sees.");
    }
    return plan;
}

// Asks for the interface's version property as a cheap test of presence: an interface that the
// portal does not implement brings an error reply. The number itself is not looked at, so any
// version counts.
bool portalHas(const QString& interface) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                    "org.freedesktop.DBus.Properties", "Get");
    m << interface << QString("version");
    // The portal starts on demand; its first answer can take a moment.
    const QDBusMessage reply = bus.call(m, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// The portal questions go out one after another, each with its own time limit: a portal that
// accepts calls but stays silent can hold this up for 4 × 5 = 20 seconds. Without a session bus
// they return false at once.
WaylandServices probeServices() {
    WaylandServices s;
    s.screencopy = bool(WlrScreenGrabber().available());
    s.screenshotPortal = portalHas("org.freedesktop.portal.Screenshot");
    s.screencastPortal = portalHas("org.freedesktop.portal.ScreenCast");
    s.globalShortcutsPortal = portalHas("org.freedesktop.portal.GlobalShortcuts");
    s.remoteDesktopPortal = portalHas("org.freedesktop.portal.RemoteDesktop");
    return s;
}

}  // namespace platform::wayland
