#include "platform/KeyPositions.h"
#include "platform/x11/X11KeyNames.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace platform {
namespace {

struct KeymapUnref {
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};
struct StateUnref {
    void operator()(xkb_state* s) const { xkb_state_unref(s); }
};
struct ContextUnref {
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
};

}  // namespace

// The keymap is read afresh for every key: this runs once per key typed into a shortcut field,
// and a layout switched since the last press is then already taken into account.
std::optional<PhysicalKey> physicalKey(uint32_t nativeScanCode) {
    if (QGuiApplication::platformName() != "xcb" || nativeScanCode == 0) return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* conn = x11 ? x11->connection() : nullptr;
    if (!conn) return std::nullopt;
    if (!xkb_x11_setup_xkb_extension(conn, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return std::nullopt;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(conn);
    if (device < 0) return std::nullopt;
    std::unique_ptr<xkb_context, ContextUnref> ctx(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!ctx) return std::nullopt;
    std::unique_ptr<xkb_keymap, KeymapUnref> keymap(
        xkb_x11_keymap_new_from_device(ctx.get(), conn, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return std::nullopt;
    const std::optional<uint32_t> code = x11::storedKeyCode(xkb_keymap_key_get_name(keymap.get(), nativeScanCode));
    if (!code) return std::nullopt;

    PhysicalKey key{*code, {}};
    std::unique_ptr<xkb_state, StateUnref> state(xkb_x11_state_new_from_device(keymap.get(), conn, device));
    if (state) {
        // The active layout, with no modifier held.
        const xkb_layout_index_t layout = xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE);
        xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, layout);
        char utf8[16] = {};
        xkb_state_key_get_utf8(state.get(), nativeScanCode, utf8, sizeof utf8);
        const QString text = QString::fromUtf8(utf8);
        // Return, Tab, Escape and Backspace give control characters: no text for those.
        if (!text.isEmpty() && text.at(0).isPrint()) key.text = text;
    }
    return key;
}

}  // namespace platform
