/*
 * Works out pin frames as pure arithmetic on rectangles, with no window or stored state. A new
 * width is chosen first and passed through one clamp, then the height is derived from it, so
 * zooming and edge dragging obey the same limits. The position comes last, once the final size is
 * known.
 */
#include "pin/PinGeometry.h"

#include <Qt>

#include <algorithm>
#include <cmath>

namespace PinGeometry {
namespace {
// The upper limit is applied last and wins where the two conflict: an image 10 points wide gets at
// most 40, below the usual minimum of 60.
double limitedWidth(double width, const QSizeF& natural) {
    return std::min(std::max(width, kMinWidth), kMaxZoom * natural.width());
}
// A height of zero falls back to a square, which avoids dividing by zero here.
double aspect(const QSizeF& natural) { return natural.height() > 0 ? natural.width() / natural.height() : 1.0; }
}  // namespace

QRectF zoomed(const QRectF& frame, double factor, const QSizeF& natural) {
    const double w = limitedWidth(frame.width() * factor, natural);
    const double h = w / aspect(natural);
    const QPointF c = frame.center();
    return {c.x() - w / 2, c.y() - h / 2, w, h};
}

double wheelFactor(QPointF pixelDelta, QPointF angleDelta) {
    // The pixel delta is preferred when present. One notch gives 120 / 120 / 10 = 0.1, so a factor
    // of 1.1; a pixel delta of 50 gives 0.5, held to 0.3.
    const double d = !pixelDelta.isNull() ? pixelDelta.y() / 100.0 : angleDelta.y() / 120.0 / 10.0;
    return 1.0 + std::clamp(d, -0.3, 0.3);
}

int edgesAt(QPointF p, QSizeF size, double margin) {
    int e = 0;
    if (p.x() < margin) e |= Qt::LeftEdge;
    if (p.x() >= size.width() - margin) e |= Qt::RightEdge;
    if (p.y() < margin) e |= Qt::TopEdge;
    if (p.y() >= size.height() - margin) e |= Qt::BottomEdge;
    return e;
}

QRectF resized(const QRectF& start, int edges, QPointF delta, const QSizeF& natural) {
    const double a = aspect(natural);
    // The width each grabbed edge asks for; a corner follows whichever asks for more change.
    double w = start.width();
    // Both candidates are widths, so vertical drags are converted through the aspect. For a 200 by
    // 100 start, dragging the bottom right corner by (10, 20) gives 210 and 240; 240 is the larger
    // change and the height becomes 120.
    double byX = w, byY = w;
    if (edges & Qt::RightEdge) byX = start.width() + delta.x();
    if (edges & Qt::LeftEdge) byX = start.width() - delta.x();
    if (edges & Qt::BottomEdge) byY = (start.height() + delta.y()) * a;
    if (edges & Qt::TopEdge) byY = (start.height() - delta.y()) * a;
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) w = std::abs(byX - start.width()) >= std::abs(byY - start.width()) ? byX : byY;
    else if (horizontal) w = byX;
    else if (vertical) w = byY;
    w = limitedWidth(w, natural);
    const double h = w / a;
    // The opposite edges stay; an edge grabbed alone on one axis keeps the other axis centred.
    double x = (edges & Qt::LeftEdge) ? start.right() - w : start.left();
    // Placed from the clamped size, so the held edge stays put even when a limit stops the drag.
    double y = (edges & Qt::TopEdge) ? start.bottom() - h : start.top();
    if (!horizontal) x = start.center().x() - w / 2;
    if (!vertical) y = start.center().y() - h / 2;
    return {x, y, w, h};
}

}  // namespace PinGeometry
