#include "annotations/Shadow.h"

#include "annotations/Blur.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Shadow {
namespace {

// Everything about one shadow in device pixels.
struct Plan {
    double dpr = 1;
    QPointF offset;    // device pixels, y down
    double sigma = 0;  // device pixels
    int margin = 0;    // room the blur spreads into
    int factor = 1;    // reduction of the shadow buffer
};

Plan planFor(const QPainter& painter, const ShadowStyle& style) {
    Plan plan;
    plan.dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    plan.offset = QPointF(style.dx * plan.dpr, -style.dy * plan.dpr);
    plan.sigma = std::max(0.0, style.blur / 2.0 * plan.dpr);
    plan.margin = int(std::ceil(3.0 * plan.sigma)) + 2;
    // Keep at least ~1.5 reduced pixels of standard deviation so the upscaled shadow stays smooth.
    plan.factor = std::clamp(int(plan.sigma / 1.5), 1, 8);
    return plan;
}

// The device area worth painting: the painter's device grown by what can still throw a shadow
// into it.
QRect deviceArea(const QPainter& painter, const Plan& plan) {
    const QPaintDevice* d = painter.device();
    if (!d) return {};
    const int grow = plan.margin + int(std::ceil(std::abs(plan.offset.x()) + std::abs(plan.offset.y())));
    return QRect(0, 0, d->width() * plan.dpr, d->height() * plan.dpr).adjusted(-grow, -grow, grow, grow);
}

// Turns a reduced alpha mask (covering `area` in device pixels, one sample per factor × factor
// block) into the blurred shadow and composites it onto the painter.
void composite(QPainter& painter, std::vector<std::uint8_t>& mask, int mw, int mh, const QRect& area, const Plan& plan,
               const QColor& color, double opacity) {
    Blur::gaussian(mask.data(), mw, mh, mw, 1, plan.sigma / plan.factor);
    QImage shadow(mw, mh, QImage::Format_ARGB32_Premultiplied);
    if (shadow.isNull()) return;
    const QColor c = color.toRgb();
    const double alpha = c.alphaF() * std::clamp(opacity, 0.0, 1.0);
    // Premultiplied colour at full mask coverage, in 8.8 fixed point per channel.
    const int a8 = int(std::lround(alpha * 255 * 256));
    const int r8 = int(std::lround(c.redF() * alpha * 255 * 256));
    const int g8 = int(std::lround(c.greenF() * alpha * 255 * 256));
    const int b8 = int(std::lround(c.blueF() * alpha * 255 * 256));
    for (int y = 0; y < mh; ++y) {
        const std::uint8_t* in = mask.data() + std::size_t(y) * mw;
        auto* out = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < mw; ++x) {
            const int m = in[x];
            out[x] = qRgba((r8 * m) / (255 * 256), (g8 * m) / (255 * 256), (b8 * m) / (255 * 256), (a8 * m) / (255 * 256));
        }
    }
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, plan.factor > 1);
    const QRectF target((area.x() + plan.offset.x()) / plan.dpr, (area.y() + plan.offset.y()) / plan.dpr,
                        double(mw) * plan.factor / plan.dpr, double(mh) * plan.factor / plan.dpr);
    painter.drawImage(target, shadow);
    painter.restore();
}

bool visible(const ShadowStyle& style) { return style.color.isValid() && style.color.alpha() > 0; }

}  // namespace

void drawLayer(QPainter& painter, const QRectF& userBounds, const ShadowStyle& style,
               const std::function<void(QPainter&)>& paint, double opacity) {
    const Plan plan = planFor(painter, style);
    const QTransform device = painter.deviceTransform();
    const QRect layerRect =
        device.mapRect(userBounds).toAlignedRect().adjusted(-2, -2, 2, 2).intersected(deviceArea(painter, plan));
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
        // The reduced mask covers the layer grown by the blur's margin, aligned to the factor.
        const int f = plan.factor;
        const QRect area = layerRect.adjusted(-plan.margin, -plan.margin, plan.margin, plan.margin);
        const int mw = (area.width() + f - 1) / f;
        const int mh = (area.height() + f - 1) / f;
        std::vector<std::uint32_t> sums(std::size_t(mw) * mh, 0);
        const int ox = layerRect.x() - area.x();
        const int oy = layerRect.y() - area.y();
        for (int y = 0; y < layer.height(); ++y) {
            const auto* px = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
            std::uint32_t* row = sums.data() + std::size_t((y + oy) / f) * mw;
            for (int x = 0; x < layer.width(); ++x) row[(x + ox) / f] += qAlpha(px[x]);
        }
        std::vector<std::uint8_t> mask(sums.size());
        const std::uint32_t cells = std::uint32_t(f * f);
        for (std::size_t i = 0; i < sums.size(); ++i) mask[i] = std::uint8_t((sums[i] + cells / 2) / cells);
        composite(painter, mask, mw, mh, area, plan, style.color, opacity);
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
    if (!visible(style) || shape.isEmpty()) return;
    const Plan plan = planFor(painter, style);
    const QTransform device = painter.deviceTransform();
    const QRect shapeRect = device.map(shape).boundingRect().toAlignedRect().intersected(deviceArea(painter, plan));
    if (shapeRect.isEmpty()) return;
    const int f = plan.factor;
    const QRect area = shapeRect.adjusted(-plan.margin, -plan.margin, plan.margin, plan.margin);
    const int mw = (area.width() + f - 1) / f;
    const int mh = (area.height() + f - 1) / f;
    // The shape is rasterised straight into the reduced buffer: its antialiased coverage there is
    // the block average that drawLayer computes by hand.
    QImage small(mw, mh, QImage::Format_ARGB32_Premultiplied);
    if (small.isNull()) return;
    small.fill(Qt::transparent);
    {
        QPainter sp(&small);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.setTransform(device * QTransform::fromTranslate(-area.x(), -area.y()) * QTransform::fromScale(1.0 / f, 1.0 / f));
        sp.setPen(Qt::NoPen);
        sp.setBrush(Qt::black);
        QPainterPath filled = shape;
        filled.setFillRule(Qt::WindingFill);
        sp.drawPath(filled);
    }
    std::vector<std::uint8_t> mask(std::size_t(mw) * mh);
    for (int y = 0; y < mh; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        std::uint8_t* out = mask.data() + std::size_t(y) * mw;
        for (int x = 0; x < mw; ++x) out[x] = std::uint8_t(qAlpha(px[x]));
    }
    composite(painter, mask, mw, mh, area, plan, style.color, opacity);
}

}  // namespace Shadow
