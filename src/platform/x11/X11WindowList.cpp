#include "platform/WindowList.h"

namespace platform {

// Placeholder until the overlay lands.
QList<QRect> onScreenWindowRects() { return {}; }

}  // namespace platform
