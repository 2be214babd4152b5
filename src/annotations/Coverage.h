#pragma once

#include <QColor>
#include <QPolygonF>
#include <QRect>

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <vector>

class QPainter;
class QPainterPath;
class QTransform;

// Our own antialiased scanline rasteriser for filled outlines: the exact area each pixel has
// inside the outline (non-zero winding, clamped to one where outlines overlap), computed from
// the outline's edges so the cost follows the shape's area and edge length, not its bounding
// box. Thin diagonal shapes (an arrow, a shadow mask) are where QPainter's antialiased fill
// spends most of its time on empty pixels.
//
// Measured against QPainter filling the same outline into an ARGB32 layer whose alpha is then
// taken (bench/annotations/CoverageBench.cpp, two cores of an EPYC under KVM, medians): an
// arrow's fill at 5K 24 µs against 225, a long arrow 94 against 2,335; the shadow masks of
// arrows, pen strokes and text 1.8–6 times faster. Step markers are level, and the shadow of a
// box outline is the one case where QPainter wins (38 µs against 82: the ring's rows are swept
// across its empty middle).
class Coverage {
public:
    // Covers `area` in the coordinates of the polygons that will be added (normally device
    // pixels); nothing outside it is kept.
    explicit Coverage(const QRect& area);
    ~Coverage();
    Coverage(const Coverage&) = delete;
    Coverage& operator=(const Coverage&) = delete;

    const QRect& area() const { return area_; }

    // Non-zero winding unless told otherwise, whatever the added paths say.
    void setFillRule(Qt::FillRule rule) { oddEven_ = rule == Qt::OddEvenFill; }

    // Adds a closed polygon (the last point joins the first).
    void addPolygon(const QPolygonF& polygon);
    // Adds every subpath of `path` mapped through `t`, each closed.
    void addPath(const QPainterPath& path, const QTransform& t);

    // Calls `row(y, x0, x1, coverage)` for every row holding coverage, top to bottom, with the
    // 0…255 coverage of pixels x0…x1−1 (absolute coordinates like area()). Empties the buffer.
    template <typename RowFn>
    void sweep(RowFn&& row);

private:
    void addLine(double x0, double y0, double x1, double y1);
    void addClippedLine(double x0, double y0, double x1, double y1);

    QRect area_;
    int w_ = 0, h_ = 0;
    bool oddEven_ = false;
    void clear();

    // (w_ + 2) × h_ signed area per cell, all zero outside a fill. The thread's scratch buffer
    // when it is free, so a redraw does not clear a fresh buffer the size of the shape.
    std::vector<float>* acc_ = nullptr;
    std::vector<float> own_;
    bool borrowed_ = false;
    std::vector<int> rowMin_, rowMax_;
    std::vector<std::uint8_t> line_;
};

template <typename RowFn>
void Coverage::sweep(RowFn&& row) {
    float* acc = acc_->data();
    for (int y = 0; y < h_; ++y) {
        const int lo = rowMin_[std::size_t(y)], up = rowMax_[std::size_t(y)];
        if (lo > up) continue;
        float* cells = acc + std::size_t(y) * (w_ + 2);
        // Right of the last touched cell the sum no longer changes: it is zero for an outline that
        // closes inside the area and only stays non-zero up to the area's right edge otherwise.
        const int end = std::min(up, w_ - 1);
        float sum = 0;
        bool any = false;
        for (int x = lo; x <= end; ++x) {
            sum += cells[x];
            float v;
            if (oddEven_) {
                // Inside where the winding is odd: 0 → 1 → 0 as it goes 0 → 1 → 2.
                const float m = std::fmod(std::abs(sum), 2.0f);
                v = m > 1.0f ? 2.0f - m : m;
            } else {
                v = std::min(std::abs(sum), 1.0f);
            }
            const std::uint8_t c = std::uint8_t(v * 255.0f + 0.5f);
            line_[std::size_t(x - lo)] = c;
            any |= c != 0;
        }
        std::fill(cells + lo, cells + up + 1, 0.0f);
        rowMin_[std::size_t(y)] = w_ + 2;
        rowMax_[std::size_t(y)] = -1;
        if (any && end >= lo) row(area_.y() + y, area_.x() + lo, area_.x() + end + 1, line_.data());
    }
}

// Fills `path` (the painter's user space, with the path's fill rule) in `color` with Coverage, composited
// through `painter` in bands of device pixels: looks like QPainter::fillPath with antialiasing.
void fillPath(QPainter& painter, const QPainterPath& path, const QColor& color);
