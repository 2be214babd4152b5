#include "platform/Display.h"
#include "platform/x11/XcbHandles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>

namespace platform {

Status displayReachable() {
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return Status::failure(QCoreApplication::translate(
            "X11Display", "No display: DISPLAY is not set (Orvindel needs an X11 session)."));
    x11::XcbConnection c(xcb_connect(nullptr, nullptr));
    if (!c || xcb_connection_has_error(c.get()))
        return Status::failure(QCoreApplication::translate("X11Display", "Cannot open the X display %1.")
                                   .arg(QString::fromLocal8Bit(display)));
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

namespace platform {

void showOnAllDesktops(quintptr windowId) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !windowId) return;
    auto atom = [c](const char* name) {
        x11::XcbPtr<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Before the window is mapped the manager reads the property when it takes the window on;
    // once mapped it only listens to requests.
    const uint32_t all = 0xFFFFFFFFu;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(windowId), atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL,
                        32, 1, &all);
    // The two requests a pager sends for a mapped window (EWMH): the desktop 0xFFFFFFFF means all
    // of them, and the sticky state keeps it there when the desktop is switched.
    auto send = [&](xcb_atom_t type, uint32_t d0, uint32_t d1) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = xcb_window_t(windowId);
        ev.type = type;
        ev.data.data32[0] = d0;
        ev.data.data32[1] = d1;
        ev.data.data32[2] = 0;
        ev.data.data32[3] = 1;  // from an application
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
    };
    send(atom("_NET_WM_DESKTOP"), 0xFFFFFFFFu, 1);
    send(atom("_NET_WM_STATE"), 1 /* add */, atom("_NET_WM_STATE_STICKY"));
    xcb_flush(c);
}

}  // namespace platform
