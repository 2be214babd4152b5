#pragma once

#include "base/Result.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

class QScreen;

namespace platform {

// Still images of the screen at full device resolution, without the pointer and without any
// window of this process (no window of ours is hidden or moved for it).
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;

    // Must run before this process shows its first window, so that what lies under our windows can
    // be recovered later. Idempotent.
    virtual Status prepare() = 0;

    // The screen's area in device pixels of the whole desktop (the grab coordinates).
    virtual QRect nativeGeometry(const QScreen* screen) = 0;

    // The pixels of `nativeRect` (desktop device pixels), opaque RGB32.
    // Safe to call from any thread.
    virtual Result<QImage> grab(const QRect& nativeRect) = 0;
};

// The backend for this session: ORV_PLATFORM=x11|null overrides, otherwise X11 when Qt runs on
// xcb, the compositor's screen copy when Qt runs on Wayland, otherwise a null backend whose every
// grab fails with the reason (naming what is missing).
ScreenGrabber& screenGrabber();

}  // namespace platform
