#pragma once

#include <array>
#include <cstdint>

// Our own Gaussian blur over 8-bit samples: three box passes in each direction (which come within
// a few percent of a true Gaussian) with running sums, so the cost does not grow with the radius.
// Samples beyond the edges repeat the edge sample (clamped edges), so a blurred patch never fades
// towards transparent at its border.
namespace Blur {

// Half widths of the three box filters whose succession approximates a Gaussian of `sigma`. The
// box widths are the odd integers around sqrt(12σ²/n + 1) for n = 3 passes, the first m of them
// the lower one and the rest the next odd width, m chosen so that the variances add up to σ²:
// P. Kovesi, "Fast Almost-Gaussian Filtering" (DICTA 2010); the same three-box approximation as
// the W3C Filter Effects definition of feGaussianBlur.
std::array<int, 3> boxRadii(double sigma);

// Blurs `channels` interleaved 8-bit channels per pixel (1 for an alpha mask, 4 for premultiplied
// ARGB32) of a width × height buffer whose rows are `stride` bytes apart, with standard
// deviation `sigma` pixels (nothing happens at 0.2 or less). Each channel is blurred on its own,
// which is correct for premultiplied colour.
void gaussian(std::uint8_t* data, int width, int height, int stride, int channels, double sigma);

}  // namespace Blur
