#include "platform/x11/KeyRepeatFilter.h"

namespace platform::x11 {

bool KeyRepeatFilter::press(uint8_t keycode, uint32_t time) {
    Key& k = keys_[keycode];
    // X timestamps are milliseconds that wrap around; unsigned differences stay right across it.
    const bool heldDown = k.down && uint32_t(time - k.lastPress) < kStaleMs;
    const bool pairedWithRelease = k.released && k.lastRelease == time;
    k.down = true;
    k.lastPress = time;
    k.released = false;
    return !heldDown && !pairedWithRelease;
}

void KeyRepeatFilter::release(uint8_t keycode, uint32_t time) {
    Key& k = keys_[keycode];
    k.down = false;
    k.released = true;
    k.lastRelease = time;
}

}  // namespace platform::x11
