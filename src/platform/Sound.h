#pragma once

namespace platform {

// Event sounds of the desktop's sound theme.
class Sound {
public:
    virtual ~Sound() = default;
    // Starts the capture sound and returns at once; never blocks, also without a sound server.
    virtual void playCaptureSound() = 0;
    // While set, sounds are not played: a recording of the system's sound would otherwise carry
    // our own shutter sound (the sound server cannot leave one program out of its monitor).
    void setSuppressed(bool suppressed) { suppressed_ = suppressed; }
    bool suppressed() const { return suppressed_; }

private:
    bool suppressed_ = false;
};

Sound& sound();

}  // namespace platform
