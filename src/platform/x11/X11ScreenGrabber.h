#pragma once

#include "platform/ScreenGrabber.h"
#include "platform/x11/XcbHandles.h"

#include <QRegion>

#include <memory>
#include <mutex>

namespace platform::x11 {

// Grabs with MIT-SHM from the X server's frame buffer. Our own windows are removed by composing
// what lies under them from the other windows' contents, which the Composite extension keeps off
// screen once every top-level window is redirected (prepare()). The root window's own background
// comes from a never-shown probe window with a parent-relative background.
class X11ScreenGrabber final : public ScreenGrabber {
public:
    X11ScreenGrabber();
    ~X11ScreenGrabber() override;

    Status prepare() override;
    QRect nativeGeometry(const QScreen* screen) override;
    Result<QImage> grab(const QRect& nativeRect) override;

private:
    struct Toplevel {
        xcb_window_t id = 0;
        QRect rect;  // outer rectangle including the border, desktop pixels
        bool ours = false;
    };

    Status connect();
    void disconnect();
    Result<QImage> grabFrameBuffer(const QRect& rect);
    std::vector<Toplevel> toplevels();
    void paintUnder(QImage& image, const QRect& rect, const QRegion& ours, const std::vector<Toplevel>& windows);
    bool paintDrawable(QImage& image, const QRect& imageRect, xcb_window_t window, const QRect& windowRect,
                       const QRegion& clip);
    bool ownedByUs(xcb_window_t id) const;

    std::mutex mutex_;
    XcbConnection conn_;
    xcb_window_t root_ = 0;
    uint8_t rootDepth_ = 24;
    xcb_window_t probe_ = 0;
    bool prepared_ = false;
    bool haveComposite_ = false;
    uint32_t ownBase_ = 0, ownMask_ = 0;  // resource ids of Qt's own connection

    // Grabs land in shared-memory segments that become the images' own buffers: a fresh process
    // pays for a screen's worth of new pages once, not twice (segment and copy). A segment comes
    // back to the pool when its last image goes, so repeated grabs reuse warm memory.
    struct ShmPool;
    bool haveShm_ = false;
    std::shared_ptr<ShmPool> pool_;
};

}  // namespace platform::x11
