#pragma once

#include "annotations/Annotation.h"

#include <QImage>
#include <QPainterPath>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Functions that measure, draw, pick and reshape annotations. Everything is in image pixels with
// the bottom-left origin (ImageSpace.h). The only state is what draw() keeps of recently drawn
// shadows and fills (Strips.h), so that redrawing an unchanged annotation only blits; it never
// changes what is drawn.
namespace Renderer {

// ---- Measuring (RendererGeometry.cpp) ----

// Bounding box of an annotation (selection frame, text picking, the text handle).
QRectF bounds(const Annotation& a);

// Size of the single-line layout box of `text` in the bold sans-serif annotation font at `size`;
// in the unit of `size`. Exactly the box that draw() fills.
QSizeF textSize(const QString& text, double size);

// Head length and width of an arrow of length `length` and stroke width `width`.
struct ArrowHead {
    double length = 0;
    double width = 0;
};
ArrowHead arrowHead(double length, double width);

// Label colour of a step marker: black on light marker colours (luminance above 0.7), else white.
QColor stepLabelColor(const QColor& marker);

// Label font size of a step marker of radius r: 1.15·r for one digit, 0.95·r from 10 upwards.
double stepLabelSize(int number, double radius);

// ---- Drawing (RendererDraw.cpp) ----

// Draws one annotation. The painter's transform must map annotation space (bottom-left origin,
// y up) to the device; ImageSpace.h's toImagePainter() does that for an image. Shadow offsets and
// blurs are applied in the painter's base space (its transform without the world matrix), as
// given. The painter's state is left exactly as it was. Cheap enough to call for every annotation
// on every canvas redraw: a pixelate box draws its cached patch, never recomputes it, and an
// annotation drawn unchanged in the same view draws its kept strips. Safe to call from several
// threads, each with its own painter.
void draw(const Annotation& a, QPainter& painter);

// The filled outline of an arrow from `tail` to `tip` with stroke width `width` (shaft and head
// as one shape, in annotation space); empty for an arrow not longer than a pixel.
QPainterPath arrowOutline(QPointF tail, QPointF tip, double width);

// The base image with every annotation drawn over it in list order, same pixel size. An empty list
// returns `base` itself; whatever cannot be allocated also gives back `base`. A large image is
// drawn in bands on a few threads, pixel for pixel as one painter would draw it.
QImage render(const QImage& base, const QList<Annotation>& annotations);

// ---- Pixelating (RendererPixelate.cpp) ----

struct Patch {
    QRectF rect;   // what the patch covers: whole pixels inside the image (zero when there is none)
    QImage image;  // rect.width × rect.height pixels; null when no patch could be made
};

// The pixelated patch for `rect` (annotation space) over `base` with cells of `block` pixels:
// the rectangle is widened to whole pixels and clipped to the image, blurred, then divided into
// block × block cells of one colour each, aligned to the patch's bottom-left corner. Callers store
// the returned rect, not the one they passed. Also used by the redaction command.
Patch pixelate(const QImage& base, const QRectF& rect, double block);

// ---- Picking and reshaping (RendererHit.cpp) ----

// Distance from p to the segment a–b.
double segDist(QPointF p, QPointF a, QPointF b);

// True when `p` picks the annotation with pick tolerance `tolerance` (pixels).
bool hit(const Annotation& a, QPointF p, double tolerance);

// The eight handles of a rectangle, counter-clockwise from the bottom-left corner.
QList<QPointF> box(const QRectF& r);

// Handle points of an annotation; a handle is identified everywhere by its index in this list.
QList<QPointF> handles(const Annotation& a);

// Rectangle `r` with the edges that handle `handle` controls moved to `p`, each stopping `minSize`
// short of the opposite edge. Handles outside 0…7 leave `r` unchanged.
QRectF boxResize(const QRectF& r, int handle, QPointF p, double minSize);

// The annotation as it was when the drag began, reshaped by dragging `handle` to `p`, never
// smaller than `minPixels`. Colour and width are kept.
[[nodiscard]] Annotation resized(const Annotation& a, int handle, QPointF p, double minPixels);

}  // namespace Renderer
