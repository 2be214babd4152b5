#pragma once

#include <functional>

namespace platform {

// Qt ends the program at once when its connection to the display breaks (the Wayland compositor
// or the X server died or was restarted): without exit handlers on Wayland, through exit() on
// X11, which destroys the program's static objects under any thread still running. A handler set
// here runs just before that, on whichever thread noticed, and may take a moment to finish what
// must not be lost and to stop the threads: the program ends when it returns. It runs once; a second thread that notices waits for it.
// One handler at a time, set by `owner`; clearing with another owner leaves it.
void setDisplayLossHandler(const void* owner, std::function<void()> handler);
void clearDisplayLossHandler(const void* owner);

}  // namespace platform
