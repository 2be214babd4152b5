#pragma once

#include "annotations/Strips.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QRgb>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// The alpha mask behind one soft shadow, used only by Shadow.cpp: a reduced mask of the shadow
// over a device area (one sample per factor × factor block), with a coarse map of the tiles that
// can hold anything. Thin shapes (a diagonal arrow, the outline of a large box) touch few tiles of
// their bounding box, and all work skips the others: the cost follows the shadow's area, not its
// bounding box.
//
// ShadowMask.cpp fills in the active tiles and blurs them; ShadowUpsample.cpp turns the blurred
// mask back into device pixels in the shadow colour.
namespace Shadow {

// The shadow colour, premultiplied, at each of the 256 levels of coverage.
std::array<QRgb, 256> shades(const QColor& color, double opacity);

class Mask {
public:
    static constexpr int kTile = 4;

    Mask(const QRect& area, int factor)
        : area_(area),
          factor_(factor),
          w_((area.width() + factor - 1) / factor),
          h_((area.height() + factor - 1) / factor),
          tw_((w_ + kTile - 1) / kTile),
          th_((h_ + kTile - 1) / kTile),
          a_(std::size_t(w_) * h_, 0),
          active_(std::size_t(tw_) * th_, 0) {}

    int width() const { return w_; }
    int height() const { return h_; }
    std::uint8_t* row(int y) { return a_.data() + std::size_t(y) * w_; }

    // ---- Mask and blur (ShadowMask.cpp) ----

    // Marks the tiles holding non-zero samples, grown by the distance the blur can carry them.
    void findActive(int reach);

    // Gaussian blur over the active tiles: three box passes each way with the radii of
    // Blur::boxRadii. Unlike Blur::gaussian, samples beyond the mask count as zero (a shadow
    // fades out at its edge), and each tile row is only blurred between its first and last
    // active tile, where everything else is zero before and after.
    void blur(double sigma);

    bool empty() const;

    // ---- Back to device pixels (ShadowUpsample.cpp) ----

    // The shadow in device pixels with the mask's origin at device point `origin`. Each run of
    // active tiles becomes one strip of device pixels, upsampled here (bilinear between sample centres, as a smooth scaled image draw) and
    // coloured at each level, then drawn unscaled: the fast path of every paint engine, and
    // nothing is blended outside the tiles that hold shadow. Strip edges are all rounded down
    // the same way, so neighbouring strips neither overlap nor leave a gap.
    // Only the part inside `keep` (the device) is made.
    Strips strips(QPointF origin, const QRect& keep, const QColor& color, double opacity) const;

    // The shadow colour at each sample's coverage, transparent elsewhere.
    QImage colourise(const QColor& color, double opacity) const;

    // The active tiles in device pixels, shifted by `offset`, in the painter's logical units. Every
    // tile edge is rounded down the same way, so neighbouring rectangles never overlap (QRegion's
    // banding rules for setRects); the shift of under a pixel only moves the all-zero outer edge.
    QRegion activeRegion(QPointF offset, double dpr) const;

private:
    // Runs of active tiles in tile row `ty`, as sample column ranges [x0, x1).
    std::vector<std::pair<int, int>> runs(int ty) const;

    // One strip of a mask reduced by two, its top-left device pixel at (ex, ey) relative to the
    // mask's origin. Device pixel 2k sits ¾ of the way from sample k − 1 to sample k, and 2k + 1
    // ¼ of the way from k to k + 1 (weights 192 and 64 of 256, as the general loop computes
    // them); samples beyond the mask are zero.
    QImage upsampleHalved(int ex, int ey, int sw, int sh, const std::array<QRgb, 256>& lut,
                          std::vector<std::int32_t>& mixed) const;

    // Along the rows, each over its tile row's active span (spans_); samples beyond the span are
    // zero. Each row's prefix sums turn every box into one subtraction, which vectorises, instead
    // of a running sum that cannot.
    void horizontalPass(int r);

    // Down the columns, a block of columns at a time and only over the rows where the block has
    // active tiles (rows beyond them are zero and stay zero); each block's rows are long enough
    // to vectorise.
    void verticalPass(int r);

    // 16-bit sums where they fit: twice the lanes, and the scaling is one high-half multiply.
    template <typename Sum>
    void verticalPassT(int r, int c0, int c1, int y0, int y1);

    QRect area_;
    int factor_;
    int w_, h_, tw_, th_;
    std::vector<std::uint8_t> a_;
    std::vector<char> active_;
    std::vector<std::uint8_t> source_;
    std::vector<std::uint32_t> prefix_;
    std::vector<std::pair<int, int>> spans_;
};

}  // namespace Shadow
