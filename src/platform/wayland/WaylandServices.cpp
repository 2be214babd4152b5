/*
 * Finds out what the Wayland session offers and chooses a route for each feature from it.
 * probeServices() asks the compositor and the session bus and fills a plain struct. planFor()
 * turns that struct and two preferences into a plan without asking anything itself, so it can be
 * run again with other preferences on the same probe. Where a feature has no automatic route, the
 * plan carries a text for the person instead.
 */
#include "platform/wayland/WaylandServices.h"

#include "platform/wayland/WlrScreenGrabber.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace platform::wayland {

// Also serves as the plan's shortcut note. The commands named here are typed by the person as they
// stand, so they must match what the program accepts.
QString bindVerbsHint() {
    return QCoreApplication::translate(
        "WaylandServices",
        "Global shortcuts are not available in this Wayland session. Bind the commands in your desktop's "
        "keyboard settings instead: `orvindel full`, `orvindel area`, `orvindel ocr`, `orvindel record-area`, "
        "`orvindel record-screen` and `orvindel scroll` (see the README's Wayland section).");
}

// Fills each route independently of the others, so a missing service affects its own feature
// alone.
WaylandPlan planFor(const WaylandServices& s, bool portalStills, bool portalRecording) {
    WaylandPlan plan;
    // The preference counts just when the portal is there. With both services present,
    // portalStills decides; with one of them, that one is used whatever was preferred.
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
    // A missing portal is no failure here: shortcuts fall back to the desktop's settings, and
    // scrolling below falls back to the person, each with a note.
    if (s.globalShortcutsPortal) {
        plan.shortcuts = ShortcutsRoute::Portal;
    } else {
        plan.shortcuts = ShortcutsRoute::DesktopSettings;
        plan.shortcutsNote = bindVerbsHint();
    }
    if (s.remoteDesktopPortal) {
        plan.scrolling = ScrollRoute::RemoteDesktop;
    } else {
        plan.scrolling = ScrollRoute::Manual;
        plan.scrollingNote =
            QCoreApplication::translate("WaylandServices",
                                        "Automatic scrolling is not available in this Wayland session: scroll the page "
                                        "yourself, Orvindel stitches what it sees.");
    }
    return plan;
}

// Tells whether the portal answers for an interface by reading its `version` property. The number
// itself is not looked at: an interface the portal lacks gives an error reply, and so does a bus
// without a portal.
bool portalHas(const QString& interface) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus there is no one to ask, so the answer is no straight away.
    if (!bus.isConnected()) return false;
    QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                    "org.freedesktop.DBus.Properties", "Get");
    m << interface << QString("version");
    // The portal starts on demand; its first answer can take a moment.
    const QDBusMessage reply = bus.call(m, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Asks afresh on each call and keeps nothing. The four portal questions go out one after another,
// each blocking for up to 5 seconds, so a portal that hangs can hold the caller for 20.
WaylandServices probeServices() {
    WaylandServices s;
    // A temporary grabber is made just for this question and is gone at the end of the line.
    s.screencopy = bool(WlrScreenGrabber().available());
    s.screenshotPortal = portalHas("org.freedesktop.portal.Screenshot");
    s.screencastPortal = portalHas("org.freedesktop.portal.ScreenCast");
    s.globalShortcutsPortal = portalHas("org.freedesktop.portal.GlobalShortcuts");
    s.remoteDesktopPortal = portalHas("org.freedesktop.portal.RemoteDesktop");
    return s;
}

}  // namespace platform::wayland
