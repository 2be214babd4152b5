#pragma once

#include "platform/GlobalHotKeys.h"
#include "platform/x11/KeyRepeatFilter.h"

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <map>
#include <vector>

struct xkb_context;
struct xkb_keymap;

namespace platform::x11 {

// Passive grabs on the root window through Qt's own X connection, so that presses arrive in the
// GUI thread's event loop. Every combination is also grabbed with Caps Lock and Num Lock, which
// would otherwise make it miss. Holding a combination acts once: the presses the server repeats
// while a key is held are swallowed.
class X11HotKeys final : public GlobalHotKeys, public QAbstractNativeEventFilter {
public:
    X11HotKeys();
    ~X11HotKeys() override;

    Status grab(uint32_t id, uint32_t keyCode, uint32_t modifiers) override;
    void release(uint32_t id) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        xcb_keycode_t keycode = 0;
        uint16_t mods = 0;
    };
    xcb_keycode_t keycodeFor(uint32_t keyCode);

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    xkb_context* ctx_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    std::map<uint32_t, Grab> grabs_;
    KeyRepeatFilter repeats_;
};

// The XKB name of the physical key for a stored key code ("AE01" for 18), or null.
const char* xkbKeyName(uint32_t keyCode);

}  // namespace platform::x11
