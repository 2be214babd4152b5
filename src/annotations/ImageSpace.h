#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include "base/Spaces.h"

// Annotations live in the pixels of the base image with the origin at its bottom-left corner and y
// growing upwards. QPainter and QImage count rows from the top. Within the annotation engine every
// change between the two goes through these helpers, which rest on base/Spaces.h.
//
// A QRectF in annotation space keeps its usual (x, y, width, height) fields, but y() is the lower
// edge: use the minY/maxY helpers below rather than QRectF::top()/bottom(), whose names would lie.
namespace imagespace {

inline double minX(const QRectF& r) { return r.x(); }
inline double maxX(const QRectF& r) { return r.x() + r.width(); }
inline double minY(const QRectF& r) { return r.y(); }
inline double maxY(const QRectF& r) { return r.y() + r.height(); }
inline double midX(const QRectF& r) { return r.x() + r.width() / 2; }
inline double midY(const QRectF& r) { return r.y() + r.height() / 2; }

// Rectangle from its edges (minX, minY) to (maxX, maxY).
inline QRectF fromEdges(double x0, double y0, double x1, double y1) { return QRectF(x0, y0, x1 - x0, y1 - y0); }

// The painter transform that maps annotation space onto the QPainter space of an image
// `imageHeight` pixels tall: (x, y) → (x, H − y).
inline QTransform toImagePainter(double imageHeight) { return QTransform(1, 0, 0, -1, 0, imageHeight); }

// The same rectangle in the image's own row order (top-left origin), e.g. for QImage::copy.
inline QRectF toImageRect(const QRectF& r, double imageHeight) { return spaces::flipY(r, imageHeight); }

// A local frame at annotation-space point `p` whose y axis runs downwards again, for content that
// has its own top-down orientation (an image patch, a line of text). Combine it with the painter's
// annotation-space transform: painter.setTransform(uprightFrameAt(p), true).
inline QTransform uprightFrameAt(QPointF p) { return QTransform(1, 0, 0, -1, p.x(), p.y()); }

// Point-in-rectangle as the program means it: the minimum edges belong to the rectangle, the
// maximum edges do not (QRectF::contains counts both).
inline bool inside(const QRectF& r, QPointF p) {
    return p.x() >= minX(r) && p.x() < maxX(r) && p.y() >= minY(r) && p.y() < maxY(r);
}

// Grown by d on every side (shrunk for negative d).
inline QRectF grown(const QRectF& r, double d) { return r.adjusted(-d, -d, d, d); }

}  // namespace imagespace
