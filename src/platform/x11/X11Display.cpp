#include "platform/Display.h"
#include "platform/x11/XcbHandles.h"

#include <QByteArray>

namespace platform {

Status displayReachable() {
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) return Status::failure("No display: DISPLAY is not set (Orvindel needs an X11 session).");
    x11::XcbConnection c(xcb_connect(nullptr, nullptr));
    if (!c || xcb_connection_has_error(c.get()))
        return Status::failure(QString("Cannot open the X display %1.").arg(QString::fromLocal8Bit(display)));
    return Done{};
}

}  // namespace platform
