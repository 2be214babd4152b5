#include "annotations/Blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace Blur {

std::array<int, 3> boxRadii(double sigma) {
    constexpr int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double mIdeal = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4.0);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> radii{};
    for (int i = 0; i < n; ++i) radii[std::size_t(i)] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

namespace {

// 1/size in 16.16 fixed point. A sum is at most 255 × size, so sum × inverse stays below 2^24 and
// the arithmetic fits 32-bit lanes, which the compiler vectorises; the rounding error of the
// inverse is below half a level for every box the blur uses.
inline std::uint32_t inverse(int r) {
    const std::uint32_t size = std::uint32_t(2 * r + 1);
    return (65536u + size / 2) / size;
}
inline std::uint8_t scaled(std::uint32_t sum, std::uint32_t inv) {
    return std::uint8_t(std::min((sum * inv + 32768u) >> 16, 255u));
}

// One box pass along rows: src and dst are separate buffers of the same layout. All channels of a
// pixel advance together; the edge clamping is confined to the first and last r pixels.
template <int C>
void horizontalFixed(const std::uint8_t* src, std::uint8_t* dst, int width, int height, int stride, int r) {
    const std::uint32_t inv = inverse(r);
    const int last = width - 1;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = src + std::size_t(y) * stride;
        std::uint8_t* out = dst + std::size_t(y) * stride;
        std::uint32_t sum[C] = {};
        for (int k = -r; k <= r; ++k)
            for (int c = 0; c < C; ++c) sum[c] += in[std::clamp(k, 0, last) * C + c];
        for (int x = 0; x < width; ++x) {
            const int add = std::min(x + r + 1, last) * C, sub = std::max(x - r, 0) * C;
            for (int c = 0; c < C; ++c) {
                out[x * C + c] = scaled(sum[c], inv);
                sum[c] += in[add + c];
                sum[c] -= in[sub + c];
            }
        }
    }
}

void horizontal(const std::uint8_t* src, std::uint8_t* dst, int width, int height, int stride, int channels, int r) {
    switch (channels) {
    case 1: horizontalFixed<1>(src, dst, width, height, stride, r); return;
    case 4: horizontalFixed<4>(src, dst, width, height, stride, r); return;
    default: break;
    }
    // Any other channel count: each channel as its own single-channel line.
    const std::uint32_t inv = inverse(r);
    const int last = width - 1;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = src + std::size_t(y) * stride;
        std::uint8_t* out = dst + std::size_t(y) * stride;
        for (int c = 0; c < channels; ++c) {
            std::uint32_t sum = 0;
            for (int k = -r; k <= r; ++k) sum += in[std::clamp(k, 0, last) * channels + c];
            for (int x = 0; x < width; ++x) {
                out[x * channels + c] = scaled(sum, inv);
                sum += in[std::min(x + r + 1, last) * channels + c];
                sum -= in[std::max(x - r, 0) * channels + c];
            }
        }
    }
}

// One box pass along columns, walking rows so that memory is read in order.
void vertical(const std::uint8_t* src, std::uint8_t* dst, int width, int height, int stride, int channels, int r,
              std::vector<std::uint32_t>& sums) {
    const int n = width * channels;
    const std::uint32_t inv = inverse(r);
    const int last = height - 1;
    sums.assign(std::size_t(n), 0);
    for (int k = -r; k <= r; ++k) {
        const std::uint8_t* row = src + std::size_t(std::clamp(k, 0, last)) * stride;
        for (int i = 0; i < n; ++i) sums[std::size_t(i)] += row[i];
    }
    // The row pointers never overlap the sums; saying so lets the compiler vectorise the loop.
    std::uint32_t* __restrict acc = sums.data();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* __restrict out = dst + std::size_t(y) * stride;
        const std::uint8_t* __restrict add = src + std::size_t(std::min(y + r + 1, last)) * stride;
        const std::uint8_t* __restrict sub = src + std::size_t(std::max(y - r, 0)) * stride;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t s = acc[i];
            out[i] = scaled(s, inv);
            acc[i] = s + add[i] - sub[i];
        }
    }
}

}  // namespace

void gaussian(std::uint8_t* data, int width, int height, int stride, int channels, double sigma) {
    if (!data || width <= 0 || height <= 0 || channels <= 0 || !(sigma > 0.2)) return;
    const std::array<int, 3> radii = boxRadii(sigma);
    std::vector<std::uint8_t> tmp(std::size_t(height) * stride);
    std::vector<std::uint32_t> sums;
    for (int r : radii) {
        if (r <= 0) continue;
        horizontal(data, tmp.data(), width, height, stride, channels, r);
        vertical(tmp.data(), data, width, height, stride, channels, r, sums);
    }
}

}  // namespace Blur
