#include "platform/media/ColorConvert.h"

#include <cstddef>

namespace platform::media {
namespace {
// BT.709 limited range in 8.8 fixed point: Y = 16 + (47 R + 157 G + 16 B) / 256,
// Cb = 128 + (-26 R - 86 G + 112 B) / 256, Cr = 128 + (112 R - 102 G - 10 B) / 256.
inline uint8_t luma(const uint8_t* p) { return uint8_t((47 * p[2] + 157 * p[1] + 16 * p[0] + 128 + (16 << 8)) >> 8); }

// One pair of rows; kept free of aliasing doubts (restrict) so the compiler vectorises it.
__attribute__((target_clones("avx2", "default"))) void rowPair(const uint8_t* __restrict r0,
                                                               const uint8_t* __restrict r1, int width,
                                                               uint8_t* __restrict y0, uint8_t* __restrict y1,
                                                               uint8_t* __restrict u, uint8_t* __restrict v) {
    for (int x = 0; x < width; ++x) y0[x] = luma(r0 + 4 * x);
    for (int x = 0; x < width; ++x) y1[x] = luma(r1 + 4 * x);
    for (int x = 0; x < width / 2; ++x) {
        const int b = r0[8 * x] + r0[8 * x + 4] + r1[8 * x] + r1[8 * x + 4];
        const int g = r0[8 * x + 1] + r0[8 * x + 5] + r1[8 * x + 1] + r1[8 * x + 5];
        const int r = r0[8 * x + 2] + r0[8 * x + 6] + r1[8 * x + 2] + r1[8 * x + 6];
        // The sums are of four pixels: divide by 4 × 256.
        u[x] = uint8_t(((-26 * r - 86 * g + 112 * b + 512) >> 10) + 128);
        v[x] = uint8_t(((112 * r - 102 * g - 10 * b + 512) >> 10) + 128);
    }
}
}  // namespace

void bgraToYuv420(const uint8_t* bgra, int bgraStride, int width, int height, uint8_t* y, int yStride, uint8_t* u,
                  int uStride, uint8_t* v, int vStride) {
    for (int row = 0; row + 1 < height; row += 2) {
        const uint8_t* r0 = bgra + std::ptrdiff_t(row) * bgraStride;
        rowPair(r0, r0 + bgraStride, width, y + std::ptrdiff_t(row) * yStride, y + std::ptrdiff_t(row + 1) * yStride,
                u + std::ptrdiff_t(row / 2) * uStride, v + std::ptrdiff_t(row / 2) * vStride);
    }
}

}  // namespace platform::media
