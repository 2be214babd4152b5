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

namespace platform {

bool compositingActive() {
    x11::XcbConnection c(xcb_connect(nullptr, nullptr));
    if (!c || xcb_connection_has_error(c.get())) return false;
    const char name[] = "_NET_WM_CM_S0";
    x11::XcbPtr<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c.get(), xcb_intern_atom(c.get(), 1, sizeof(name) - 1, name), nullptr));
    if (!atom || !atom->atom) return false;
    x11::XcbPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c.get(), xcb_get_selection_owner(c.get(), atom->atom), nullptr));
    return owner && owner->owner != XCB_NONE;
}

}  // namespace platform
