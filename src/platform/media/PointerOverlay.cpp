/*
 * The constructor opens a display connection and settles whether XFixes can be used; without it,
 * drawInto() leaves pictures untouched. Otherwise drawInto() has refresh() ask the server for the
 * pointer, waits for the reply and paints the image over the picture. The position is renewed with
 * each reply, the image only when its serial changes.
 */
#include "platform/media/PointerOverlay.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QPainter>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::media {
namespace {
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;
}  // namespace

PointerOverlay::PointerOverlay() {
    conn_ = xcb_connect(nullptr, nullptr);
    if (!conn_ || xcb_connection_has_error(conn_)) return;
    // The connection owns this data, so unlike the replies it is not freed here.
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn_, &xcb_xfixes_id);
    if (!ext || !ext->present) return;
    // The version must be negotiated before any other XFixes request is accepted.
    Reply<xcb_xfixes_query_version_reply_t> v(
        xcb_xfixes_query_version_reply(conn_, xcb_xfixes_query_version(conn_, 4, 0), nullptr));
    available_ = v && v->major_version >= 1;
}

PointerOverlay::~PointerOverlay() {
    // A connection that failed to open must be released too.
    if (conn_) xcb_disconnect(conn_);
}

bool PointerOverlay::refresh() {
    Reply<xcb_xfixes_get_cursor_image_reply_t> r(
        xcb_xfixes_get_cursor_image_reply(conn_, xcb_xfixes_get_cursor_image(conn_), nullptr));
    if (!r) return false;
    position_ = QPoint(r->x, r->y);
    hotspot_ = QPoint(r->xhot, r->yhot);
    // A null cursor_ forces a copy even under a known serial, which covers the first call and an
    // earlier unusable image.
    if (r->cursor_serial != serial_ || cursor_.isNull()) {
        serial_ = r->cursor_serial;
        const int w = r->width, h = r->height;
        const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(r.get());
        if (w <= 0 || h <= 0 || xcb_xfixes_get_cursor_image_cursor_image_length(r.get()) < w * h) {
            cursor_ = QImage();
            return true;
        }
        // XFixes hands out premultiplied ARGB, one 32-bit value per pixel.
        cursor_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < h; ++y) std::memcpy(cursor_.scanLine(y), pixels + size_t(y) * size_t(w), size_t(w) * 4);
    }
    return true;
}

void PointerOverlay::drawInto(QImage& picture, const QRect& area) {
    if (!available_ || !refresh() || cursor_.isNull()) return;
    // With the pointer at (1930, 50), its hotspot at (4, 4) and an area starting at (1920, 0), the
    // image lands at (6, 46).
    const QRect where(position_ - hotspot_ - area.topLeft(), cursor_.size());
    if (!where.intersects(picture.rect())) return;
    QPainter p(&picture);
    p.drawImage(where.topLeft(), cursor_);
}

}  // namespace platform::media
