/*
 * Finds the screen the pointer is on and numbers a screen by its place in Qt's list.
 */
#include "shell/Screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace Screens {

QScreen* underMouse() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QPoint p = QCursor::pos();
    for (QScreen* s : screens)
        if (s->geometry().contains(p)) return s;
    if (QScreen* primary = QGuiApplication::primaryScreen()) return primary;
    return screens.isEmpty() ? nullptr : screens.first();
}

// The const_cast only fits indexOf()'s parameter type; nothing is modified.
int displayID(const QScreen* screen) { return int(QGuiApplication::screens().indexOf(const_cast<QScreen*>(screen))); }

}  // namespace Screens
