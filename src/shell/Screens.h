#pragma once

#include <QString>

class QScreen;

namespace Screens {

// The first screen, in Qt's screen order, whose geometry contains the pointer; otherwise the
// primary screen, otherwise the first screen; null only when there is no screen at all.
QScreen* underMouse();

// A stable number for the display (its index in the screen list), or -1.
int displayID(const QScreen* screen);

}  // namespace Screens
