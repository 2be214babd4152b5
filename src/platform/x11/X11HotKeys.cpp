/*
 * Holds global hotkeys as passive key grabs on the root window and reports their presses through
 * onPressed. grab() translates a stored key and its modifiers into a keycode and an X mask and
 * records them in grabs_ by identifier; release() undoes that. Events arrive on Qt's own X
 * connection, where nativeEventFilter() compares them with grabs_ and lets repeats_ sort out
 * auto-repeat.
 */
#include "platform/x11/X11HotKeys.h"

#include "platform/x11/XcbHandles.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace platform::x11 {
namespace {

// Alt, Num Lock and Super are taken to sit on Mod1, Mod2 and Mod4, the usual X layout.
constexpr uint16_t kShift = XCB_MOD_MASK_SHIFT, kLock = XCB_MOD_MASK_LOCK, kControl = XCB_MOD_MASK_CONTROL,
                   kAlt = XCB_MOD_MASK_1, kNumLock = XCB_MOD_MASK_2, kSuper = XCB_MOD_MASK_4;
// A passive grab matches the modifier state exactly, so each combination is grabbed with and
// without Caps Lock and Num Lock. The cookie array in grab() has one place for each entry.
constexpr uint16_t kLockVariants[] = {0, kLock, kNumLock, kLock | kNumLock};

// Translates bit by bit and drops other bits: 0x1200 becomes Control and Shift, mask 5.
uint16_t xModifiers(uint32_t stored) {
    uint16_t m = 0;
    if (stored & 0x1000) m |= kControl;
    if (stored & 0x0800) m |= kAlt;
    if (stored & 0x0200) m |= kShift;
    if (stored & 0x0100) m |= kSuper;
    return m;
}

}  // namespace

// The connection is borrowed from Qt, so the destructor leaves it open. The keymap serves only to
// find keycodes by key name.
X11HotKeys::X11HotKeys() {
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        conn_ = x11->connection();
    if (conn_) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        ctx_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (ctx_ &&
            xkb_x11_setup_xkb_extension(conn_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                        XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
            const int32_t device = xkb_x11_get_core_keyboard_device_id(conn_);
            if (device >= 0) keymap_ = xkb_x11_keymap_new_from_device(ctx_, conn_, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
        }
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (ctx_) xkb_context_unref(ctx_);
}

// Returns 0 for a key that cannot be grabbed. X keycodes start at 8, so 0 is free for this, and
// the core protocol has no room for codes above 255.
xcb_keycode_t X11HotKeys::keycodeFor(uint32_t keyCode) {
    const char* name = xkbKeyName(keyCode);
    if (!name || !keymap_) return 0;
    const xkb_keycode_t kc = xkb_keymap_key_by_name(keymap_, name);
    return kc == XKB_KEYCODE_INVALID || kc > 255 ? 0 : xcb_keycode_t(kc);
}

// The identifier's old grab goes first, so it cannot collide with itself; if the new one fails,
// the identifier is left with none.
Status X11HotKeys::grab(uint32_t id, uint32_t keyCode, uint32_t modifiers) {
    release(id);
    if (!conn_) return Status::failure("no X connection");
    const xcb_keycode_t kc = keycodeFor(keyCode);
    if (!kc) return Status::failure(QString("key code %1 has no key on this keyboard").arg(keyCode));
    const uint16_t mods = xModifiers(modifiers);
    // The server lets one client grab a combination twice, so a second identifier on the same
    // keys would silently take over the first one's presses.
    for (const auto& [other, g] : grabs_)
        if (g.keycode == kc && g.mods == mods) return Status::failure(QString("taken by hotkey %1").arg(other));

    // All four requests are queued before the first is checked, which spares waiting for each in
    // turn.
    xcb_void_cookie_t cookies[4];
    for (int i = 0; i < 4; ++i)
        cookies[i] = xcb_grab_key_checked(conn_, 1, root_, mods | kLockVariants[i], kc, XCB_GRAB_MODE_ASYNC,
                                          XCB_GRAB_MODE_ASYNC);
    int failure = 0;
    // Keeps the first error but checks the remaining cookies too, so that their errors are
    // collected as well.
    for (xcb_void_cookie_t c : cookies) {
        XcbPtr<xcb_generic_error_t> err(xcb_request_check(conn_, c));
        if (err && !failure) failure = err->error_code;
    }
    if (failure) {
        // Another client holds (part of) the combination: take nothing of it.
        for (uint16_t v : kLockVariants) xcb_ungrab_key(conn_, kc, root_, mods | v);
        xcb_flush(conn_);
        return Status::failure(failure == XCB_ACCESS ? QString("another program holds it")
                                                     : QString("X error %1").arg(failure));
    }
    grabs_[id] = Grab{kc, mods};
    return Done{};
}

void X11HotKeys::release(uint32_t id) {
    auto it = grabs_.find(id);
    if (it == grabs_.end()) return;
    // No two identifiers hold the same combination (grab refuses it), so this frees nothing that
    // another one relies on.
    for (uint16_t v : kLockVariants) xcb_ungrab_key(conn_, it->second.keycode, root_, it->second.mods | v);
    xcb_flush(conn_);
    grabs_.erase(it);
}

// Returning true keeps the event from Qt, returning false passes it on.
bool X11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || grabs_.empty()) return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    // The top bit only marks events made by another client's SendEvent.
    const uint8_t type = ev->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
    // Press and release events share one layout.
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
    // Compares the key without its modifiers, because repeats_ must also see strokes whose
    // modifiers have changed.
    const bool grabbedKey = std::any_of(grabs_.begin(), grabs_.end(),
                                        [&](const auto& entry) { return entry.second.keycode == key->detail; });
    if (!grabbedKey) return false;
    if (type == XCB_KEY_RELEASE) {
        // Modifiers may already be up when the key is released: the key alone ends the stroke.
        repeats_.release(key->detail, key->time);
        return false;
    }
    // Recorded before the modifiers are compared: a key already held when Control is added counts
    // as a repeat and does not fire.
    const bool fresh = repeats_.press(key->detail, key->time);
    // Drops lock and button bits, so Control with Num Lock, 0x14, becomes 0x04 and equals the
    // stored mask.
    const uint16_t state = key->state & (kShift | kControl | kAlt | kSuper);
    for (const auto& [id, g] : grabs_) {
        if (g.keycode == key->detail && g.mods == state) {
            // Repeats are swallowed as well, just without a call. Returning at once means the loop
            // does not continue over grabs_ after the callback.
            if (fresh && onPressed) onPressed(id);
            return true;
        }
    }
    return false;
}

}  // namespace platform::x11
