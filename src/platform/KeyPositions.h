#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// A physical key as the shortcut store numbers it (18 is the key labelled 1 on a US keyboard),
// with the character it gives on the current layout when no modifier is held (empty for keys
// that give none, such as F5).
struct PhysicalKey {
    uint32_t keyCode = 0;
    QString text;
};

// The key behind a key event's native scan code (QKeyEvent::nativeScanCode()); none where the
// display server is not X11 or the key has no place in the stored numbering.
std::optional<PhysicalKey> physicalKey(uint32_t nativeScanCode);

}  // namespace platform
