#include "recognition/ImagePrep.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ImagePrep {
namespace {

// A pixel that differs this much from the ground of its neighbourhood is ink.
constexpr int kInkContrast = 48;

struct Ground {
    int level = 255;       // the most common grey level: the ground the text stands on
    int lighterInk = 0;    // ink pixels lighter than the ground
    int darkerInk = 0;     // ink pixels darker than the ground
};

// The ground of a rectangle of a Grayscale8 image and which way its ink goes.
Ground groundOf(const QImage& gray, const QRect& r) {
    std::array<int, 32> histogram{};
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = r.left(); x <= r.right(); ++x) ++histogram[row[x] >> 3];
    }
    Ground g;
    g.level = int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin()) * 8 + 4;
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
    // Tiles small enough to follow the edges of sidebars and buttons, large enough to hold both
    // ground and ink of a line of screen text.
    constexpr int kTile = 16;
    for (int ty = 0; ty < gray.height(); ty += kTile) {
        for (int tx = 0; tx < gray.width(); tx += kTile) {
            const QRect tile = QRect(tx, ty, kTile, kTile) & gray.rect();
            if (lightOnDark(groundOf(gray, tile))) invert(gray, tile);
        }
    }
}

QImage lineImage(const QImage& gray, const QRect& rect, double factor, int margin) {
    const QRect r = rect & gray.rect();
    if (r.isEmpty()) return {};
    QImage crop = gray.copy(r);
    // One decision for the whole line: a line rarely straddles two grounds, tiles often do.
    const Ground g = groundOf(crop, crop.rect());
    int ground = g.level;
    if (lightOnDark(g)) {
        invert(crop, crop.rect());
        ground = 255 - ground;
    }
    const QSize size(std::max(1, int(std::lround(r.width() * factor))), std::max(1, int(std::lround(r.height() * factor))));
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
