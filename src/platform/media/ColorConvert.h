#pragma once

#include <cstdint>

namespace platform::media {

// BGRA (QImage RGB32 on little-endian) to 8-bit 4:2:0 YUV with BT.709 coefficients in the
// limited range, chroma averaged over each 2 × 2 block. Takes the top-left width × height of the
// source; both must be even. About three times faster than swscale's general path, which
// matters at 1080p and 60 frames per second.
void bgraToYuv420(const uint8_t* bgra, int bgraStride, int width, int height, uint8_t* y, int yStride, uint8_t* u,
                  int uStride, uint8_t* v, int vStride);

}  // namespace platform::media
