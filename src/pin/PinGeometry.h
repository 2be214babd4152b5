#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The size rules of a pinned image, in points: its width stays between 60 points and four times
// the image's natural width, and its height follows the image's proportions.
namespace PinGeometry {

constexpr double kMinWidth = 60;
constexpr double kMaxZoom = 4;

// `frame` scaled by `factor` about its centre, the width held to the limits above for an image
// whose natural size is `natural` (pixels ÷ scale).
QRectF zoomed(const QRectF& frame, double factor, const QSizeF& natural);

// The zoom factor of one wheel event: a notch of a line-based wheel (angle 120) is 10 %, a
// precise touchpad delta counts 1 % a point, and no event changes the size by more than 30 %.
double wheelFactor(QPointF pixelDelta, QPointF angleDelta);

// Which edges a press at `p` grabs in a window of `size` (Qt::Edges bits as int): within
// `margin` points of an edge.
int edgesAt(QPointF p, QSizeF size, double margin);

// The frame after dragging `edges` of `start` by `delta`, with the opposite edges held and the
// proportions of `natural` kept, within the width limits.
QRectF resized(const QRectF& start, int edges, QPointF delta, const QSizeF& natural);

}  // namespace PinGeometry
