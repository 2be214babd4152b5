/*
 * Works out where the overlay's parts go and which pixels and rectangle the pointer means. The
 * functions keep no state: callers pass the view size and scale each time, and the flips and
 * scaling are left to the spaces helpers. During a selection, dragRect() and hoverChoice() supply
 * the candidates from which mouseUpChoice() picks.
 */
#include "capture/OverlayGeometry.h"

#include "base/Spaces.h"

#include <algorithm>
#include <cmath>

namespace OverlayGeometry {

// The floor of 1 keeps a zero-width view from dividing by zero.
double pixelScale(int imagePixelWidth, double viewWidth) { return imagePixelWidth / std::max(viewWidth, 1.0); }

QPointF viewFromWidget(QPointF widgetPoint, double viewHeight) { return spaces::flipY(widgetPoint, viewHeight); }

QRectF widgetFromView(const QRectF& viewRect, double viewHeight) { return spaces::flipY(viewRect, viewHeight); }

QRectF viewFromGlobal(const QRectF& globalRect, const QRectF& displayGeometry) {
    return spaces::viewFromGlobal(globalRect, displayGeometry);
}

QRect pixelRect(const QRectF& viewRect, double viewHeight, double s) {
    // The flip comes first because viewHeight is in points. At scale 1.5, a left edge at 10.5 and
    // a right edge at 110.5 become 15.75 and 165.75, widened to 15 and 166.
    return spaces::outward(spaces::toPixels(spaces::flipY(viewRect, viewHeight), s));
}

QPoint pixelAt(QPointF viewPoint, double viewHeight, double s, QSize imageSize) {
    const QPointF px = spaces::toPixels(spaces::flipY(viewPoint, viewHeight), s);
    const int col = int(px.x());
    const int row = int(px.y());
    // A point on the view's bottom edge maps to one row past the last, such as 1080 in a 1080-row
    // image, and is clamped to 1079. The inner max keeps the upper bound from going below zero for
    // an empty image.
    return {std::clamp(col, 0, std::max(imageSize.width() - 1, 0)),
            std::clamp(row, 0, std::max(imageSize.height() - 1, 0))};
}

std::optional<QRectF> dragRect(QPointF start, QPointF current) {
    const QRectF r(QPointF(std::min(start.x(), current.x()), std::min(start.y(), current.y())),
                   QSizeF(std::abs(current.x() - start.x()), std::abs(current.y() - start.y())));
    // One long side is enough here, so a 200 × 1 drag is reported, yet mouseUpChoice() wants both
    // sides and passes it over.
    if (r.width() >= 3 || r.height() >= 3) return r;
    return std::nullopt;
}

std::optional<QRectF> hoverChoice(const QList<QRectF>& windowRects, QPointF mouse, const QRectF& bounds) {
    for (const QRectF& r : windowRects) {
        // Half-open, so that of two windows sharing an edge only one owns it.
        const bool inside =
            mouse.x() >= r.left() && mouse.x() < r.right() && mouse.y() >= r.top() && mouse.y() < r.bottom();
        if (inside) return r.intersected(bounds);
    }
    return std::nullopt;
}

QRectF mouseUpChoice(const std::optional<QRectF>& drag, const std::optional<QRectF>& hover, const QRectF& bounds) {
    if (drag && drag->width() >= 3 && drag->height() >= 3) return *drag;
    // Clipping in hoverChoice() can leave an empty rectangle, which counts as no window.
    if (hover && !hover->isEmpty()) return *hover;
    return bounds;
}

QString sizeLabel(QSizeF points, double s) {
    return QString("%1 × %2").arg(std::lround(points.width() * s)).arg(std::lround(points.height() * s));
}

QString loupeLabel(const QString& colorHex, QPoint pixel) {
    return QString("%1  %2,%3").arg(colorHex).arg(pixel.x()).arg(pixel.y());
}

QPointF tagOrigin(QSizeF box, QPointF p, QSizeF view) {
    // In a 1920-point view, a 100-point box asked for at 1900 moves to 1816.
    const double x = std::min(std::max(p.x(), kTagMargin), view.width() - box.width() - kTagMargin);
    const double y = std::min(std::max(p.y(), kTagMargin), view.height() - box.height() - kTagMargin);
    return {x, y};
}

QRectF loupeRect(QPointF mouse, QSizeF view) {
    double x = mouse.x() + kLoupeGap;
    if (mouse.x() + kLoupeGap + kLoupeSize > view.width() - 4) x = mouse.x() - kLoupeSize - kLoupeGap;
    double y = mouse.y() - kLoupeSize - kLoupeGap;
    // Below 30 the box moves above the pointer. At 30 or more, the label the painter places at y −
    // 26 still clears the 4-point margin.
    if (y < 30) y = mouse.y() + kLoupeGap;
    return {x, y, kLoupeSize, kLoupeSize};
}

QRect loupeSample(QPoint pixel, QSize imageSize) {
    // Half of 15 is 7, giving seven pixels on either side of the centre; at pixel 0,0 clipping
    // leaves 8 × 8.
    const int half = kLoupeSamplePixels / 2;
    return QRect(pixel.x() - half, pixel.y() - half, kLoupeSamplePixels, kLoupeSamplePixels)
        .intersected(QRect(QPoint(0, 0), imageSize));
}

}  // namespace OverlayGeometry
