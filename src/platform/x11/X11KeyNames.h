#pragma once

#include <cstdint>
#include <optional>

namespace platform::x11 {

// The stored key code of the physical key with this XKB name ("AE01" gives 18), if it has one.
std::optional<uint32_t> storedKeyCode(const char* xkbName);

}  // namespace platform::x11
