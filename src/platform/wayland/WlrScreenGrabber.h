#pragma once

#include "platform/ScreenGrabber.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_output;
struct wl_shm;
struct zwlr_screencopy_manager_v1;

namespace platform::wayland {

// Stills straight from a wlroots compositor (sway and its kind) through its screen-copy protocol:
// one copy of each output into shared memory, on a connection of our own, so that grabs may come
// from any thread without touching Qt's. The compositor cannot leave our windows out, so a grab
// on the GUI thread hides them for the moment of the copy and shows them again at once.
class WlrScreenGrabber final : public ScreenGrabber {
public:
    // Connects and learns the outputs; `available()` says whether the compositor has the protocol.
    WlrScreenGrabber();
    ~WlrScreenGrabber() override;

    Status available() const;
    // Whether copies include the pointer (recordings ask for it; stills never).
    void setPointerDrawn(bool drawn) { pointerDrawn_ = drawn; }

    Status prepare() override { return available(); }
    QRect nativeGeometry(const QScreen* screen) override;
    Result<QImage> grab(const QRect& nativeRect) override;

    struct Output {
        WlrScreenGrabber* owner = nullptr;
        wl_output* proxy = nullptr;
        uint32_t globalName = 0;
        QString name;
        QPoint logicalPos;
        QSize pixels;  // the current mode
        int scale = 1;
        QRect native() const { return QRect(logicalPos * scale, pixels); }
    };

private:
    struct Buffer;
    Result<QImage> copyOutput(Output& output);
    Result<QImage> grabLocked(const QRect& nativeRect);

    static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, uint32_t name);

    mutable std::mutex mutex_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_screencopy_manager_v1* manager_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::unique_ptr<Buffer> buffer_;  // reused while the output size stays the same
    QString error_;
    std::atomic<bool> pointerDrawn_{false};
};

}  // namespace platform::wayland
