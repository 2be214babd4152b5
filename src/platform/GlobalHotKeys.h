#pragma once

#include "base/Result.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace platform {

// System-wide key combinations. Key codes use the program's stored numbering (18 is the key
// labelled 1 on a US keyboard, 122 is F1 …), modifiers the stored mask (control 0x1000,
// option/Alt 0x800, shift 0x200, command/Super 0x100); the backend maps both to the physical keys
// whatever the keyboard layout.
class GlobalHotKeys {
public:
    virtual ~GlobalHotKeys() = default;
    // Takes the combination for `id`. Fails (with the system's code in the text) when another
    // program holds it or the key does not exist on this keyboard.
    virtual Status grab(uint32_t id, uint32_t keyCode, uint32_t modifiers) = 0;
    virtual void release(uint32_t id) = 0;
    // Called on the GUI thread when a grabbed combination is pressed.
    std::function<void(uint32_t id)> onPressed;
    // Called on the GUI thread when the system turns down, after grab() took it, a combination it
    // binds only later (a Wayland desktop binds them all at once, and may ask the person first).
    // The combination is then no longer held.
    std::function<void(uint32_t id, const QString& why)> onRefused;
};

GlobalHotKeys& globalHotKeys();

// Where this session has no global shortcuts at all (Wayland without a shortcuts service): how to
// bind the verbs in the desktop's keyboard settings instead; empty elsewhere.
QString globalHotKeysHint();

}  // namespace platform
