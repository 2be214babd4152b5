#pragma once

#include "platform/ScreenGrabber.h"
#include "platform/wayland/WlrScreenGrabber.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform::wayland {

// The screen as a stream of frames for recordings. A single copy waits for the compositor's next
// frame, up to a whole refresh, so a recorder asking for one copy per frame slot would fall behind;
// here a thread of its own keeps a copy in flight all the time and grab() hands out the newest
// finished one (never older than one refresh), as a screen cast does.
class WlrFrameStream final : public ScreenGrabber {
public:
    WlrFrameStream();
    ~WlrFrameStream() override;

    Status available() const { return copier_.available(); }
    void setPointerDrawn(bool drawn) { copier_.setPointerDrawn(drawn); }
    Status prepare() override { return Done{}; }
    QRect nativeGeometry(const QScreen* screen) override { return copier_.nativeGeometry(screen); }
    // The first call fixes the area the stream copies; another area is copied on the spot.
    Result<QImage> grab(const QRect& nativeRect) override;

private:
    void run();

    WlrScreenGrabber copier_;
    std::mutex mutex_;
    std::condition_variable changed_;
    QRect area_;
    QImage latest_;
    QString error_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform::wayland
