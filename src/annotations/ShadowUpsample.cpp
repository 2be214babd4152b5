/*
 * Turns the blurred coverage samples into premultiplied colour, either as strips of device pixels
 * or as one image at mask resolution, and also gives the covered area as a region. The three
 * outputs walk the mask one tile row at a time over the ranges from runs(), so they hold nothing
 * visible unless findActive has marked tiles first. Colour and opacity are folded into a table by
 * shades(), which leaves one lookup per pixel. strips() picks a general bilinear loop or the
 * quicker upsampleHalved; a per-thread counter forces the general one.
 */
#include "annotations/ShadowMask.h"

#include "annotations/Shadow.h"

#include <algorithm>
#include <cmath>

namespace Shadow {
namespace {

// Raised by GeneralUpsampling on this thread: strips() then skips its dedicated loops.
thread_local int generalUpsampling = 0;

}  // namespace

// A counter and not a flag, so guards can nest. It is thread-local: a guard has to be destroyed on
// the thread that made it.
GeneralUpsampling::GeneralUpsampling() { ++generalUpsampling; }
GeneralUpsampling::~GeneralUpsampling() { --generalUpsampling; }

std::array<QRgb, 256> shades(const QColor& color, double opacity) {
    const QColor c = color.toRgb();
    const double alpha = c.alphaF() * std::clamp(opacity, 0.0, 1.0);
    // Premultiplied colour at full coverage, in 8.8 fixed point per channel.
    const int a8 = int(std::lround(alpha * 255 * 256));
    const int r8 = int(std::lround(c.redF() * alpha * 255 * 256));
    const int g8 = int(std::lround(c.greenF() * alpha * 255 * 256));
    const int b8 = int(std::lround(c.blueF() * alpha * 255 * 256));
    // Divides by 255 for the coverage and by 256 for the fixed point in one step. Black at alpha
    // 89 has a8 = 22784: level 255 gives 89 and level 128 gives 44. The channels are truncated by
    // the same divisor as alpha, so a channel no larger than alpha at full coverage stays so at
    // lower levels, as premultiplied pixels require.
    constexpr int one = 255 * 256;
    std::array<QRgb, 256> lut{};
    for (int m = 0; m < 256; ++m)
        lut[std::size_t(m)] = qRgba((r8 * m) / one, (g8 * m) / one, (b8 * m) / one, (a8 * m) / one);
    return lut;
}

// Tiles 0 1 1 0 1 in a mask 18 samples wide give [4, 12) and [16, 18): the last range is cut at
// w_, since the last tile may be partial.
std::vector<std::pair<int, int>> Mask::runs(int ty) const {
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

Strips Mask::strips(QPointF origin, const QRect& keep, const QColor& color, double opacity) const {
    Strips result;
    const std::array<QRgb, 256> lut = shades(color, opacity);

    const double f = factor_;
    const auto edgeX = [&](int x) { return int(std::floor(origin.x() + double(x) * f)); };
    const auto edgeY = [&](int y) { return int(std::floor(origin.y() + double(y) * f)); };
    // Sample index and weight (of the next sample, 0…256) under a device pixel centre.
    const auto sampleAt = [&](int device, double o, int& index, int& weight) {
        // Pixel and sample centres both lie at half positions, hence the two halves. With f = 4
        // and o = 0, device pixel 0 gives v = −0.375, so index −1 and weight 160: the pixel mixes
        // the zero beyond the mask with sample 0.
        const double v = (device + 0.5 - o) / f - 0.5;
        index = int(v + 1024) - 1024;  // floor: v is never far below zero
        weight = int((v - index) * 256 + 0.5);
    };
    // Stands in for rows above and below the mask. It is w_ long, so it can be indexed with the
    // same column offset as a real row.
    const std::vector<std::uint8_t> zeros(std::size_t(w_), 0);
    const auto rowOrZeros = [&](int y) { return y >= 0 && y < h_ ? a_.data() + std::size_t(y) * w_ : zeros.data(); };
    std::vector<int> i0, i1, w0, w1;
    std::vector<std::int32_t> mixed;
    // Reduced by two and on the pixel grid: every weight is ¼ or ¾, and a dedicated loop
    // without index tables does the same arithmetic.
    const bool halving = !generalUpsampling && factor_ == 2 && origin.x() == std::floor(origin.x()) &&
                         origin.y() == std::floor(origin.y());
    // upsampleHalved counts device pixels from the mask's origin, while left and top count from
    // the device's corner; ox and oy convert between the two.
    const int ox = halving ? int(origin.x()) : 0, oy = halving ? int(origin.y()) : 0;
    for (int ty = 0; ty < th_; ++ty) {
        const int top = std::max(edgeY(ty * kTile), keep.top());
        // QRect's bottom() is the last row inside, so one is added to get an exclusive end. The
        // same holds for right() below.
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
                // The clamp merely keeps the lookup within the row; where it changes an index, the
                // weight is already zero.
                i0[std::size_t(x)] = std::clamp(ix, 0, w_ - 1);
                i1[std::size_t(x)] = std::clamp(ix + 1, 0, w_ - 1);
            }
            QImage image(sw, sh, QImage::Format_ARGB32_Premultiplied);
            // Without memory for the image this strip is left out and the others are still made.
            if (image.isNull()) continue;
            // Vertical first, once per sample column the strip reads; then across, only over
            // the pixels whose samples are not all zero.
            const int c0 = i0.front(), c1 = i1.back(), cn = c1 - c0 + 1;
            // Neither i0 nor i1 decreases along the strip, so the first entry of one and the last
            // of the other bound the columns it reads.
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
                // A new QImage holds undefined pixels, so rows and margins without shadow must be
                // written as zero, not just skipped.
                if (last < first) {
                    std::fill(out, out + sw, 0u);
                    continue;
                }
                // A pixel is zero when its right sample lies before the first non-zero column or
                // its left sample after the last. The tables hold mask columns while first and
                // last count from c0, hence the subtraction.
                int xs = 0, xe = sw;
                while (xs < sw && i1[std::size_t(xs)] - c0 < first) out[xs++] = 0;
                while (xe > xs && i0[std::size_t(xe - 1)] - c0 > last) out[--xe] = 0;
                // Shifted back by c0 so that the mask columns in i0 and i1 index it directly.
                const std::int32_t* m = mixed.data() - c0;
                for (int x = xs; x < xe; ++x) {
                    const int v =
                        m[i0[std::size_t(x)]] * w0[std::size_t(x)] + m[i1[std::size_t(x)]] * w1[std::size_t(x)];
                    // Both steps weigh by 256 in total, so v is the coverage times 65536. The
                    // maximum, 255 × 65536, fits 32 bits with the rounding half added.
                    out[x] = lut[std::size_t((v + (1 << 15)) >> 16)];
                }
            }
            result.push_back({QPoint(left, top), std::move(image)});
        }
    }
    return result;
}

QImage Mask::upsampleHalved(int ex, int ey, int sw, int sh, const std::array<QRgb, 256>& lut,
                            std::vector<std::int32_t>& mixed) const {
    QImage image(sw, sh, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    const auto half = [](int e) { return e >> 1; };           // floor(e / 2)
    // One sample more on each side than the pixels lie in: ex = 0 and sw = 8 read samples −1 to 4.
    const int k0 = half(ex) - 1, k1 = half(ex + sw - 1) + 1;  // sample columns read
    const int n = k1 - k0 + 1;
    // Cleared once for the whole strip. The loops below write just in0 to in1, so columns outside
    // the mask stay zero in each row.
    mixed.assign(std::size_t(n), 0);
    const int in0 = std::max(k0, 0), in1 = std::min(k1, w_ - 1);
    for (int y = 0; y < sh; ++y) {
        const int e = ey + y, j = half(e);
        const bool odd = e - 2 * j;
        // Row e = 5 lies in sample 2 and is odd: rows 2 and 3 weigh 192 and 64. Row e = 4 is even:
        // rows 1 and 2 weigh 64 and 192.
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
        if (a && b)
            for (int k = in0; k <= in1; ++k) mix[k] = a[k] * wa + b[k] * wb;
        else if (a)
            for (int k = in0; k <= in1; ++k) mix[k] = a[k] * wa;
        else
            for (int k = in0; k <= in1; ++k) mix[k] = b[k] * wb;
        const auto level = [&](int v) { return lut[std::size_t((v + (1 << 15)) >> 16)]; };
        int x = 0;
        // An odd start is the right half of a pair. It is written alone so that the loop below
        // begins on an even pixel.
        if (ex & 1) {
            const int k = half(ex);
            out[x++] = level(mix[k] * 192 + mix[k + 1] * 64);
        }
        // Pairs of device pixels, 2k and 2k + 1, from samples k − 1, k and k + 1.
        for (const std::int32_t* m = mix + half(ex + x); x + 1 < sw; x += 2, ++m) {
            out[x] = level(m[-1] * 64 + m[0] * 192);
            out[x + 1] = level(m[0] * 192 + m[1] * 64);
        }
        // One pixel is left when the pairs do not fill the width; it is even, so it mixes with the
        // sample before it.
        if (x < sw) {
            const int k = half(ex + x);
            out[x] = level(mix[k - 1] * 64 + mix[k] * 192);
        }
    }
    return image;
}

QImage Mask::colourise(const QColor& color, double opacity) const {
    QImage img(w_, h_, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return img;
    // Needed because the loops write non-zero samples in active tiles and nothing else.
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

// Adds the position of area_ itself, unlike strips(), which is handed a complete origin. With
// factor 4, an offset of 0.5 and dpr 2, sample columns 0 to 4 become units 0 to 8.
QRegion Mask::activeRegion(QPointF offset, double dpr) const {
    const auto edgeX = [&](int x) { return int(std::floor((area_.x() + offset.x() + double(x) * factor_) / dpr)); };
    const auto edgeY = [&](int y) { return int(std::floor((area_.y() + offset.y() + double(y) * factor_) / dpr)); };
    QList<QRect> rects;
    for (int ty = 0; ty < th_; ++ty) {
        const int top = edgeY(ty * kTile), bottom = edgeY(std::min(h_, (ty + 1) * kTile));
        if (bottom <= top) continue;
        for (const auto& [x0, x1] : runs(ty)) {
            const int left = edgeX(x0), right = edgeX(x1);
            // Rounding to logical units can leave a range with no width, which is dropped. Rows
            // from the top and runs from the left give the sorted order setRects expects.
            if (right > left) rects.append(QRect(left, top, right - left, bottom - top));
        }
    }
    QRegion region;
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

}  // namespace Shadow
