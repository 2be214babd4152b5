#pragma once

#include <QList>
#include <QRect>

namespace platform {

// Rectangles of other applications' normal windows on screen, front-most first, in Qt's global
// coordinates (points, top-left origin), frames included; never this process's windows.
QList<QRect> onScreenWindowRects();

}  // namespace platform
