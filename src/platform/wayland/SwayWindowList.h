#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QList>
#include <QRect>

namespace platform::wayland {

// Rectangles of other programs' windows on screen as sway tells them over its IPC socket
// ($SWAYSOCK), front-most first, in the layout's logical points (Qt's global coordinates on
// Wayland), borders included; never this process's windows. Wayland itself publishes no window
// geometry, so elsewhere there is none.
QList<QRect> swayWindowRects();

// Whether sway's IPC socket is named in this session, so that there are windows to tell.
bool swayWindowListAvailable();

// The same from a get_tree answer, for the windows of processes other than `ownPid`.
QList<QRect> windowRectsFromTree(const QByteArray& treeJson, qint64 ownPid);

}  // namespace platform::wayland
