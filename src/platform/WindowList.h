#pragma once

#include <QByteArrayList>
#include <QList>
#include <QRect>

namespace platform {

// Rectangles of other applications' windows in the normal layer on screen (normal windows,
// dialogs, utility and tool windows; not docks, desktops, menus, tooltips or notifications),
// front-most first, in Qt's global coordinates (points, top-left origin), frames included;
// never this process's windows. On Wayland
// only where the compositor tells (sway); elsewhere none.
QList<QRect> onScreenWindowRects();

// Whether this session can tell other windows at all (X11, sway): where it cannot, a click in
// the overlay takes the display, and the overlay does not offer to click a window.
bool windowPickingAvailable();

// Whether a window with these _NET_WM_WINDOW_TYPE values (atom names, in the window's order of
// preference) is such an application window. As window managers do, the first type known here
// decides; a window without a known type is a normal window (or a dialog, when transient).
bool isApplicationWindowType(const QByteArrayList& types);

// Every window type the rule knows, for the backend to look up.
const QByteArrayList& knownWindowTypes();

}  // namespace platform
