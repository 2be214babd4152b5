/*
 * Multiplies a screen's size by its device pixel ratio and leaves its top-left corner unscaled.
 */
#include "platform/null/NullScreenGrabber.h"

#include <QScreen>

namespace platform {

QRect NullScreenGrabber::nativeGeometry(const QScreen* screen) {
    const QRect g = screen->geometry();
    return QRect(g.topLeft(), g.size() * screen->devicePixelRatio());
}

}  // namespace platform
