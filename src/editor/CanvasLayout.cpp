/*
 * Fits the picture into the canvas and constrains drags made with Shift. The layout is worked out
 * in points, padding included, then gives the image's rectangle and the factor f that converts
 * between pixels and canvas positions.
 */
#include "editor/CanvasLayout.h"

#include "base/Spaces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

CanvasLayout layoutInfo(QSizeF bounds, QSize imagePixels, double pixelScale, const Backdrop& backdrop) {
    CanvasLayout l;
    const double s = pixelScale > 0 ? pixelScale : 1.0;
    const double pad = backdrop.style < 0 ? 0.0 : std::max(0.0, backdrop.padding);
    const double cw = 2 * pad + imagePixels.width() / s, ch = 2 * pad + imagePixels.height() / s;
    const double aw = bounds.width() - 32, ah = bounds.height() - 32;
    const double zx = cw > 0 ? aw / cw : 1, zy = ch > 0 ? ah / ch : 1;
    // An image of 1000 by 800 pixels at scale 2 is 500 by 400 points; in a canvas of 282 by 432,
    // zx is 250 / 500, so the zoom is 0.5.
    if (zx < 1) l.zoom = std::max(std::min(zx, zy), 0.01);
    else if (zy < 1) l.zoom = std::max(zy, 0.01);
    else l.zoom = 1;
    // Centred with the origin on whole points, stated with y up and flipped into Qt's space.
    const double w = cw * l.zoom, h = ch * l.zoom;
    const double x = std::round(bounds.width() / 2 - w / 2);
    const double yUp = std::round(bounds.height() / 2 - h / 2);
    l.outer = spaces::flipY(QRectF(x, yUp, w, h), bounds.height());
    l.image = backdrop.imageRectIn(l.outer, l.zoom);
    // An image without width would give 0, by which toPixel() divides.
    l.f = imagePixels.width() > 0 ? l.image.width() / imagePixels.width() : l.zoom / s;
    return l;
}

QPointF snapTo45(QPointF start, QPointF p) {
    const QPointF d = p - start;
    const double distance = std::hypot(d.x(), d.y());
    constexpr double step = std::numbers::pi / 4;
    // std::round rounds halves away from zero, as wanted.
    const double angle = std::round(std::atan2(d.y(), d.x()) / step) * step;
    return start + distance * QPointF(std::cos(angle), std::sin(angle));
}

QPointF squareCorner(QPointF start, QPointF p) {
    // From (0, 0) to (30, -10) the side is 30 and the corner (30, -30).
    const double d = std::max(std::abs(p.x() - start.x()), std::abs(p.y() - start.y()));
    return QPointF(start.x() + (p.x() >= start.x() ? d : -d), start.y() + (p.y() >= start.y() ? d : -d));
}
