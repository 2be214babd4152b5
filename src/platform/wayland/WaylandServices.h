#pragma once

#include <QString>

namespace platform::wayland {

// What the compositor and the desktop portal of this session offer.
struct WaylandServices {
    bool screencopy = false;             // wlroots screen copy on the Wayland connection
    bool screenshotPortal = false;       // org.freedesktop.portal.Screenshot
    bool screencastPortal = false;       // org.freedesktop.portal.ScreenCast
    bool globalShortcutsPortal = false;  // org.freedesktop.portal.GlobalShortcuts
    bool remoteDesktopPortal = false;    // org.freedesktop.portal.RemoteDesktop
};

enum class StillsRoute { Screencopy, ScreenshotPortal, None };
enum class RecordingRoute { Screencopy, ScreenCastPortal, None };
enum class ShortcutsRoute { Portal, DesktopSettings };
enum class ScrollRoute { RemoteDesktop, Manual };

// How each feature is served with what there is, and in words what is missing where a feature
// falls back.
struct WaylandPlan {
    StillsRoute stills = StillsRoute::None;
    QString stillsMissing;
    RecordingRoute recording = RecordingRoute::None;
    QString recordingMissing;
    ShortcutsRoute shortcuts = ShortcutsRoute::DesktopSettings;
    QString shortcutsNote;
    ScrollRoute scrolling = ScrollRoute::Manual;
    QString scrollingNote;
};

// `portalStills`, `portalRecording`: through the portal even where the compositor has its own
// screen copy (ORV_WAYLAND_STILLS=portal, ORV_WAYLAND_RECORDING=portal).
WaylandPlan planFor(const WaylandServices& services, bool portalStills = false, bool portalRecording = false);

// Asks the compositor (a connection of its own) and the session bus; a portal that does not
// answer within a moment counts as missing.
WaylandServices probeServices();

// Whether the desktop portal answers for `interface` (within a few seconds).
bool portalHas(const QString& interface);

enum class WaylandDesktop { Sway, Gnome, Kde, Other };
// The desktop named first in `currentDesktop` (XDG_CURRENT_DESKTOP) that we know.
WaylandDesktop desktopOf(const QString& currentDesktop);

// Where the desktop offers no global shortcuts: how to bind the verbs instead, with an example
// for the desktop `currentDesktop` names (its config line, or where in its settings).
QString bindVerbsHint(const QString& currentDesktop);
QString bindVerbsExample(const QString& currentDesktop);

}  // namespace platform::wayland
