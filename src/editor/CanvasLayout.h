#pragma once

#include "annotations/Backdrop.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Where the canvas shows its picture, and the one place where canvas positions and image pixels
// are converted. Canvas positions are Qt's widget coordinates (points, origin top-left, y down);
// image pixels have the origin at the image's bottom-left corner, y up (annotations/ImageSpace.h).
// The layout rules themselves are stated with y up and flipped here once.
struct CanvasLayout {
    double zoom = 1;  // view points per point of the capture, 0.01…1
    QRectF outer;     // the picture with its backdrop, canvas coordinates
    QRectF image;     // the image itself, canvas coordinates
    double f = 1;     // canvas points per image pixel (zoom / pixelScale)

    // Canvas position → image pixel (bottom-left origin). Not clamped to the image.
    QPointF toPixel(QPointF canvas) const {
        return QPointF((canvas.x() - image.left()) / f, (image.bottom() - canvas.y()) / f);
    }
    // Image pixel → canvas position.
    QPointF toCanvas(QPointF pixel) const {
        return QPointF(image.left() + pixel.x() * f, image.bottom() - pixel.y() * f);
    }
    // A rectangle in image pixels (y() its lower edge) → the same area in canvas coordinates.
    QRectF toCanvasRect(const QRectF& pixels) const {
        return QRectF(image.left() + pixels.x() * f, image.bottom() - (pixels.y() + pixels.height()) * f,
                      pixels.width() * f, pixels.height() * f);
    }
};

// The layout for a canvas of `bounds` points showing an image of `imagePixels` at `pixelScale`
// pixels per point with `backdrop` around it: shrunk to fit inside a 16-point margin, never
// enlarged above its natural point size and never below 1 %, centred on whole points.
CanvasLayout layoutInfo(QSizeF bounds, QSize imagePixels, double pixelScale, const Backdrop& backdrop);

// The drag end `p` from `start` with the angle rounded to the nearest multiple of 45° (halves away
// from zero), the distance kept.
QPointF snapTo45(QPointF start, QPointF p);

// The corner of a square from `start` towards `p`: the side is the larger of the two distances,
// in the quadrant of the drag.
QPointF squareCorner(QPointF start, QPointF p);
