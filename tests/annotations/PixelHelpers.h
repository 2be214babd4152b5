#pragma once

#include <QColor>
#include <QImage>

#include <cmath>
#include <cstdlib>

// Reading rendered images in annotation space (bottom-left origin, y up): the pixel whose
// bottom-left corner is (x, y) sits on row H − 1 − y of the QImage.
inline QColor pixelUp(const QImage& img, int x, int y) { return img.pixelColor(x, img.height() - 1 - y); }

inline QImage filled(int w, int h, const QColor& c) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

inline int maxChannelDelta(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()),
                     std::abs(a.alpha() - b.alpha())});
}

inline double luminance(const QColor& c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(); }

// Clearly red (the annotation colour), not the shadow's gray or the white ground.
inline bool reddish(const QColor& c) { return c.red() - c.green() > 60 && c.red() - c.blue() > 60; }
