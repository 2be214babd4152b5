#include "annotations/Shadow.h"

#include "annotations/Blur.h"
#include "annotations/Coverage.h"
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

QRect deviceRect(const QPainter& painter, const Plan& plan) {
    const QPaintDevice* d = painter.device();
    return d ? QRect(0, 0, int(d->width() * plan.dpr), int(d->height() * plan.dpr)) : QRect();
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
thread_local int generalUpsampling = 0;

// The shadow colour, premultiplied, at each of the 256 levels of coverage.
std::array<QRgb, 256> shades(const QColor& color, double opacity) {
    const QColor c = color.toRgb();
    const double alpha = c.alphaF() * std::clamp(opacity, 0.0, 1.0);
    // Premultiplied colour at full coverage, in 8.8 fixed point per channel.
    const int a8 = int(std::lround(alpha * 255 * 256));
    const int r8 = int(std::lround(c.redF() * alpha * 255 * 256));
    const int g8 = int(std::lround(c.greenF() * alpha * 255 * 256));
    const int b8 = int(std::lround(c.blueF() * alpha * 255 * 256));
    constexpr int one = 255 * 256;
    std::array<QRgb, 256> lut{};
    for (int m = 0; m < 256; ++m) lut[std::size_t(m)] = qRgba((r8 * m) / one, (g8 * m) / one, (b8 * m) / one, (a8 * m) / one);
    return lut;
}

class Mask {
public:
    static constexpr int kTile = 4;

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
            const int whole = w_ / kTile;  // whole tiles of four samples: one 32-bit test each
            for (int tx = 0; tx < whole; ++tx) {
                std::uint32_t v;
                std::memcpy(&v, r + tx * kTile, sizeof v);
                tiles[tx] |= char(v != 0);
            }
            for (int x = whole * kTile; x < w_; ++x) tiles[whole] |= char(r[x] != 0);
        }
        const int g = (reach + kTile - 1) / kTile;
        for (int ty = 0; ty < th_; ++ty)
            for (int tx = 0; tx < tw_; ++tx) {
                if (!hit[std::size_t(ty) * tw_ + tx]) continue;
                for (int y = std::max(0, ty - g); y <= std::min(th_ - 1, ty + g); ++y)
                    for (int x = std::max(0, tx - g); x <= std::min(tw_ - 1, tx + g); ++x)
                        active_[std::size_t(y) * tw_ + x] = 1;
            }
        // Per tile row, the sample columns from its first active tile to the end of its last.
        spans_.assign(std::size_t(th_), {0, 0});
        for (int ty = 0; ty < th_; ++ty) {
            const char* t = active_.data() + std::size_t(ty) * tw_;
            int first = tw_, last = -1;
            for (int tx = 0; tx < tw_; ++tx)
                if (t[tx]) {
                    first = std::min(first, tx);
                    last = tx;
                }
            if (last >= 0) spans_[std::size_t(ty)] = {first * kTile, std::min(w_, (last + 1) * kTile)};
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

    // The shadow in device pixels with the mask's origin at device point `origin`. Each run of active tiles becomes one strip of device
    // pixels, upsampled here (bilinear between sample centres, as a smooth scaled image draw) and
    // coloured at each level, then drawn unscaled: the fast path of every paint engine, and
    // nothing is blended outside the tiles that hold shadow. Strip edges are all rounded down
    // the same way, so neighbouring strips neither overlap nor leave a gap.
    // Only the part inside `keep` (the device) is made.
    Strips strips(QPointF origin, const QRect& keep, const QColor& color, double opacity) const {
        Strips result;
        const std::array<QRgb, 256> lut = shades(color, opacity);

        const double f = factor_;
        const auto edgeX = [&](int x) { return int(std::floor(origin.x() + double(x) * f)); };
        const auto edgeY = [&](int y) { return int(std::floor(origin.y() + double(y) * f)); };
        // Sample index and weight (of the next sample, 0…256) under a device pixel centre.
        const auto sampleAt = [&](int device, double o, int& index, int& weight) {
            const double v = (device + 0.5 - o) / f - 0.5;
            index = int(v + 1024) - 1024;  // floor: v is never far below zero
            weight = int((v - index) * 256 + 0.5);
        };
        const std::vector<std::uint8_t> zeros(std::size_t(w_), 0);
        const auto rowOrZeros = [&](int y) { return y >= 0 && y < h_ ? a_.data() + std::size_t(y) * w_ : zeros.data(); };
        std::vector<int> i0, i1, w0, w1;
        std::vector<std::int32_t> mixed;
        // Reduced by two and on the pixel grid: every weight is ¼ or ¾, and a dedicated loop
        // without index tables does the same arithmetic.
        const bool halving = !generalUpsampling && factor_ == 2 && origin.x() == std::floor(origin.x()) && origin.y() == std::floor(origin.y());
        const int ox = halving ? int(origin.x()) : 0, oy = halving ? int(origin.y()) : 0;
        for (int ty = 0; ty < th_; ++ty) {
            const int top = std::max(edgeY(ty * kTile), keep.top());
            const int bottom = std::min(edgeY(std::min(h_, (ty + 1) * kTile)), keep.bottom() + 1);
            if (bottom <= top) continue;
            for (const auto& [x0, x1] : runs(ty)) {
                const int left = std::max(edgeX(x0), keep.left()), right = std::min(edgeX(x1), keep.right() + 1);
                const int sw = right - left, sh = bottom - top;
                if (sw <= 0) continue;
                if (halving) {
                    result.push_back({QPoint(left, top), upsampleHalved(left - ox, top - oy, sw, sh, lut, mixed)});
                    continue;
                }
                i0.resize(std::size_t(sw));
                i1.resize(std::size_t(sw));
                w0.resize(std::size_t(sw));
                w1.resize(std::size_t(sw));
                for (int x = 0; x < sw; ++x) {
                    int ix, fx;
                    sampleAt(left + x, origin.x(), ix, fx);
                    // Samples beyond the mask are zero: their weight is dropped.
                    w0[std::size_t(x)] = ix >= 0 && ix < w_ ? 256 - fx : 0;
                    w1[std::size_t(x)] = ix + 1 >= 0 && ix + 1 < w_ ? fx : 0;
                    i0[std::size_t(x)] = std::clamp(ix, 0, w_ - 1);
                    i1[std::size_t(x)] = std::clamp(ix + 1, 0, w_ - 1);
                }
                QImage image(sw, sh, QImage::Format_ARGB32_Premultiplied);
                if (image.isNull()) continue;
                // Vertical first, once per sample column the strip reads; then across, only over
                // the pixels whose samples are not all zero.
                const int c0 = i0.front(), c1 = i1.back(), cn = c1 - c0 + 1;
                mixed.resize(std::size_t(cn));
                for (int y = 0; y < sh; ++y) {
                    int iy, fy;
                    sampleAt(top + y, origin.y(), iy, fy);
                    const std::uint8_t* upper = rowOrZeros(iy) + c0;
                    const std::uint8_t* lower = rowOrZeros(iy + 1) + c0;
                    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
                    std::int32_t* __restrict mix = mixed.data();
                    const int wu = 256 - fy, wl = fy;
                    for (int k = 0; k < cn; ++k) mix[k] = upper[k] * wu + lower[k] * wl;
                    int first = 0, last = cn - 1;
                    while (first < cn && !mix[first]) ++first;
                    while (last >= first && !mix[last]) --last;
                    if (last < first) {
                        std::fill(out, out + sw, 0u);
                        continue;
                    }
                    int xs = 0, xe = sw;
                    while (xs < sw && i1[std::size_t(xs)] - c0 < first) out[xs++] = 0;
                    while (xe > xs && i0[std::size_t(xe - 1)] - c0 > last) out[--xe] = 0;
                    const std::int32_t* m = mixed.data() - c0;
                    for (int x = xs; x < xe; ++x) {
                        const int v = m[i0[std::size_t(x)]] * w0[std::size_t(x)] + m[i1[std::size_t(x)]] * w1[std::size_t(x)];
                        out[x] = lut[std::size_t((v + (1 << 15)) >> 16)];
                    }
                }
                result.push_back({QPoint(left, top), std::move(image)});
            }
        }
        return result;
    }

    // One strip of a mask reduced by two, its top-left device pixel at (ex, ey) relative to the
    // mask's origin. Device pixel 2k sits ¾ of the way from sample k − 1 to sample k, and 2k + 1
    // ¼ of the way from k to k + 1 (weights 192 and 64 of 256, as the general loop computes
    // them); samples beyond the mask are zero.
    QImage upsampleHalved(int ex, int ey, int sw, int sh, const std::array<QRgb, 256>& lut,
                          std::vector<std::int32_t>& mixed) const {
        QImage image(sw, sh, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return image;
        const auto half = [](int e) { return e >> 1; };  // floor(e / 2)
        const int k0 = half(ex) - 1, k1 = half(ex + sw - 1) + 1;  // sample columns read
        const int n = k1 - k0 + 1;
        mixed.assign(std::size_t(n), 0);
        const int in0 = std::max(k0, 0), in1 = std::min(k1, w_ - 1);
        for (int y = 0; y < sh; ++y) {
            const int e = ey + y, j = half(e);
            const bool odd = e - 2 * j;
            const int ja = odd ? j : j - 1, jb = ja + 1;
            const int wa = odd ? 192 : 64, wb = 256 - wa;
            const std::uint8_t* a = ja >= 0 && ja < h_ ? a_.data() + std::size_t(ja) * w_ : nullptr;
            const std::uint8_t* b = jb >= 0 && jb < h_ ? a_.data() + std::size_t(jb) * w_ : nullptr;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            if (!a && !b) {
                std::fill(out, out + sw, 0u);
                continue;
            }
            std::int32_t* __restrict mix = mixed.data() - k0;
            if (a && b) for (int k = in0; k <= in1; ++k) mix[k] = a[k] * wa + b[k] * wb;
            else if (a) for (int k = in0; k <= in1; ++k) mix[k] = a[k] * wa;
            else for (int k = in0; k <= in1; ++k) mix[k] = b[k] * wb;
            const auto level = [&](int v) { return lut[std::size_t((v + (1 << 15)) >> 16)]; };
            int x = 0;
            if (ex & 1) {
                const int k = half(ex);
                out[x++] = level(mix[k] * 192 + mix[k + 1] * 64);
            }
            // Pairs of device pixels, 2k and 2k + 1, from samples k − 1, k and k + 1.
            for (const std::int32_t* m = mix + half(ex + x); x + 1 < sw; x += 2, ++m) {
                out[x] = level(m[-1] * 64 + m[0] * 192);
                out[x + 1] = level(m[0] * 192 + m[1] * 64);
            }
            if (x < sw) {
                const int k = half(ex + x);
                out[x] = level(mix[k - 1] * 64 + mix[k] * 192);
            }
        }
        return image;
    }

    // The shadow colour at each sample's coverage, transparent elsewhere.
    QImage colourise(const QColor& color, double opacity) const {
        QImage img(w_, h_, QImage::Format_ARGB32_Premultiplied);
        if (img.isNull()) return img;
        img.fill(Qt::transparent);
        const std::array<QRgb, 256> lut = shades(color, opacity);
        for (int ty = 0; ty < th_; ++ty)
            for (const auto& [x0, x1] : runs(ty)) {
                for (int y = ty * kTile; y < std::min(h_, (ty + 1) * kTile); ++y) {
                    const std::uint8_t* in = a_.data() + std::size_t(y) * w_;
                    auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
                    for (int x = x0; x < x1; ++x) {
                        const int m = in[x];
                        if (m) out[x] = lut[std::size_t(m)];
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

    // Along the rows over the whole mask; samples beyond the ends are zero. Each row's prefix sums
    // turn every box into one subtraction, which vectorises, instead of a running sum that
    // cannot.
    void horizontalPass(int r) {
        const int w = w_, h = h_, span = 2 * r + 1;
        const std::uint32_t size = std::uint32_t(span);
        const std::uint32_t inv = (65536u + size / 2) / size;  // as verticalPass
        spans_.resize(std::size_t(th_), {0, w});
        prefix_.resize(std::size_t(w + span + 1));
        std::uint32_t* __restrict pre = prefix_.data();
        for (int y = 0; y < h; ++y) {
            // Outside its tile row's active columns a row is zero and stays zero.
            const auto [x0, x1] = spans_[std::size_t(y / kTile)];
            const int n = x1 - x0;
            if (n <= 0) continue;
            std::uint8_t* __restrict px = a_.data() + std::size_t(y) * w + x0;
            // pre[i] = sum of the samples before position i − r.
            std::uint32_t sum = 0;
            for (int i = 0; i <= r; ++i) pre[i] = 0;
            for (int x = 0; x < n; ++x) {
                sum += px[x];
                pre[x + r + 1] = sum;
            }
            for (int i = n + r + 1; i <= n + span; ++i) pre[i] = sum;
            for (int x = 0; x < n; ++x) px[x] = std::uint8_t(((pre[x + span] - pre[x]) * inv + 32768u) >> 16);
        }
    }

    // Down the columns over the whole mask at once, which vectorises; rows beyond the mask are
    // zero. Values spread no further than the blur's reach, so tiles that are not active stay
    // zero as the horizontal passes assume.
    // Down the columns, a block of columns at a time and only over the rows where the block has
    // active tiles (rows beyond them are zero and stay zero); each block's rows are long enough
    // to vectorise.
    void verticalPass(int r) {
        constexpr int kBlock = 8 * kTile;
        for (int c0 = 0; c0 < w_; c0 += kBlock) {
            const int c1 = std::min(w_, c0 + kBlock);
            int first = th_, last = -1;
            for (int ty = 0; ty < th_; ++ty) {
                const char* t = active_.data() + std::size_t(ty) * tw_;
                if (std::any_of(t + c0 / kTile, t + (c1 + kTile - 1) / kTile, [](char c) { return c != 0; })) {
                    first = std::min(first, ty);
                    last = ty;
                }
            }
            if (last < 0) continue;
            const int y0 = first * kTile, y1 = std::min(h_, (last + 1) * kTile);
            if (2 * r + 1 <= 255) verticalPassT<std::uint16_t>(r, c0, c1, y0, y1);  // 255 × 255 + 127 fits 16 bits
            else verticalPassT<std::uint32_t>(r, c0, c1, y0, y1);
        }
    }

    // 16-bit sums where they fit: twice the lanes, and the scaling is one high-half multiply.
    template <typename Sum>
    void verticalPassT(int r, int c0, int c1, int y0, int y1) {
        // Locals throughout: stores through the byte pointers could otherwise alias the members,
        // which keeps the compiler from vectorising.
        const int w = c1 - c0, h = y1 - y0, stride = w_;
        const std::uint32_t size = std::uint32_t(2 * r + 1);
        const std::uint32_t inv = (65536u + size / 2) / size;
        source_.resize(std::size_t(w) * h);
        std::uint8_t* __restrict dst = a_.data() + std::size_t(y0) * stride + c0;
        for (int y = 0; y < h; ++y) std::memcpy(source_.data() + std::size_t(y) * w, dst + std::size_t(y) * stride, std::size_t(w));
        Sum acc[8 * kTile] = {};
        const std::uint8_t* __restrict src = source_.data();
        for (int k = 0; k <= std::min(r, h - 1); ++k) {
            const std::uint8_t* __restrict in = src + std::size_t(k) * w;
            for (int i = 0; i < w; ++i) acc[i] = Sum(acc[i] + in[i]);
        }
        for (int y = 0; y < h; ++y) {
            std::uint8_t* __restrict out = dst + std::size_t(y) * stride;
            if constexpr (sizeof(Sum) == 2) {
                // Rounded before the multiply, so the scaling is the high half of a 16-bit product.
                const std::uint16_t half = std::uint16_t(size / 2), inv16 = std::uint16_t(inv);
                for (int i = 0; i < w; ++i)
                    out[i] = std::uint8_t((std::uint32_t(std::uint16_t(acc[i] + half)) * inv16) >> 16);
            } else {
                for (int i = 0; i < w; ++i) out[i] = std::uint8_t((std::uint32_t(acc[i]) * inv + 32768u) >> 16);
            }
            if (y + r + 1 < h) {
                const std::uint8_t* __restrict add = src + std::size_t(y + r + 1) * w;
                for (int i = 0; i < w; ++i) acc[i] = Sum(acc[i] + add[i]);
            }
            if (y - r >= 0) {
                const std::uint8_t* __restrict sub = src + std::size_t(y - r) * w;
                for (int i = 0; i < w; ++i) acc[i] = Sum(acc[i] - sub[i]);
            }
        }
    }

    QRect area_;
    int factor_;
    int w_, h_, tw_, th_;
    std::vector<std::uint8_t> a_;
    std::vector<char> active_;
    std::vector<std::uint8_t> source_;
    std::vector<std::uint32_t> prefix_;
    std::vector<std::pair<int, int>> spans_;
};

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
    drawAll(painter, mask.strips(QPointF(area.x() + plan.offset.x(), area.y() + plan.offset.y()), deviceRect(painter, plan), color, opacity), plan.dpr);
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
    const QRect full = device.map(shape).boundingRect().toAlignedRect().adjusted(-plan.margin, -plan.margin, plan.margin,
                                                                                  plan.margin);
    QRect area = full.intersected(deviceArea(painter, plan));
    if (area.isEmpty()) return;
    const int f = plan.factor;
    // Cut on the reduced grid of the whole shape: a device that shows only part of the shape (a
    // band of the exported image) gets exactly the samples, and so the shadow, of the whole.
    area.setLeft(full.left() + (area.left() - full.left()) / f * f);
    area.setTop(full.top() + (area.top() - full.top()) / f * f);
    Mask mask(area, f);
    const QTransform toMask = device * QTransform::fromTranslate(-area.x(), -area.y()) * QTransform::fromScale(1.0 / f, 1.0 / f);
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
    key.add(plan.dpr).add(double(painter.device()->width())).add(double(painter.device()->height()));
    if (const auto kept = StripCache::find(key)) {
        drawAll(painter, *kept, plan.dpr);
        return;
    }
    // The shape's exact coverage (winding fill), rasterised straight into the reduced buffer.
    QPainterPath filled = shape;
    filled.setFillRule(Qt::WindingFill);
    Coverage coverage(QRect(0, 0, mask.width(), mask.height()));
    coverage.addPath(filled, toMask);
    coverage.sweep([&](int y, int x0, int x1, const std::uint8_t* c) { std::memcpy(mask.row(y) + x0, c, std::size_t(x1 - x0)); });
    if (!blurred(mask, plan)) return;
    auto strips = std::make_shared<const Strips>(
        mask.strips(QPointF(area.x() + plan.offset.x(), area.y() + plan.offset.y()), deviceRect(painter, plan), style.color, opacity));
    drawAll(painter, *strips, plan.dpr);
    StripCache::insert(key, std::move(strips));
}

GeneralUpsampling::GeneralUpsampling() { ++generalUpsampling; }
GeneralUpsampling::~GeneralUpsampling() { --generalUpsampling; }

}  // namespace Shadow
