#include "annotations/Shadow.h"

#include "annotations/Blur.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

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
    return QRect(0, 0, int(d->width() * plan.dpr), int(d->height() * plan.dpr)).adjusted(-grow, -grow, grow, grow);
}

// A reduced alpha mask of a shadow over `area` (device pixels; one sample per factor × factor
// block), with a coarse map of the tiles that can hold anything. Thin shapes (a diagonal arrow,
// the outline of a large box) touch few tiles of their bounding box, and all work below skips
// the others: the cost follows the shadow's area, not its bounding box.
class Mask {
public:
    static constexpr int kTile = 8;

    Mask(const QRect& area, int factor)
        : area_(area), factor_(factor), w_((area.width() + factor - 1) / factor),
          h_((area.height() + factor - 1) / factor), tw_((w_ + kTile - 1) / kTile), th_((h_ + kTile - 1) / kTile),
          a_(std::size_t(w_) * h_, 0), active_(std::size_t(tw_) * th_, 0) {}

    int width() const { return w_; }
    int height() const { return h_; }
    std::uint8_t* row(int y) { return a_.data() + std::size_t(y) * w_; }

    // Marks the tiles holding non-zero samples, grown by the distance the blur can carry them.
    void findActive(int reach) {
        std::vector<char> hit(active_.size(), 0);
        for (int y = 0; y < h_; ++y) {
            const std::uint8_t* r = row(y);
            char* tiles = hit.data() + std::size_t(y / kTile) * tw_;
            for (int tx = 0; tx < tw_; ++tx) {
                if (tiles[tx]) continue;
                const int x0 = tx * kTile, x1 = std::min(w_, x0 + kTile);
                for (int x = x0; x < x1; ++x)
                    if (r[x]) {
                        tiles[tx] = 1;
                        break;
                    }
            }
        }
        const int g = (reach + kTile - 1) / kTile;
        for (int ty = 0; ty < th_; ++ty)
            for (int tx = 0; tx < tw_; ++tx) {
                if (!hit[std::size_t(ty) * tw_ + tx]) continue;
                for (int y = std::max(0, ty - g); y <= std::min(th_ - 1, ty + g); ++y)
                    for (int x = std::max(0, tx - g); x <= std::min(tw_ - 1, tx + g); ++x)
                        active_[std::size_t(y) * tw_ + x] = 1;
            }
    }

    // Gaussian blur (three box passes each way, as Blur::gaussian) over the active tiles only.
    // Samples outside the active tiles are zero before and after, so each run of active tiles is
    // blurred on its own with zeros beyond its ends.
    void blur(double sigma) {
        if (!(sigma > 0.2)) return;
        for (int r : Blur::boxRadii(sigma)) {
            if (r <= 0) continue;
            horizontalPass(r);
            verticalPass(r);
        }
    }

    // The shadow colour at each sample's coverage, transparent elsewhere.
    QImage colourise(const QColor& color, double opacity) const {
        QImage img(w_, h_, QImage::Format_ARGB32_Premultiplied);
        if (img.isNull()) return img;
        img.fill(Qt::transparent);
        const QColor c = color.toRgb();
        const double alpha = c.alphaF() * std::clamp(opacity, 0.0, 1.0);
        // Premultiplied colour at full coverage, in 8.8 fixed point per channel.
        const int a8 = int(std::lround(alpha * 255 * 256));
        const int r8 = int(std::lround(c.redF() * alpha * 255 * 256));
        const int g8 = int(std::lround(c.greenF() * alpha * 255 * 256));
        const int b8 = int(std::lround(c.blueF() * alpha * 255 * 256));
        constexpr int one = 255 * 256;
        for (int ty = 0; ty < th_; ++ty)
            for (const auto& [x0, x1] : runs(ty)) {
                for (int y = ty * kTile; y < std::min(h_, (ty + 1) * kTile); ++y) {
                    const std::uint8_t* in = a_.data() + std::size_t(y) * w_;
                    auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
                    for (int x = x0; x < x1; ++x) {
                        const int m = in[x];
                        if (m) out[x] = qRgba((r8 * m) / one, (g8 * m) / one, (b8 * m) / one, (a8 * m) / one);
                    }
                }
            }
        return img;
    }

    // The active tiles in device pixels, shifted by `offset`, in the painter's logical units. Every
    // tile edge is rounded down the same way, so neighbouring rectangles never overlap (QRegion's
    // banding rules for setRects); the shift of under a pixel only moves the all-zero outer edge.
    QRegion activeRegion(QPointF offset, double dpr) const {
        const auto edgeX = [&](int x) { return int(std::floor((area_.x() + offset.x() + double(x) * factor_) / dpr)); };
        const auto edgeY = [&](int y) { return int(std::floor((area_.y() + offset.y() + double(y) * factor_) / dpr)); };
        QList<QRect> rects;
        for (int ty = 0; ty < th_; ++ty) {
            const int top = edgeY(ty * kTile), bottom = edgeY(std::min(h_, (ty + 1) * kTile));
            if (bottom <= top) continue;
            for (const auto& [x0, x1] : runs(ty)) {
                const int left = edgeX(x0), right = edgeX(x1);
                if (right > left) rects.append(QRect(left, top, right - left, bottom - top));
            }
        }
        QRegion region;
        region.setRects(rects.constData(), int(rects.size()));
        return region;
    }

    bool empty() const { return std::find(active_.begin(), active_.end(), 1) == active_.end(); }

private:
    // Runs of active tiles in tile row `ty`, as sample column ranges [x0, x1).
    std::vector<std::pair<int, int>> runs(int ty) const {
        std::vector<std::pair<int, int>> out;
        const char* t = active_.data() + std::size_t(ty) * tw_;
        for (int tx = 0; tx < tw_;) {
            if (!t[tx]) {
                ++tx;
                continue;
            }
            const int start = tx;
            while (tx < tw_ && t[tx]) ++tx;
            out.emplace_back(start * kTile, std::min(w_, tx * kTile));
        }
        return out;
    }

    void horizontalPass(int r) {
        const std::uint32_t size = std::uint32_t(2 * r + 1);
        const std::uint64_t inv = ((std::uint64_t(1) << 32) + size / 2) / size;
        std::vector<std::uint8_t> line;
        for (int ty = 0; ty < th_; ++ty)
            for (const auto& [x0, x1] : runs(ty)) {
                const int n = x1 - x0;
                line.assign(std::size_t(n + 2 * r + 1), 0);  // zeros beyond the run's ends
                for (int y = ty * kTile; y < std::min(h_, (ty + 1) * kTile); ++y) {
                    std::uint8_t* px = row(y) + x0;
                    std::memcpy(line.data() + r, px, std::size_t(n));
                    std::uint32_t sum = 0;
                    for (int k = 0; k < 2 * r + 1; ++k) sum += line[std::size_t(k)];
                    for (int x = 0; x < n; ++x) {
                        px[x] = std::uint8_t((sum * inv + (std::uint64_t(1) << 31)) >> 32);
                        sum += line[std::size_t(x + 2 * r + 1)];
                        sum -= line[std::size_t(x)];
                    }
                }
            }
    }

    void verticalPass(int r) {
        const std::uint32_t size = std::uint32_t(2 * r + 1);
        const std::uint64_t inv = ((std::uint64_t(1) << 32) + size / 2) / size;
        std::vector<std::uint8_t> column;  // one tile column of a run, rows padded with zeros
        std::vector<std::uint32_t> sums;
        for (int tx = 0; tx < tw_; ++tx) {
            const int x0 = tx * kTile, x1 = std::min(w_, x0 + kTile), n = x1 - x0;
            for (int ty = 0; ty < th_;) {
                if (!active_[std::size_t(ty) * tw_ + tx]) {
                    ++ty;
                    continue;
                }
                const int start = ty;
                while (ty < th_ && active_[std::size_t(ty) * tw_ + tx]) ++ty;
                const int y0 = start * kTile, y1 = std::min(h_, ty * kTile), rows = y1 - y0;
                column.assign(std::size_t(rows + 2 * r + 1) * n, 0);
                for (int y = y0; y < y1; ++y)
                    std::memcpy(column.data() + std::size_t(y - y0 + r) * n, row(y) + x0, std::size_t(n));
                sums.assign(std::size_t(n), 0);
                for (int k = 0; k < 2 * r + 1; ++k)
                    for (int i = 0; i < n; ++i) sums[std::size_t(i)] += column[std::size_t(k) * n + i];
                for (int y = 0; y < rows; ++y) {
                    std::uint8_t* out = row(y0 + y) + x0;
                    const std::uint8_t* add = column.data() + std::size_t(y + 2 * r + 1) * n;
                    const std::uint8_t* sub = column.data() + std::size_t(y) * n;
                    for (int i = 0; i < n; ++i) {
                        std::uint32_t& s = sums[std::size_t(i)];
                        out[i] = std::uint8_t((s * inv + (std::uint64_t(1) << 31)) >> 32);
                        s += add[i];
                        s -= sub[i];
                    }
                }
            }
        }
    }

    QRect area_;
    int factor_;
    int w_, h_, tw_, th_;
    std::vector<std::uint8_t> a_;
    std::vector<char> active_;
};

bool visible(const ShadowStyle& style) { return style.color.isValid() && style.color.alpha() > 0; }

// Blurs the mask and composites it, in the shadow colour, onto the painter's device.
void composite(QPainter& painter, Mask& mask, const QRect& area, const Plan& plan, const QColor& color,
               double opacity) {
    const double sigma = plan.sigma / plan.factor;
    int reach = 0;
    for (int r : Blur::boxRadii(sigma)) reach += std::max(r, 0);
    mask.findActive(sigma > 0.2 ? reach : 0);
    if (mask.empty()) return;
    mask.blur(sigma);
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
    if (!visible(style) || shape.isEmpty()) return;
    const Plan plan = planFor(painter, style);
    const QTransform device = painter.deviceTransform();
    const QRect shapeRect = device.map(shape).boundingRect().toAlignedRect().intersected(deviceArea(painter, plan));
    if (shapeRect.isEmpty()) return;
    const int f = plan.factor;
    const QRect area = shapeRect.adjusted(-plan.margin, -plan.margin, plan.margin, plan.margin);
    Mask mask(area, f);
    // The shape is rasterised straight into the reduced buffer. Antialiasing only matters for a
    // nearly hard shadow: a blur of 1.5 reduced pixels or more hides the half-pixel steps of an
    // aliased edge, and Qt's antialiased rasteriser costs far more than everything else here.
    QImage small(mask.width(), mask.height(), QImage::Format_ARGB32_Premultiplied);
    if (small.isNull()) return;
    small.fill(Qt::transparent);
    {
        QPainter sp(&small);
        sp.setRenderHint(QPainter::Antialiasing, plan.sigma / f < 1.5);
        sp.setTransform(device * QTransform::fromTranslate(-area.x(), -area.y()) * QTransform::fromScale(1.0 / f, 1.0 / f));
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
    composite(painter, mask, area, plan, style.color, opacity);
}

}  // namespace Shadow
