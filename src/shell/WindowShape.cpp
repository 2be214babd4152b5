#include "shell/WindowShape.h"

#include "platform/Display.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace WindowShape {

void roundCorners(QWidget* window, double radius) {
    static const bool composited = platform::compositingActive();
    if (composited) return;
    QPainterPath path;
    path.addRoundedRect(QRectF(window->rect()), radius, radius);
    window->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

}  // namespace WindowShape
