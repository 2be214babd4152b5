#include "capture/CaptureController.h"

#include "platform/ScreenGrabber.h"

double FrozenScreen::scale() const {
    if (!screen || screen->geometry().width() <= 0) return 1.0;
    return double(image.width()) / screen->geometry().width();
}

Result<QList<FrozenScreen>> CaptureController::snapshot(const QList<QScreen*>& screens) {
    platform::ScreenGrabber& grabber = platform::screenGrabber();
    QList<FrozenScreen> frozen;
    for (QScreen* screen : screens) {
        if (!screen) continue;
        const QRect native = grabber.nativeGeometry(screen);
        Result<QImage> image = grabber.grab(native);
        if (!image) return Result<QList<FrozenScreen>>::failure(image.error());
        frozen.append(FrozenScreen{screen, std::move(*image)});
    }
    return frozen;
}
