/*
 * Takes pictures of wlroots outputs by having the compositor copy each one into shared memory. The
 * constructor opens a connection of its own and binds the globals, and grab() goes through
 * grabLocked() to copyOutput(), which sends one request and dispatches events until it is
 * answered. The listener callbacks run only inside those round trips and dispatches, filling an
 * Output or the Copy of the current request. mutex_ lets one grab at a time use the connection,
 * the output list and the reused buffer; a failed setup stays in error_ and is returned by each
 * later grab of a non-empty area.
 */
#include "platform/wayland/WlrScreenGrabber.h"

#include "platform/wayland/OwnWindowsHidden.h"

#include "wlr-screencopy-unstable-v1-client-protocol.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include <sys/mman.h>
#include <unistd.h>

namespace platform::wayland {

// One shared-memory buffer the compositor copies an output into.
struct WlrScreenGrabber::Buffer {
    wl_buffer* buffer = nullptr;
    void* data = MAP_FAILED;
    size_t size = 0;
    uint32_t format = 0;
    int width = 0, height = 0, stride = 0;
    // Copes with a half-built buffer: copyOutput() drops one when memfd_create, ftruncate or mmap
    // fails, and whatever was not reached still has its initial value here. The mapping is tested
    // against MAP_FAILED because mmap does not report failure as null.
    ~Buffer() {
        if (buffer) wl_buffer_destroy(buffer);
        if (data != MAP_FAILED) munmap(data, size);
    }
};

namespace {

// The position is in the compositor's logical space; Output::native() multiplies it by the scale,
// so an output at (1920, 0) with scale 2 starts at native (3840, 0).
void outputGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
                    int32_t) {
    static_cast<WlrScreenGrabber::Output*>(data)->logicalPos = QPoint(x, y);
}
void outputMode(void* data, wl_output*, uint32_t flags, int32_t w, int32_t h, int32_t) {
    // An output may announce several modes; only the current one gives the size of its picture.
    if (flags & WL_OUTPUT_MODE_CURRENT) static_cast<WlrScreenGrabber::Output*>(data)->pixels = QSize(w, h);
}
void outputDone(void*, wl_output*) {}
void outputScale(void* data, wl_output*, int32_t factor) {
    // Kept at 1 or more because grab() divides by it.
    static_cast<WlrScreenGrabber::Output*>(data)->scale = std::max(1, int(factor));
}
// Sent from wl_output version 4 on. With an older compositor the name stays empty and
// nativeGeometry() matches by position instead.
void outputName(void* data, wl_output*, const char* name) {
    static_cast<WlrScreenGrabber::Output*>(data)->name = QString::fromUtf8(name);
}
void outputDescription(void*, wl_output*, const char*) {}
// The entries follow the protocol's event order. Events of no interest still need a handler, since
// libwayland aborts when an event meets a null entry.
const wl_output_listener kOutputListener = {outputGeometry, outputMode, outputDone,
                                            outputScale,    outputName, outputDescription};

// What one copy request came to.
struct Copy {
    // Lives on copyOutput()'s stack for one request: the frame's events write it, and the waiting
    // loops there read it after each dispatch.
    uint32_t format = 0;
    int width = 0, height = 0, stride = 0;
    bool haveBuffer = false, bufferDone = false, ready = false, failed = false, yInvert = false;
};

void frameBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width, uint32_t height,
                 uint32_t stride) {
    auto* c = static_cast<Copy*>(data);
    c->format = format;
    c->width = int(width);
    c->height = int(height);
    c->stride = int(stride);
    c->haveBuffer = true;
}
void frameFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
    static_cast<Copy*>(data)->yInvert = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}
void frameReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
    static_cast<Copy*>(data)->ready = true;
}
void frameFailed(void* data, zwlr_screencopy_frame_v1*) { static_cast<Copy*>(data)->failed = true; }
void frameDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void frameDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
void frameBufferDone(void* data, zwlr_screencopy_frame_v1*) { static_cast<Copy*>(data)->bufferDone = true; }
const zwlr_screencopy_frame_v1_listener kFrameListener = {frameBuffer, frameFlags,  frameReady,     frameFailed,
                                                          frameDamage, frameDmabuf, frameBufferDone};

// The shared-memory formats that map onto a QImage format without converting each pixel.
std::optional<QImage::Format> imageFormat(uint32_t shm) {
    // On a little-endian machine XRGB8888 lies in memory as B, G, R, X, which is Qt's RGB32, and
    // XBGR8888 as R, G, B, X, which is RGBX8888. The variants with alpha map to the same opaque
    // formats, so the alpha of a screen copy is ignored.
    switch (shm) {
    case WL_SHM_FORMAT_XRGB8888:
    case WL_SHM_FORMAT_ARGB8888: return QImage::Format_RGB32;
    case WL_SHM_FORMAT_XBGR8888:
    case WL_SHM_FORMAT_ABGR8888: return QImage::Format_RGBX8888;
    default: return std::nullopt;
    }
}

}  // namespace

// Called during the constructor's first round trip, and again from a dispatch in copyOutput() when
// an output is plugged in later. Each version is the lower of what the compositor has and what the
// listeners here cover, as binding above the advertised version is a protocol error.
void WlrScreenGrabber::onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                                uint32_t version) {
    auto* self = static_cast<WlrScreenGrabber*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
        self->manager_ = static_cast<zwlr_screencopy_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, std::min<uint32_t>(version, 3)));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        // On the heap, because the listener keeps this address while outputs_ may move its
        // elements as it grows.
        auto out = std::make_unique<Output>();
        out->owner = self;
        out->globalName = name;
        out->proxy = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, std::min<uint32_t>(version, 4)));
        wl_output_add_listener(out->proxy, &kOutputListener, out.get());
        self->outputs_.push_back(std::move(out));
    }
}

// The name may belong to any kind of global, so one that matches no output changes nothing. The
// proxy is destroyed before erase_if frees the Output its listener points to.
void WlrScreenGrabber::onGlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto* self = static_cast<WlrScreenGrabber*>(data);
    std::erase_if(self->outputs_, [name](const std::unique_ptr<Output>& o) {
        if (o->globalName != name) return false;
        wl_output_destroy(o->proxy);
        return true;
    });
}

// Never throws for a missing display or protocol: it leaves a message in error_, which available()
// reports and grabLocked() checks before it touches the connection.
WlrScreenGrabber::WlrScreenGrabber() {
    display_ = wl_display_connect(nullptr);
    if (!display_) {
        error_ = QCoreApplication::translate("WlrScreenGrabber", "Cannot connect to the Wayland display.");
        return;
    }
    static const wl_registry_listener listener = {&WlrScreenGrabber::onGlobal, &WlrScreenGrabber::onGlobalRemove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
    // Globals first, then the outputs' descriptions that binding them sent.
    wl_display_roundtrip(display_);
    wl_display_roundtrip(display_);
    if (!manager_ || !shm_)
        error_ =
            QCoreApplication::translate("WlrScreenGrabber", "The compositor does not offer the screen-copy protocol.");
    else if (outputs_.empty())
        error_ = QCoreApplication::translate("WlrScreenGrabber", "The compositor reports no outputs.");
}

// The proxies go before the connection they belong to, the buffer included, since destroying its
// wl_buffer sends a request.
WlrScreenGrabber::~WlrScreenGrabber() {
    buffer_.reset();
    for (auto& o : outputs_) wl_output_destroy(o->proxy);
    outputs_.clear();
    if (manager_) zwlr_screencopy_manager_v1_destroy(manager_);
    if (shm_) wl_shm_destroy(shm_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
}

Status WlrScreenGrabber::available() const {
    std::lock_guard guard(mutex_);
    if (!error_.isEmpty()) return Status::failure(error_);
    return Done{};
}

// Looks for the output by name, then by logical position. If neither fits, the answer is Qt's own
// geometry times its pixel ratio: (1920, 0) 1280x720 at ratio 2 gives (3840, 0) 2560x1440.
QRect WlrScreenGrabber::nativeGeometry(const QScreen* screen) {
    const QRect logical = screen->geometry();
    std::lock_guard guard(mutex_);
    for (const auto& o : outputs_)
        if (!o->name.isEmpty() && o->name == screen->name()) return o->native();
    for (const auto& o : outputs_)
        if (o->logicalPos == logical.topLeft()) return o->native();
    return QRect(logical.topLeft() * screen->devicePixelRatio(), logical.size() * screen->devicePixelRatio());
}

// Copies one whole output and blocks until the compositor is done. The caller holds mutex_, since
// this dispatches the connection and may replace buffer_.
Result<QImage> WlrScreenGrabber::copyOutput(Output& output) {
    Copy copy;
    zwlr_screencopy_frame_v1* frame =
        zwlr_screencopy_manager_v1_capture_output(manager_, pointerDrawn_ ? 1 : 0, output.proxy);
    zwlr_screencopy_frame_v1_add_listener(frame, &kFrameListener, &copy);
    const bool v3 = zwlr_screencopy_manager_v1_get_version(manager_) >= 3;
    // Early returns go through this, so that the frame proxy does not outlive the Copy on this
    // stack that its listener writes to.
    auto fail = [&](const QString& why) {
        zwlr_screencopy_frame_v1_destroy(frame);
        return Result<QImage>::failure(why);
    };
    // The compositor first describes the buffer it wants (all of it by buffer_done from version 3).
    while (!copy.failed && !(v3 ? copy.bufferDone : copy.haveBuffer))
        if (wl_display_dispatch(display_) < 0)
            return fail(
                QCoreApplication::translate("WlrScreenGrabber", "The connection to the Wayland compositor was lost."));
    // From version 3 the list of buffer types can end without a shared-memory one, so buffer_done
    // alone is not enough.
    if (copy.failed || !copy.haveBuffer)
        return fail(QCoreApplication::translate("WlrScreenGrabber", "The compositor refused to copy the screen."));
    const std::optional<QImage::Format> format = imageFormat(copy.format);
    if (!format)
        return fail(QCoreApplication::translate("WlrScreenGrabber",
                                                "The compositor offers the screen in an unsupported pixel format (%1).")
                        .arg(copy.format, 0, 16));

    // A buffer is reused only when size, stride and format all match. A grab across outputs of
    // 1920x1080 and 2560x1440 therefore makes a new one for each.
    if (!buffer_ || buffer_->width != copy.width || buffer_->height != copy.height || buffer_->stride != copy.stride ||
        buffer_->format != copy.format) {
        buffer_.reset();
        auto b = std::make_unique<Buffer>();
        b->width = copy.width;
        b->height = copy.height;
        b->stride = copy.stride;
        b->format = copy.format;
        // Widened before multiplying; a stride of 7680 and 1080 rows make 8294400 bytes.
        b->size = size_t(copy.stride) * size_t(copy.height);
        const int fd = memfd_create("orvindel-grab", MFD_CLOEXEC);
        // A new memfd is empty and must be given its length, or touching the mapping would raise
        // SIGBUS.
        if (fd < 0 || ftruncate(fd, off_t(b->size)) < 0) {
            if (fd >= 0) close(fd);
            return fail(QCoreApplication::translate("WlrScreenGrabber", "No memory to copy the screen into."));
        }
        b->data = mmap(nullptr, b->size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (b->data == MAP_FAILED) {
            close(fd);
            return fail(QCoreApplication::translate("WlrScreenGrabber", "No memory to copy the screen into."));
        }
        // Pool and descriptor are needed only for setup: the wl_buffer keeps the pool's memory
        // alive on the compositor's side, and the mapping outlasts the closed descriptor here.
        wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, int32_t(b->size));
        b->buffer = wl_shm_pool_create_buffer(pool, 0, copy.width, copy.height, copy.stride, copy.format);
        wl_shm_pool_destroy(pool);
        close(fd);
        // Stored only once complete; after a failure above buffer_ is null and the next copy
        // starts afresh.
        buffer_ = std::move(b);
    }
    zwlr_screencopy_frame_v1_copy(frame, buffer_->buffer);
    while (!copy.ready && !copy.failed)
        if (wl_display_dispatch(display_) < 0)
            return fail(
                QCoreApplication::translate("WlrScreenGrabber", "The connection to the Wayland compositor was lost."));
    if (copy.failed)
        return fail(QCoreApplication::translate("WlrScreenGrabber", "The compositor could not copy the screen."));
    zwlr_screencopy_frame_v1_destroy(frame);

    QImage view(static_cast<const uchar*>(buffer_->data), buffer_->width, buffer_->height, buffer_->stride, *format);
    QImage image = view.convertToFormat(QImage::Format_RGB32);  // a deep copy: the buffer is reused
    // Converting RGB32 to RGB32 just shares the pixels, which here are the mapping the next copy
    // overwrites. Equal addresses reveal that case and force a real copy.
    if (image.constBits() == view.constBits()) image = view.copy();
    // The compositor may deliver the rows bottom first; this turns them upright.
    if (copy.yInvert) image.mirror(false, true);
    return image;
}

Result<QImage> WlrScreenGrabber::grab(const QRect& nativeRect) {
    if (nativeRect.isEmpty())
        return Result<QImage>::failure(
            QCoreApplication::translate("WlrScreenGrabber", "The area to capture is empty."));
    // Stays empty when the area spans outputs or reaches beyond them. The lock covers only this
    // lookup and is released before the windows are hidden.
    std::optional<QRect> area;  // in global points, where one output holds it all
    {
        std::lock_guard guard(mutex_);
        for (const auto& o : outputs_)
            if (o->native().contains(nativeRect)) {
                // Rounded outwards so that no touched point is lost: at scale 2, native (101, 50)
                // 201x100 becomes (50.5, 25) 100.5x50 and then (50, 25) 101x50.
                const QRectF points(QPointF(nativeRect.topLeft()) / o->scale, QSizeF(nativeRect.size()) / o->scale);
                area = points.toAlignedRect();
            }
    }
    // Declared before the guard, so it is destroyed after the copy is finished and the mutex
    // released.
    OwnWindowsHidden hidden(area);
    std::lock_guard guard(mutex_);
    return grabLocked(nativeRect);
}

// Expects mutex_ to be held already; it is not recursive, so locking it again here would deadlock.
Result<QImage> WlrScreenGrabber::grabLocked(const QRect& nativeRect) {
    if (!error_.isEmpty()) return Result<QImage>::failure(error_);
    std::vector<Output*> touched;
    for (auto& o : outputs_)
        if (o->native().intersects(nativeRect)) touched.push_back(o.get());
    if (touched.empty())
        return Result<QImage>::failure(
            QCoreApplication::translate("WlrScreenGrabber", "The area to capture lies on no output."));

    // The common case, an area of one output, is one copy out of that output's picture.
    if (touched.size() == 1 && touched.front()->native().contains(nativeRect)) {
        Result<QImage> whole = copyOutput(*touched.front());
        if (!whole) return whole;
        if (whole->size() == nativeRect.size()) return whole;
        // Crops in the output's own coordinates: with the output at (1920, 0), an area at (2000,
        // 100) is cut from (80, 100).
        return whole->copy(nativeRect.translated(-touched.front()->native().topLeft()));
    }
    QImage image(nativeRect.size(), QImage::Format_RGB32);
    // Parts of the area that no output covers stay black.
    image.fill(Qt::black);
    QPainter p(&image);
    for (Output* o : touched) {
        Result<QImage> part = copyOutput(*o);
        if (!part) return part;
        // The offset may be negative, and the painter clips the rest: an area starting at (1800,
        // 0) draws the output at (0, 0) from x = -1800.
        p.drawImage(o->native().topLeft() - nativeRect.topLeft(), *part);
    }
    p.end();
    return image;
}

}  // namespace platform::wayland
