#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>

struct xcb_connection_t;

namespace platform::media {

// Draws the X server's current pointer (shape and position from XFixes) into grabbed pictures.
// Has its own connection, so the grabbing thread never waits on another thread's requests.
class PointerOverlay {
public:
    PointerOverlay();
    ~PointerOverlay();
    PointerOverlay(const PointerOverlay&) = delete;
    PointerOverlay& operator=(const PointerOverlay&) = delete;

    // Whether the pointer can be drawn at all (display reachable, XFixes present).
    bool available() const { return available_; }

    // Blends the pointer into `picture`, which shows `area` (desktop device pixels).
    void drawInto(QImage& picture, const QRect& area);

private:
    bool refresh();

    xcb_connection_t* conn_ = nullptr;
    bool available_ = false;
    uint32_t serial_ = 0;
    QImage cursor_;  // premultiplied ARGB
    QPoint hotspot_;
    QPoint position_;
};

}  // namespace platform::media
