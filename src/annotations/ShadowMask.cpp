/*
 * Finds the 4 × 4 sample tiles that can hold shadow and blurs the mask in place with repeated box
 * averages. The order matters: samples are written first, then findActive fills active_ and
 * spans_, and only then can blur run, since its passes read those two to decide where to work. For
 * each radius the rows are averaged, then the columns, and the result left in a_ is the input of
 * the next round. Whatever would spread beyond the tiles marked by findActive is cut off.
 */
#include "annotations/ShadowMask.h"

#include "annotations/Blur.h"

#include <algorithm>
#include <cstring>

namespace Shadow {

// Works from raw hits to grown tiles to spans. Tiles in active_ are set and never cleared here, so
// a second call adds to the first.
void Mask::findActive(int reach) {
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
        // Columns past the last whole tile: with w_ = 10, columns 8 and 9 go to tile 2. When w_ is
        // a multiple of four the loop is empty and tiles[whole], which would belong to the next
        // row, is not touched.
        for (int x = whole * kTile; x < w_; ++x) tiles[whole] |= char(r[x] != 0);
    }
    // Rounded up to whole tiles: a reach of 5 samples grows by 2 tiles. Growing reads hit and
    // writes active_, so grown tiles do not grow again.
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

void Mask::blur(double sigma) {
    // Written as a negation so that a NaN sigma returns here too.
    if (!(sigma > 0.2)) return;
    for (int r : Blur::boxRadii(sigma)) {
        if (r <= 0) continue;
        horizontalPass(r);
        verticalPass(r);
    }
}

// Looks at the tiles, not the samples, so it is true until findActive has run.
bool Mask::empty() const { return std::find(active_.begin(), active_.end(), 1) == active_.end(); }

void Mask::horizontalPass(int r) {
    const int w = w_, h = h_, span = 2 * r + 1;
    const std::uint32_t size = std::uint32_t(span);
    // Reciprocal in 16-bit fixed point. For r = 1 it is 65537 / 3 = 21845, and a full window of
    // 765 still gives 255 after rounding.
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
        // For r = 1 and samples 10, 20, 30, pre becomes 0, 0, 10, 30, 60, 60, 60; the middle box
        // is pre[4] − pre[1] = 60, which gives 20. All sums exist before the first sample is
        // overwritten.
        for (int i = 0; i <= r; ++i) pre[i] = 0;
        for (int x = 0; x < n; ++x) {
            sum += px[x];
            pre[x + r + 1] = sum;
        }
        for (int i = n + r + 1; i <= n + span; ++i) pre[i] = sum;
        for (int x = 0; x < n; ++x) px[x] = std::uint8_t(((pre[x + span] - pre[x]) * inv + 32768u) >> 16);
    }
}

void Mask::verticalPass(int r) {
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
        // Inactive tile rows between the first and the last are included, so the running sums see
        // one unbroken range.
        const int y0 = first * kTile, y1 = std::min(h_, (last + 1) * kTile);
        if (2 * r + 1 <= 255) verticalPassT<std::uint16_t>(r, c0, c1, y0, y1);  // 255 × 255 + 127 fits 16 bits
        else verticalPassT<std::uint32_t>(r, c0, c1, y0, y1);
    }
}

template <typename Sum>
void Mask::verticalPassT(int r, int c0, int c1, int y0, int y1) {
    // Locals throughout: stores through the byte pointers could otherwise alias the members,
    // which keeps the compiler from vectorising.
    const int w = c1 - c0, h = y1 - y0, stride = w_;
    const std::uint32_t size = std::uint32_t(2 * r + 1);
    const std::uint32_t inv = (65536u + size / 2) / size;
    // The output overwrites a_, but a row still has to be subtracted with its old value r rows
    // later, hence the copy.
    source_.resize(std::size_t(w) * h);
    std::uint8_t* __restrict dst = a_.data() + std::size_t(y0) * stride + c0;
    for (int y = 0; y < h; ++y)
        std::memcpy(source_.data() + std::size_t(y) * w, dst + std::size_t(y) * stride, std::size_t(w));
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
            // Needs r ≥ 1, which blur ensures: for a size of 1 the reciprocal would be 65536 and
            // become 0 in 16 bits.
            for (int i = 0; i < w; ++i)
                out[i] = std::uint8_t((std::uint32_t(std::uint16_t(acc[i] + half)) * inv16) >> 16);
        } else {
            for (int i = 0; i < w; ++i) out[i] = std::uint8_t((std::uint32_t(acc[i]) * inv + 32768u) >> 16);
        }
        // The window for row y is written out before it moves on to y + 1. Rows outside the range
        // are skipped, which counts them as zero.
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

// Both widths of sum are used by verticalPass.
template void Mask::verticalPassT<std::uint16_t>(int, int, int, int, int);
template void Mask::verticalPassT<std::uint32_t>(int, int, int, int, int);

}  // namespace Shadow
