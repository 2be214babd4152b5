#pragma once

#include "base/Result.h"

#include <QString>

namespace platform::wayland {

// Wheel turns posted through the desktop portal's RemoteDesktop interface, where the desktop
// grants a pointer (GNOME, KDE Plasma). They reach the program under the pointer, which on
// Wayland stays where the person left it. The session is opened on first use; the desktop may
// ask the person then.
class PortalPointer {
public:
    static PortalPointer& instance();
    Status available();
    Status scrollDown(double points);

private:
    QString session_;
};

}  // namespace platform::wayland
