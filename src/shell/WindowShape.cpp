#include "shell/WindowShape.h"

#include "platform/Display.h"

#include <QGuiApplication>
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

bool canFade() {
    // Of the platforms Qt brings, only these change a window's opacity; the others warn instead.
    const QString platform = QGuiApplication::platformName();
    return platform == "xcb" || platform == "windows" || platform == "cocoa";
}

}  // namespace WindowShape
