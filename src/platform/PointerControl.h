#pragma once

#include "base/Result.h"

#include <QPoint>

namespace platform {

// Synthetic pointer input, as if the person moved the mouse or turned the wheel.
namespace PointerControl {

// Whether wheel events can be posted here; the error says why not.
Status available();
// Turns the wheel under the pointer to scroll the content down by about `points` (X wheel
// events come in notches; one notch scrolls about 50 points in common programs).
Status scrollDown(double points);

}  // namespace PointerControl
}  // namespace platform
