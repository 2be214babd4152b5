#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

class QWindow;

namespace platform {

// What a helper window does with input.
enum class HelperRole {
    Passive,    // nothing: clicks go through it and it is never focused (toasts, frames)
    Clickable,  // takes clicks but leaves the keyboard focus where it was (preview tiles)
    Keyboard,   // takes clicks and the keyboard focus while it is up (the scrolling-capture panel)
};

// The program's helper windows (toasts, preview tiles, the recording frame, the scrolling border
// and panel) float above the user's windows where the program puts them, outside the window
// manager's layout: they never become tiles, never push, move or resize other windows, and
// (except a Keyboard one) never keep the focus.
class HelperWindows {
public:
    virtual ~HelperWindows() = default;
    // Whether helper windows of `role` stand where they are asked to (false where the compositor
    // places them itself and offers no way around it).
    virtual bool placesWindows(HelperRole role) const = 0;
    // Once, before `window` is first shown, at `global` (Qt's global points). Later changes of
    // the window's geometry move it there too.
    virtual void prepare(QWindow* window, HelperRole role, const QRect& global) = 0;
    // Where `window` is on screen (global points) when that is known for certain; a grab of a
    // region it stays out of need not hide it.
    virtual std::optional<QRect> placedAt(const QWindow* window) const = 0;
    // Whether keys a helper window needs while it is up (Escape, Return) reach it through its
    // keyboard focus (a Keyboard window) rather than as global keys. On Wayland a program cannot
    // grab keys, and a desktop's global shortcuts are no place for Escape.
    virtual bool keysThroughFocus() const { return true; }
    // Whether Passive windows are drawn by this service (as surfaces of its own) instead of being
    // shown by Qt: the caller then hands over their picture.
    virtual bool drawsPassive() const { return false; }
    // Shows `picture` (premultiplied ARGB with its device pixel ratio) at `global` until
    // hidePassive(owner); a second call for the same owner replaces it.
    virtual void showPassive(const void* owner, const QImage& picture, const QRect& global) {
        (void)owner, (void)picture, (void)global;
    }
    virtual void hidePassive(const void* owner) { (void)owner; }
    // For the moment of a grab of `area` (everything when none), the passive pictures in it are
    // taken off the screen (`off`) and put back.
    virtual void setPassiveOff(const std::optional<QRect>& area, bool off) { (void)area, (void)off; }
    // Why helper windows cannot be placed here, for whoever must do without one (empty where
    // they can).
    virtual QString placementMissing() const { return {}; }
};

// The helper-window service of this session.
HelperWindows& helperWindows();

}  // namespace platform
