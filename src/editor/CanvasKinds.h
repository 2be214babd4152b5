#pragma once

#include "annotations/Annotation.h"

#include <QPointF>
#include <Qt>

#include <optional>

// What the canvas asks of each kind of annotation while it is drawn, picked and edited. Each
// answer names every kind (std::visit, no catch-all), so that a new kind does not compile until
// it has its answers here. Pixels are image pixels (ImageSpace.h).
namespace CanvasKinds {

// What a drag with `tool` from `from` to `to` draws: a box of the tool's kind (rectangle,
// highlight, pixelate box without its patch) spanning the two, normalised, or else an arrow.
AnnotationKind spanned(Tool tool, QPointF from, QPointF to);

// Worth keeping when the drag that draws it ends: an arrow at least 4 pixels long, a pen stroke
// of two points, anything else at least 3 × 3 pixels.
bool bigEnough(const Annotation& a);

// Adds the point the mouse reached to a stroke drawn through the points it passes (the pen);
// false, unchanged, for the kinds that span from the press to the mouse instead.
bool extendStroke(Annotation& a, QPointF p);

// The pointer over its handle `handle`: a box's edge handles (Renderer::box) move one edge only.
Qt::CursorShape handleCursor(const Annotation& a, int handle);

// The text that a double-click or Return edits in place; null for the other kinds.
const kind::Text* editableText(const Annotation& a);

// The point that dragging `handle` with Shift turns about at multiples of 45°: an arrow's tail
// for its head; none for other handles and kinds.
std::optional<QPointF> snapCentre(const Annotation& a, int handle);

// How far its soft shadow spreads, in pixels: its width, or a share of a text's or marker's size
// when that is more.
double shadowReach(const Annotation& a);

}  // namespace CanvasKinds
