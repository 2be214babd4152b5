// The pixelated patch of a pixelate box.
#include "annotations/Blur.h"
#include "annotations/ImageBuffer.h"
#include "annotations/ImageSpace.h"
#include "annotations/Renderer.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Renderer {
namespace {

using namespace imagespace;

// The largest divisor of `cell` that is at most a quarter of it: the blur is computed on the crop
// reduced by this factor, with cells still made of whole reduced pixels.
int reductionFor(int cell) {
    for (int k = std::max(1, cell / 4); k > 1; --k)
        if (cell % k == 0) return k;
    return 1;
}

}  // namespace

// Why this cannot be undone: a plain mosaic (each cell the mean of its own pixels) leaks — an
// attacker can pixelate candidate texts the same way and compare the cell means, and the means of
// neighbouring cells still carry the text's edges. Here the crop is first blurred with a Gaussian
// of 0.6 × the cell size, which spreads every source pixel over several neighbouring cells, and
// only then does each cell take one colour from the blurred pixels. What survives is a few
// heavily mixed colours per cell-sized area, not the sums of separate pixel groups, and no cell
// keeps any edge inside it. The patch is a new image: nothing of the original crop is kept in it.
Patch pixelate(const QImage& base, const QRectF& rect, double block) {
    if (base.isNull()) return {};
    const double W = base.width(), H = base.height();
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) ||
        !std::isfinite(rect.height()))
        return {};
    // Whole pixels containing the rectangle, clipped to the image.
    const double x0 = std::max(0.0, std::floor(minX(rect))), y0 = std::max(0.0, std::floor(minY(rect)));
    const double x1 = std::min(W, std::ceil(maxX(rect))), y1 = std::min(H, std::ceil(maxY(rect)));
    if (!(x1 > x0) || !(y1 > y0)) return {};
    const QRectF covered = fromEdges(x0, y0, x1, y1);

    // Formats that are premultiplied ARGB already (opaque RGB32 is) are read in place; any other is
    // converted once, over the crop only.
    const QRect source = toImageRect(covered, H).toRect();
    const bool direct = base.format() == QImage::Format_RGB32 || base.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage converted = direct ? QImage() : base.copy(source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!direct && converted.isNull()) return {};
    const int w = source.width(), h = source.height();
    const auto sourceRow = [&](int y) {
        return direct ? reinterpret_cast<const QRgb*>(base.constScanLine(source.y() + y)) + source.x()
                      : reinterpret_cast<const QRgb*>(converted.constScanLine(y));
    };
    const int cell = std::max(1, int(std::lround(std::isfinite(block) ? std::min(block, 1e6) : 1.0)));
    const int k = reductionFor(cell);
    const int cellSmall = cell / k;

    // 1. Reduce by k, in blocks aligned to the bottom-left corner (image rows count from the top, so
    //    reduced row j holds the image rows h-1-j·k downwards). Blocks at the top and right edges
    //    may be partial; they average what they hold.
    const int sw = (w + k - 1) / k, sh = (h + k - 1) / k;
    std::vector<std::uint32_t> sums(std::size_t(sw) * sh * 4, 0);
    std::vector<std::uint32_t> counts(std::size_t(sw) * sh, 0);
    for (int y = 0; y < h; ++y) {
        const int j = (h - 1 - y) / k;
        const QRgb* px = sourceRow(y);
        std::uint32_t* srow = sums.data() + std::size_t(j) * sw * 4;
        std::uint32_t* crow = counts.data() + std::size_t(j) * sw;
        for (int i = 0; i < sw; ++i) {
            const int xe = std::min(w, (i + 1) * k);
            std::uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int x = i * k; x < xe; ++x) {
                const QRgb c = px[x];
                a += qAlpha(c);
                r += qRed(c);
                g += qGreen(c);
                b += qBlue(c);
            }
            srow[i * 4 + 0] += b;
            srow[i * 4 + 1] += g;
            srow[i * 4 + 2] += r;
            srow[i * 4 + 3] += a;
            crow[i] += std::uint32_t(xe - i * k);
        }
    }
    // Reduced image stored bottom row first, channels b, g, r, a (their order does not matter to
    // the blur, which treats each on its own).
    std::vector<std::uint8_t> small(std::size_t(sw) * sh * 4);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::uint64_t n = std::max<std::uint32_t>(counts[i], 1);
        const std::uint64_t inv = ((std::uint64_t(1) << 32) + n / 2) / n;  // fixed-point 1/n
        for (int c = 0; c < 4; ++c)
            small[i * 4 + c] = std::uint8_t((sums[i * 4 + c] * inv + (std::uint64_t(1) << 31)) >> 32);
    }

    // 2. Gaussian blur of radius 0.6 × block, edges clamped so the patch does not fade at its rim.
    Blur::gaussian(small.data(), sw, sh, sw * 4, 4, 0.6 * cell / k);

    // 3. One colour per cell: the mean of the blurred reduced pixels inside it.
    const int cw = (sw + cellSmall - 1) / cellSmall, ch = (sh + cellSmall - 1) / cellSmall;
    std::vector<QRgb> colours(std::size_t(cw) * ch);
    for (int cj = 0; cj < ch; ++cj) {
        for (int ci = 0; ci < cw; ++ci) {
            std::uint32_t acc[4] = {0, 0, 0, 0};
            std::uint32_t n = 0;
            for (int j = cj * cellSmall; j < std::min(sh, (cj + 1) * cellSmall); ++j)
                for (int i = ci * cellSmall; i < std::min(sw, (ci + 1) * cellSmall); ++i, ++n)
                    for (int c = 0; c < 4; ++c) acc[c] += small[(std::size_t(j) * sw + i) * 4 + c];
            const auto mean = [&](int c) { return int((acc[c] + n / 2) / std::max<std::uint32_t>(n, 1)); };
            const int a = mean(3);
            // Premultiplied colour: no channel may exceed alpha after rounding.
            colours[std::size_t(cj) * cw + ci] =
                qRgba(std::min(mean(2), a), std::min(mean(1), a), std::min(mean(0), a), a);
        }
    }

    // 4. Paint the cells, again counting cell rows from the bottom.
    QImage patch = ImageBuffer::create(QSize(w, h));
    if (patch.isNull()) return {};
    patch.setColorSpace(base.colorSpace());
    for (int y = 0; y < h; ++y) {
        const QRgb* cellRow = colours.data() + std::size_t((h - 1 - y) / cell) * cw;
        auto* out = reinterpret_cast<QRgb*>(patch.scanLine(y));
        for (int ci = 0; ci < cw; ++ci) {
            const int xs = ci * cell, xe = std::min(w, xs + cell);
            std::fill(out + xs, out + xe, cellRow[ci]);
        }
    }
    return Patch{covered, patch};
}

}  // namespace Renderer
