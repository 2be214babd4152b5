#pragma once

#include <QRect>
#include <QString>

class QWidget;

// The program's small windows that float above the user's (toasts, preview tiles, frames,
// panels): shown where the program puts them, outside the window manager's layout, never pushing
// the user's windows aside (see platform::HelperWindows). A shown one follows its geometry.
namespace HelperWindow {

enum class Role {
    Passive,    // no input: clicks go through, never focused (toasts, frames)
    Clickable,  // takes clicks, leaves the keyboard focus where it was (tiles)
    Keyboard,   // takes clicks and the keyboard focus while it is up (a panel with keys)
};

// Shows the top-level `widget` at `global` (Qt's global points) as a helper window of `role`.
void show(QWidget* widget, Role role, const QRect& global);
// Whether helper windows of `role` stand where they are put in this session (not on GNOME, say).
bool placesWindows(Role role);
// Whether keys a helper window needs (Escape, Return) come through its keyboard focus, as a
// Keyboard window, rather than as global keys (Wayland).
bool keysThroughFocus();
// Why they cannot, in words for the person (empty where they can).
QString placementMissing();

}  // namespace HelperWindow
