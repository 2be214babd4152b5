#pragma once

#include <functional>

namespace platform {

// Qt ends the program at once, without exit handlers, when its connection to the Wayland
// compositor breaks (the compositor died or was restarted). A handler set here runs just before
// that, on whichever thread noticed, and may take a moment to finish what must not be lost: the
// program ends when it returns. It runs once; a second thread that notices waits for it.
// One handler at a time, set by `owner`; clearing with another owner leaves it.
void setDisplayLossHandler(const void* owner, std::function<void()> handler);
void clearDisplayLossHandler(const void* owner);

}  // namespace platform
