#include "annotations/Shadow.h"

#include "annotations/Blur.h"
#include "annotations/Coverage.h"
#include "annotations/ShadowMask.h"
#include "annotations/Strips.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace Shadow {
namespace {

// Everything about one shadow in device pixels of the painter's own device (DeviceFrame).
struct Plan {
    DeviceFrame frame;
    double dpr = 1;    // device pixels per unit of the painter's base space
    QPointF offset;    // device pixels, y down
    double sigma = 0;  // device pixels
    int margin = 0;    // room the blur spreads into
    int factor = 1;    // reduction of the shadow buffer
};

Plan planFor(QPainter& painter, const ShadowStyle& style) {
    Plan plan;
    plan.frame = deviceFrameOf(painter);
    plan.dpr = plan.frame.scale;
    plan.offset = QPointF(style.dx * plan.dpr, -style.dy * plan.dpr);
    plan.sigma = std::max(0.0, style.blur / 2.0 * plan.dpr);
    plan.margin = int(std::ceil(3.0 * plan.sigma)) + 2;
    // Keep at least ~1.5 reduced pixels of standard deviation so the upscaled shadow stays smooth.
    plan.factor = std::clamp(int(plan.sigma / 1.5), 1, 8);
    return plan;
}

// The device area worth painting: the painter's device grown by what can still throw a shadow
// into it.
QRect deviceArea(const Plan& plan) {
    const int grow = plan.margin + int(std::ceil(std::abs(plan.offset.x()) + std::abs(plan.offset.y())));
    return plan.frame.bounds.adjusted(-grow, -grow, grow, grow);
}

bool visible(const ShadowStyle& style) { return style.color.isValid() && style.color.alpha() > 0; }

// Past this many device pixels a shadow is drawn by Qt's own smooth scaling of the reduced
// mask, clipped to the tiles that hold shadow: it honours the painter's clip while scaling (a
// framed capture shadows only the ring around the image) and spreads the work over threads.
// Smaller ones are upsampled here into strips, which costs less than handing them to Qt.
constexpr double kLargeShadow = 300'000;

bool isLarge(const QRect& area) { return double(area.width()) * area.height() > kLargeShadow; }

// Blurs the mask; false when nothing of it is left to show.
bool blurred(Mask& mask, const Plan& plan) {
    const double sigma = plan.sigma / plan.factor;
    int reach = 0;
    for (int r : Blur::boxRadii(sigma)) reach += std::max(r, 0);
    mask.findActive(sigma > 0.2 ? reach : 0);
    if (mask.empty()) return false;
    mask.blur(sigma);
    return true;
}

// Composites a blurred large shadow, in the shadow colour, onto the painter's device.
void compositeLarge(QPainter& painter, const Mask& mask, const QRect& area, const Plan& plan, const QColor& color,
                    double opacity) {
    const QImage shadow = mask.colourise(color, opacity);
    if (shadow.isNull()) return;
    painter.save();
    painter.resetTransform();
    // Only the tiles that hold shadow are blended; the rest of the bounding box is left alone.
    painter.setClipRegion(mask.activeRegion(plan.offset, plan.dpr), Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, plan.factor > 1);
    const QRectF target((area.x() + plan.offset.x()) / plan.dpr, (area.y() + plan.offset.y()) / plan.dpr,
                        double(mask.width()) * plan.factor / plan.dpr, double(mask.height()) * plan.factor / plan.dpr);
    painter.drawImage(target, shadow);
    painter.restore();
}

void drawAll(QPainter& painter, const Strips& strips, double dpr) {
    painter.save();
    painter.resetTransform();
    drawStrips(painter, strips, dpr);
    painter.restore();
}

// Blurs the mask and composites it, in the shadow colour, onto the painter's device.
void composite(QPainter& painter, Mask& mask, const QRect& area, const Plan& plan, const QColor& color,
               double opacity) {
    if (!blurred(mask, plan)) return;
    if (isLarge(area)) {
        compositeLarge(painter, mask, area, plan, color, opacity);
        return;
    }
    drawAll(
        painter,
        mask.strips(QPointF(area.x() + plan.offset.x(), area.y() + plan.offset.y()), plan.frame.bounds, color, opacity),
        plan.dpr);
}

}  // namespace

void drawLayer(QPainter& painter, const QRectF& userBounds, const ShadowStyle& style,
               const std::function<void(QPainter&)>& paint, double opacity) {
    const Plan plan = planFor(painter, style);
    const QTransform& device = plan.frame.toDevice;
    const QRect layerRect =
        device.mapRect(userBounds).toAlignedRect().adjusted(-2, -2, 2, 2).intersected(deviceArea(plan));
    if (layerRect.isEmpty()) return;
    QImage layer(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return;
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHints(painter.renderHints());
        lp.setTransform(device * QTransform::fromTranslate(-layerRect.x(), -layerRect.y()));
        paint(lp);
    }

    if (visible(style)) {
        // The reduced mask covers the layer grown by the blur's margin; each sample is the mean
        // alpha of its block.
        const int f = plan.factor;
        const QRect area = layerRect.adjusted(-plan.margin, -plan.margin, plan.margin, plan.margin);
        Mask mask(area, f);
        std::vector<std::uint32_t> sums(std::size_t(mask.width()), 0);
        const int ox = layerRect.x() - area.x(), oy = layerRect.y() - area.y();
        const int lw = layer.width(), lh = layer.height();
        for (int my = 0; my < mask.height(); ++my) {
            const int y0 = std::max(0, my * f - oy), y1 = std::min(lh, (my + 1) * f - oy);
            if (y0 >= y1) continue;
            std::fill(sums.begin(), sums.end(), 0);
            for (int y = y0; y < y1; ++y) {
                const auto* px = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
                for (int x = 0; x < lw; ++x) sums[std::size_t((x + ox) / f)] += qAlpha(px[x]);
            }
            std::uint8_t* out = mask.row(my);
            const std::uint32_t cells = std::uint32_t(f * f);
            for (int i = 0; i < mask.width(); ++i) out[i] = std::uint8_t((sums[std::size_t(i)] + cells / 2) / cells);
        }
        composite(painter, mask, area, plan, style.color, opacity);
    }

    painter.save();
    painter.resetTransform();
    painter.setOpacity(painter.opacity() * std::clamp(opacity, 0.0, 1.0));
    painter.drawImage(QRectF(layerRect.x() / plan.dpr, layerRect.y() / plan.dpr, layerRect.width() / plan.dpr,
                             layerRect.height() / plan.dpr),
                      layer);
    painter.restore();
}

void cast(QPainter& painter, const QPainterPath& shape, const ShadowStyle& style, double opacity) {
    if (!visible(style) || shape.isEmpty() || !painter.device()) return;
    const Plan plan = planFor(painter, style);
    const QTransform& device = plan.frame.toDevice;
    const QRect full =
        device.map(shape).boundingRect().toAlignedRect().adjusted(-plan.margin, -plan.margin, plan.margin, plan.margin);
    QRect area = full.intersected(deviceArea(plan));
    if (area.isEmpty()) return;
    const int f = plan.factor;
    // Cut on the reduced grid of the whole shape: a device that shows only part of the shape (a
    // band of the exported image) gets exactly the samples, and so the shadow, of the whole.
    area.setLeft(full.left() + (area.left() - full.left()) / f * f);
    area.setTop(full.top() + (area.top() - full.top()) / f * f);
    Mask mask(area, f);
    const QTransform toMask =
        device * QTransform::fromTranslate(-area.x(), -area.y()) * QTransform::fromScale(1.0 / f, 1.0 / f);
    if (isLarge(full)) {
        // Qt's aliased rasteriser: a blur of 1.5 reduced pixels or more hides the half-pixel steps
        // of an aliased edge, and a shadow this large has no fine detail.
        QImage small(mask.width(), mask.height(), QImage::Format_ARGB32_Premultiplied);
        if (small.isNull()) return;
        small.fill(Qt::transparent);
        {
            QPainter sp(&small);
            sp.setRenderHint(QPainter::Antialiasing, plan.sigma / f < 1.5);
            sp.setTransform(toMask);
            sp.setPen(Qt::NoPen);
            sp.setBrush(Qt::black);
            QPainterPath filled = shape;
            filled.setFillRule(Qt::WindingFill);
            sp.drawPath(filled);
        }
        for (int y = 0; y < mask.height(); ++y) {
            const auto* px = reinterpret_cast<const QRgb*>(small.constScanLine(y));
            std::uint8_t* out = mask.row(y);
            for (int x = 0; x < mask.width(); ++x) out[x] = std::uint8_t(qAlpha(px[x]));
        }
        if (blurred(mask, plan)) compositeLarge(painter, mask, area, plan, style.color, opacity);
        return;
    }

    // The same shape drawn the same way on the same device casts the same shadow: the canvas
    // redraws unchanged annotations from the strips kept last time.
    StripCache::Key key('S');
    key.add(device).add(shape).add(style.dx).add(style.dy).add(style.blur).add(style.color).add(opacity);
    key.add(plan.dpr).add(double(plan.frame.bounds.width())).add(double(plan.frame.bounds.height()));
    if (const auto kept = StripCache::find(key)) {
        drawAll(painter, *kept, plan.dpr);
        return;
    }
    // The shape's exact coverage (winding fill), rasterised straight into the reduced buffer.
    QPainterPath filled = shape;
    filled.setFillRule(Qt::WindingFill);
    Coverage coverage(QRect(0, 0, mask.width(), mask.height()));
    coverage.addPath(filled, toMask);
    coverage.sweep(
        [&](int y, int x0, int x1, const std::uint8_t* c) { std::memcpy(mask.row(y) + x0, c, std::size_t(x1 - x0)); });
    if (!blurred(mask, plan)) return;
    auto strips = std::make_shared<const Strips>(mask.strips(
        QPointF(area.x() + plan.offset.x(), area.y() + plan.offset.y()), plan.frame.bounds, style.color, opacity));
    drawAll(painter, *strips, plan.dpr);
    StripCache::insert(key, std::move(strips));
}

}  // namespace Shadow
