#pragma once

#include <cstdint>
#include <map>

namespace platform::x11 {

// Tells a real key press from the presses the X server makes up while a key is held. With XKB's
// detectable auto-repeat a held key sends press, press, press … and one release; without it, a
// release and a press with the same timestamp for every repeat. Both forms are recognised, so a
// held shortcut acts once whatever the server's or the toolkit's settings.
class KeyRepeatFilter {
public:
    // True for a press that starts a new keystroke; false for a repeat.
    bool press(uint8_t keycode, uint32_t time);
    void release(uint8_t keycode, uint32_t time);

    // A key counted as held forgets that after this long without an event, so a release that
    // never arrived (a grab broken by the server) cannot swallow the next real press. Longer
    // than any usual repeat delay.
    static constexpr uint32_t kStaleMs = 2000;

private:
    struct Key {
        bool down = false;
        uint32_t lastPress = 0;
        bool released = false;
        uint32_t lastRelease = 0;
    };
    std::map<uint8_t, Key> keys_;
};

}  // namespace platform::x11
