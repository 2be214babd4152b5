#pragma once

#include <array>
#include <cstdint>

// Our own Gaussian blur over 8-bit samples: three box passes in each direction (which come within
// a few percent of a true Gaussian) with running sums, so the cost does not grow with the radius.
// Samples beyond the edges repeat the edge sample (clamped edges), so a blurred patch never fades
// towards transparent at its border.
namespace Blur {

// Blurs `channels` interleaved 8-bit channels per pixel (1 for an alpha mask, 4 for premultiplied
// ARGB32) of a width × height buffer whose rows are `stride` bytes apart, with standard
// deviation `sigma` pixels. Each channel is blurred on its own, which is correct for
// premultiplied colour.
// Half widths of the three box filters whose succession approximates a Gaussian of `sigma`.
std::array<int, 3> boxRadii(double sigma);

void gaussian(std::uint8_t* data, int width, int height, int stride, int channels, double sigma);

}  // namespace Blur
