#pragma once

#include <QPointer>
#include <QRect>
#include <QWindow>

#include <optional>
#include <vector>

namespace platform::wayland {

// Our own visible windows, hidden while the compositor takes a picture of the screen (it draws
// them, and there is no way to ask it to leave them out) and shown again when this goes. A window
// known to stand outside `area` (global points) stays: it is not in the picture of that area.
// Does nothing off the GUI thread.
class OwnWindowsHidden {
public:
    explicit OwnWindowsHidden(const std::optional<QRect>& area = std::nullopt);
    ~OwnWindowsHidden();
    OwnWindowsHidden(const OwnWindowsHidden&) = delete;
    OwnWindowsHidden& operator=(const OwnWindowsHidden&) = delete;

private:
    std::vector<QPointer<QWindow>> hidden_;
    bool passiveOff_ = false;
};

}  // namespace platform::wayland
