#pragma once

namespace platform {

// Event sounds of the desktop's sound theme.
class Sound {
public:
    virtual ~Sound() = default;
    // Starts the capture sound and returns at once; never blocks, also without a sound server.
    virtual void playCaptureSound() = 0;
};

Sound& sound();

}  // namespace platform
