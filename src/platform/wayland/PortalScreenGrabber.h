#pragma once

#include "platform/ScreenGrabber.h"

namespace platform::wayland {

// Stills through the desktop portal's Screenshot interface, where the compositor offers no screen
// copy of its own (GNOME, KDE Plasma). Non-interactive: the desktop may ask the person once
// whether Orvindel may take screenshots (a desktop notice says so when the answer takes a moment);
// a refusal comes back as the error. The portal's picture is of the whole desktop; our own windows
// are hidden while it is taken.
class PortalScreenGrabber final : public ScreenGrabber {
public:
    Status prepare() override { return Done{}; }
    QRect nativeGeometry(const QScreen* screen) override;
    Result<QImage> grab(const QRect& nativeRect) override;

    // The whole desktop as the portal gives it; the error says why not (refused, no portal, no
    // answer within askSeconds(): the request is then closed, and its dialog with it).
    static Result<QImage> takeScreenshot();
    static int askSeconds();
};

}  // namespace platform::wayland
