#pragma once

#include "base/Result.h"

namespace platform {

// Whether a display can be opened at all, checked before Qt is started on it (Qt would abort).
Status displayReachable();

}  // namespace platform

namespace platform {

// Whether a compositing manager runs (translucent windows show as translucent).
bool compositingActive();

}  // namespace platform

namespace platform {

// Asks the window manager to show a top-level window on every virtual desktop (sticky), before
// or after it is mapped. Does nothing off X11 or for a window that is not yet created.
void showOnAllDesktops(quintptr windowId);

}  // namespace platform
