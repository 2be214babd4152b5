#pragma once

#include "support/XSession.h"

#include <xcb/xcb.h>

#include <cstdlib>

// Another X client holding Ctrl+Shift plus the key labelled `keyLabel` on the root window (with
// every Caps Lock / Num Lock variant), as a program that took the combination first does. The
// grab goes with the connection when this object goes. Tests that use it link xcb.
class HeldByAnotherClient {
public:
    explicit HeldByAnotherClient(const QString& keyLabel) : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        const QString awk = QString("xmodmap -pke | awk '$4 == \"%1\" {print $2; exit}'").arg(keyLabel);
        key_ = xcb_keycode_t(xsession::run("sh", {"-c", awk}).out.trimmed().toInt());
        if (key_ == 0) return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        for (int lock : {0, int(XCB_MOD_MASK_LOCK), int(XCB_MOD_MASK_2), int(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2)})
            xcb_grab_key(c_, 1, root, uint16_t(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | lock), key_,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // A round trip: the grabs are in place before anyone else asks for the keys.
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    ~HeldByAnotherClient() { xcb_disconnect(c_); }
    HeldByAnotherClient(const HeldByAnotherClient&) = delete;
    HeldByAnotherClient& operator=(const HeldByAnotherClient&) = delete;

    bool connected() const { return !xcb_connection_has_error(c_); }
    xcb_keycode_t keycode() const { return key_; }

private:
    xcb_connection_t* c_;
    xcb_keycode_t key_ = 0;
};
