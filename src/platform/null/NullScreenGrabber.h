#pragma once

#include "platform/ScreenGrabber.h"

namespace platform {

// Stands in where no supported display server runs; every grab fails with the reason.
class NullScreenGrabber final : public ScreenGrabber {
public:
    explicit NullScreenGrabber(QString reason) : reason_(std::move(reason)) {}
    Status prepare() override { return Done{}; }
    QRect nativeGeometry(const QScreen* screen) override;
    Result<QImage> grab(const QRect&) override { return Result<QImage>::failure(reason_); }

private:
    QString reason_;
};

}  // namespace platform
