/*
 * Keeps a screen copy running on a worker thread and hands the newest finished picture to callers.
 * The first grab() fixes the area and starts the thread; run() then copies again and again,
 * storing each result under mutex_ and signalling changed_. A failed copy ends the thread, and
 * later grabs of that area return its error.
 */
#include "platform/wayland/WlrFrameStream.h"

#include <pthread.h>

namespace platform::wayland {

WlrFrameStream::WlrFrameStream() = default;

WlrFrameStream::~WlrFrameStream() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void WlrFrameStream::run() {
    pthread_setname_np(pthread_self(), "orv-wl-frames");
    for (;;) {
        QRect area;
        {
            std::lock_guard guard(mutex_);
            if (stopping_) return;
            area = area_;
        }
        // Copied without holding mutex_, so grab() can hand out the previous frame meanwhile.
        Result<QImage> frame = copier_.grab(area);
        {
            std::lock_guard guard(mutex_);
            if (frame) latest_ = std::move(*frame);
            else error_ = frame.error();
        }
        changed_.notify_all();
        if (!frame) return;
    }
}

Result<QImage> WlrFrameStream::grab(const QRect& nativeRect) {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) {
        area_ = nativeRect;
        thread_ = std::thread([this] { run(); });
    }
    if (nativeRect != area_) {
        lock.unlock();
        return copier_.grab(nativeRect);
    }
    // Waits only for the first frame or error, since latest_ is never cleared.
    changed_.wait(lock, [this] { return !latest_.isNull() || !error_.isEmpty(); });
    if (!error_.isEmpty()) return Result<QImage>::failure(error_);
    return latest_;
}

}  // namespace platform::wayland
