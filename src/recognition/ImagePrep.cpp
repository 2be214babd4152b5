#include "recognition/ImagePrep.h"

#include "recognition/FloodFill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <QList>

namespace ImagePrep {

int groundLevel(const QImage& gray, const QRect& rect) {
    std::array<int, 32> histogram{};
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = rect.left(); x <= rect.right(); ++x) ++histogram[row[x] >> 3];
    }
    return int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin()) * 8 + 4;
}

namespace {

// A pixel that differs this much from the ground of its neighbourhood is ink.
constexpr int kInkContrast = 48;

struct Ground {
    int level = 255;     // the most common grey level: the ground the text stands on
    int lighterInk = 0;  // ink pixels lighter than the ground
    int darkerInk = 0;   // ink pixels darker than the ground
};

// The ground of a rectangle of a Grayscale8 image and which way its ink goes.
Ground groundOf(const QImage& gray, const QRect& r) {
    Ground g;
    g.level = groundLevel(gray, r);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = r.left(); x <= r.right(); ++x) {
            const int d = int(row[x]) - g.level;
            if (d > kInkContrast) ++g.lighterInk;
            else if (d < -kInkContrast) ++g.darkerInk;
        }
    }
    return g;
}

// Light text on a dark ground: decided by the ink where there is some, by the ground where not.
bool lightOnDark(const Ground& g) {
    if (g.lighterInk + g.darkerInk >= 4) return g.lighterInk > g.darkerInk;
    return g.level < 128;
}

void invert(QImage& gray, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uchar* row = gray.scanLine(y);
        for (int x = r.left(); x <= r.right(); ++x) row[x] = uchar(255 - row[x]);
    }
}

// Spreads the levels between the line's ink and its ground over the whole range, so that grey
// labels, white on a coloured button and dim text on a dark panel reach the recogniser as black
// on white. The ink level is the darkest level that a few pixels reach (antialiasing leaves
// only a few at the extreme); a line without clear ink is left as it is.
void stretch(QImage& gray, const QRect& r, int ground) {
    std::array<int, 256> histogram{};
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = r.left(); x <= r.right(); ++x) ++histogram[row[x]];
    }
    const long pixels = long(r.width()) * r.height();
    long seen = 0;
    int ink = 0;
    while (ink < 255 && (seen += histogram[size_t(ink)]) < std::max(1L, pixels / 200)) ++ink;
    if (ground - ink < 40) return;
    std::array<uchar, 256> map{};
    for (int v = 0; v < 256; ++v) map[size_t(v)] = uchar(std::clamp((v - ink) * 255 / (ground - ink), 0, 255));
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uchar* row = gray.scanLine(y);
        for (int x = r.left(); x <= r.right(); ++x) row[x] = map[row[x]];
    }
}

// The stretches of a line crop that stand on one ground: a toolbar row passes over buttons of
// several colours and the page between them. A column's ground is its most common level.
QList<QRect> groundRuns(const QImage& crop) {
    QList<QRect> runs;
    const int w = crop.width(), h = crop.height();
    // A column's ground is the most common level of the columns around it (a line height wide),
    // so that the strokes of bold light letters never outvote their button.
    std::vector<int> level(static_cast<size_t>(w));
    std::array<int, 32> histogram{};
    auto addColumn = [&](int x, int d) {
        if (x < 0 || x >= w) return;
        for (int y = 0; y < h; ++y) histogram[crop.constScanLine(y)[x] >> 3] += d;
    };
    const int half = std::max(2, h / 2);
    for (int x = 0; x < half; ++x) addColumn(x, 1);
    for (int x = 0; x < w; ++x) {
        addColumn(x + half, 1);
        addColumn(x - half - 1, -1);
        level[size_t(x)] = int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin()) * 8 + 4;
    }
    // The window blurs where a button begins: the edge is the first column near the change whose
    // own most common level is the new ground.
    auto columnLevel = [&](int x) { return groundLevel(crop, QRect(x, 0, 1, h)); };
    auto edgeNear = [&](int x, int newLevel) {
        for (int c = std::max(0, x - half); c <= std::min(w - 1, x + half); ++c)
            if (std::abs(columnLevel(c) - newLevel) <= 24) return c;
        return x;
    };
    int start = 0, runLevel = level[0];
    for (int x = 1; x <= w; ++x) {
        const int here = x < w ? level[size_t(x)] : -1000;
        if (std::abs(here - runLevel) <= 24) continue;
        if (x < w) x = std::max(start + 1, edgeNear(x, here));
        // Short stretches (a button's rounded corner, an antialiased edge) join their neighbour.
        if (!runs.isEmpty() && x - start < std::max(4, h / 2)) runs.back().setRight(x - 1);
        else runs.append(QRect(start, 0, x - start, h));
        start = x;
        runLevel = here;
    }
    return runs;
}

// Ink that reaches the top or bottom edge of a prepared line crop and runs most of its height,
// or along it far wider than a letter, is not a letter of the line: the rounded side of a button,
// the side of a field's frame, a panel edge or a rule. Left in, the recogniser reads it as "(",
// "[" or "|". A letter's descender that merely reaches the edge stays. Ink is darker than 128;
// its soft edge (darker than 200) goes with it.
void clearEdgeInk(QImage& crop) {
    const int w = crop.width(), h = crop.height();
    if (w < 1 || h < 3) return;
    std::vector<uchar> seen(size_t(w) * size_t(h), 0);
    std::vector<QPoint> shape;
    auto take = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        const size_t n = size_t(y) * size_t(w) + size_t(x);
        if (seen[n] || crop.constScanLine(y)[x] >= 200) return false;
        seen[n] = 1;
        return true;
    };
    auto fill = [&](int sx, int sy) {
        if (crop.constScanLine(sy)[sx] >= 128 || seen[size_t(sy) * size_t(w) + size_t(sx)]) return;
        shape.clear();
        seen[size_t(sy) * size_t(w) + size_t(sx)] = 1;
        int top = sy, bottom = sy, left = sx, right = sx;
        recognition::floodFill(QPoint(sx, sy), take, [&](QPoint p) {
            shape.push_back(p);
            top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
            left = std::min(left, p.x()), right = std::max(right, p.x());
        });
        if (bottom - top + 1 >= 0.7 * h || right - left + 1 > 3 * h)
            for (const QPoint& p : shape) crop.scanLine(p.y())[p.x()] = 255;
    };
    for (int x = 0; x < w; ++x) {
        fill(x, 0);
        fill(x, h - 1);
    }
}

}  // namespace

QImage toGray(const QImage& image) {
    if (image.isNull()) return {};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage gray(argb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = gray.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = in[x];
            const int a = qAlpha(p);
            // Rec. 601 luma in fixed point, then composited over white.
            const int luma = (qRed(p) * 77 + qGreen(p) * 150 + qBlue(p) * 29) >> 8;
            out[x] = uchar((luma * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return gray;
}

void normalisePolarity(QImage& gray) {
    // Tiles small enough to follow the edges of sidebars and buttons. A tile is turned when its
    // ground is dark, whatever its ink does: a ground then gets the same treatment in every
    // tile it fills, so a button that straddles tiles turns as one piece. (Deciding by the ink
    // of each tile turned the top of a green button and not its bottom, whose page was dark,
    // leaving solid blocks that joined its text into one shape.)
    constexpr int kTile = 16;
    for (int ty = 0; ty < gray.height(); ty += kTile) {
        for (int tx = 0; tx < gray.width(); tx += kTile) {
            const QRect tile = QRect(tx, ty, kTile, kTile) & gray.rect();
            if (groundOf(gray, tile).level < 128) invert(gray, tile);
        }
    }
}

QImage lineImage(const QImage& gray, const QRect& rect, double factor, int margin) {
    const QRect r = rect & gray.rect();
    if (r.isEmpty()) return {};
    QImage crop = gray.copy(r);
    // Polarity and contrast decided for each stretch of the line that stands on one ground (a
    // line rarely straddles two grounds except on buttons and badges; tiles often do).
    for (const QRect& run : groundRuns(crop)) {
        const Ground g = groundOf(crop, run);
        int ground = g.level;
        if (lightOnDark(g)) {
            invert(crop, run);
            ground = 255 - ground;
        }
        stretch(crop, run, ground);
    }
    clearEdgeInk(crop);
    const int ground = 255;
    const QSize size(std::max(1, int(std::lround(r.width() * factor))),
                     std::max(1, int(std::lround(r.height() * factor))));
    QImage big = factor == 1.0 ? crop : crop.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (big.format() != QImage::Format_Grayscale8) big = big.convertToFormat(QImage::Format_Grayscale8);
    // The margin continues the line's own ground, so that no edge appears around the text.
    QImage out(size + QSize(2 * margin, 2 * margin), QImage::Format_Grayscale8);
    out.fill(uint(ground));
    for (int y = 0; y < big.height(); ++y)
        std::copy_n(big.constScanLine(y), big.width(), out.scanLine(y + margin) + margin);
    return out;
}

}  // namespace ImagePrep
