#pragma once

#include "platform/HelperWindows.h"

#include <QWindow>

namespace platform::x11 {

// On X11 the window flags do it all (the window manager is bypassed): a window stands where Qt
// puts it. Also serves where there is no display (offscreen tests).
class X11HelperWindows final : public HelperWindows {
public:
    bool placesWindows(HelperRole) const override { return true; }
    void prepare(QWindow* window, HelperRole, const QRect& global) override {
        if (window) window->setGeometry(global);
    }
    bool keysThroughFocus() const override { return false; }
    std::optional<QRect> placedAt(const QWindow* window) const override {
        if (!window) return std::nullopt;
        return window->geometry();
    }
};

}  // namespace platform::x11
