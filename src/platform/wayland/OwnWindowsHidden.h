#pragma once

#include <QPointer>
#include <QWindow>

#include <vector>

namespace platform::wayland {

// Our own visible windows, hidden while the compositor takes a picture of the screen (it draws
// them, and there is no way to ask it to leave them out) and shown again when this goes. Does
// nothing off the GUI thread.
class OwnWindowsHidden {
public:
    OwnWindowsHidden();
    ~OwnWindowsHidden();
    OwnWindowsHidden(const OwnWindowsHidden&) = delete;
    OwnWindowsHidden& operator=(const OwnWindowsHidden&) = delete;

private:
    std::vector<QPointer<QWindow>> hidden_;
};

}  // namespace platform::wayland
