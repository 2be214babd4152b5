#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

#include <cmath>

// The program's coordinate spaces and every change between them; nothing else flips a y
// coordinate or multiplies by a scale by hand.
//
//  - bottom-left spaces: annotations (image pixels, origin at the image's bottom-left corner) and
//    views and selections (points, origin at the display's or view's bottom-left corner), y up;
//  - top-left spaces: Qt's widget, window and global coordinates (points), QImage rows and the
//    X server's device pixels, y down;
//  - points and pixels: pixels = points × scale, the scale being device pixels per point.
//
// A QRectF in a bottom-left space keeps its (x, y, width, height) fields, with y() the lower edge.
namespace spaces {

// The same point or rectangle seen from the other vertical end of an area `height` tall. Its own
// inverse: bottom-left to top-left and back.
inline QPointF flipY(QPointF p, double height) { return {p.x(), height - p.y()}; }
inline QRectF flipY(const QRectF& r, double height) {
    return {r.x(), height - r.y() - r.height(), r.width(), r.height()};
}
inline QRect flipY(const QRect& r, int height) { return {r.x(), height - r.y() - r.height(), r.width(), r.height()}; }

// Points to pixels and back.
inline QPointF toPixels(QPointF p, double scale) { return p * scale; }
inline QRectF toPixels(const QRectF& r, double scale) {
    return {r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale};
}
inline QRectF toPoints(const QRectF& r, double scale) { return toPixels(r, 1.0 / scale); }

// A rectangle of whole points in device pixels, each edge rounded to the nearest pixel (at a
// fractional scale the edges of neighbouring rectangles still meet).
inline QRect toPixelsRounded(const QRect& r, double scale) {
    const int x0 = int(std::lround(r.x() * scale)), y0 = int(std::lround(r.y() * scale));
    const int x1 = int(std::lround((r.x() + r.width()) * scale));
    const int y1 = int(std::lround((r.y() + r.height()) * scale));
    return {x0, y0, x1 - x0, y1 - y0};
}

// The whole pixels a fractional rectangle touches: its edges rounded outwards.
inline QRect outward(const QRectF& r) {
    const int left = int(std::floor(r.x())), top = int(std::floor(r.y()));
    const int right = int(std::ceil(r.x() + r.width())), bottom = int(std::ceil(r.y() + r.height()));
    return {left, top, right - left, bottom - top};
}

// A rectangle in a display's bottom-left points in Qt's global coordinates, given the display's
// global geometry (top-left points), and back.
inline QRectF globalFromView(const QRectF& viewRect, const QRectF& display) {
    return flipY(viewRect, display.height()).translated(display.topLeft());
}
inline QRect globalFromView(const QRect& viewRect, const QRect& display) {
    return flipY(viewRect, display.height()).translated(display.topLeft());
}
inline QRectF viewFromGlobal(const QRectF& globalRect, const QRectF& display) {
    return flipY(globalRect.translated(-display.topLeft()), display.height());
}

}  // namespace spaces
