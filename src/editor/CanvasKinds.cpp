/*
 * Answers the canvas's questions about an annotation by visiting its variant with one lambda per
 * kind. The functions keep no state and work only on their arguments. While a shape is drawn,
 * spanned() makes it anew for each mouse position or extendStroke() lengthens it, and bigEnough()
 * decides at release whether it stays. The others serve annotations that already exist, giving
 * cursors, editable text, snapping and shadow size.
 */
#include "editor/CanvasKinds.h"

#include "annotations/ImageSpace.h"
#include "annotations/Renderer.h"

#include <algorithm>
#include <cmath>

namespace CanvasKinds {

bool bigEnough(const Annotation& a) {
    // Both sides must reach 3 pixels, so bounds of 50 × 2 are rejected.
    const auto spans = [&] {
        const QRectF r = Renderer::bounds(a);
        return r.width() >= 3 && r.height() >= 3;
    };
    return std::visit(Overloaded{
                          [](const kind::Arrow& ar) {
                              // Measured along its length, because a level or upright arrow is
                              // thin in one direction however long it is. An offset of (3, 3) is
                              // about 4.2 and stays; (3, 2) is about 3.6 and goes.
                              const QPointF d = ar.tip - ar.tail;
                              return std::hypot(d.x(), d.y()) >= 4;
                          },
                          [&](const kind::Rect&) { return spans(); },
                          [&](const kind::Highlight&) { return spans(); },
                          [&](const kind::Pixelate&) { return spans(); },
                          [&](const kind::Text&) { return spans(); },
                          [&](const kind::Step&) { return spans(); },
                          [](const kind::Pen& pen) { return pen.points.size() >= 2; },
                      },
                      a.kind);
}

bool extendStroke(Annotation& a, QPointF p) {
    return std::visit(Overloaded{
                          [](kind::Arrow&) { return false; },
                          [](kind::Rect&) { return false; },
                          [](kind::Highlight&) { return false; },
                          [](kind::Pixelate&) { return false; },
                          [](kind::Text&) { return false; },
                          [](kind::Step&) { return false; },
                          [&](kind::Pen& pen) {
                              // True tells the caller that the point is taken, so it neither snaps
                              // it for Shift nor replaces the stroke through spanned().
                              pen.points.append(p);
                              return true;
                          },
                      },
                      a.kind);
}

AnnotationKind spanned(Tool tool, QPointF from, QPointF to) {
    // Sorts the corners so that a drag in any direction gives a positive size: from (10, 20) to
    // (4, 25) the edges are 4, 20, 10 and 25.
    const QRectF r = imagespace::fromEdges(std::min(from.x(), to.x()), std::min(from.y(), to.y()),
                                           std::max(from.x(), to.x()), std::max(from.y(), to.y()));
    // Has no default, so a compiler that checks enum switches can point out a newly added tool.
    switch (tool) {
    case Tool::rect: return kind::Rect{r};
    case Tool::highlight: return kind::Highlight{r};
    case Tool::pixelate: return kind::Pixelate{r, {}};
    case Tool::arrow:
    case Tool::text:
    case Tool::step:
    case Tool::pen: break;
    }
    // Uses the unsorted points, since sorting would lose which end is the tail. Text, step and pen
    // would end here too, but press() starts those in other ways.
    return kind::Arrow{from, to};
}

Qt::CursorShape handleCursor(const Annotation& a, int handle) {
    // Handle numbers mean different things per kind: 1 is an edge on a box but the head on an
    // arrow, which can be dragged in any direction and so must not get a one-way cursor. A pen
    // stroke counts as a box here.
    const bool boxLike = std::visit(Overloaded{
                                        [](const kind::Arrow&) { return false; },
                                        [](const kind::Rect&) { return true; },
                                        [](const kind::Highlight&) { return true; },
                                        [](const kind::Pixelate&) { return true; },
                                        [](const kind::Text&) { return false; },
                                        [](const kind::Step&) { return false; },
                                        [](const kind::Pen&) { return true; },
                                    },
                                    a.kind);
    // Handles 1 and 5 move a horizontal edge up or down, 3 and 7 a vertical edge sideways. The
    // remaining handles get the cross.
    if (boxLike && (handle == 1 || handle == 5)) return Qt::SizeVerCursor;
    if (boxLike && (handle == 3 || handle == 7)) return Qt::SizeHorCursor;
    return Qt::CrossCursor;
}

// The pointer leads into the annotation passed in, so it is valid only while that object lives and
// keeps its kind. Do not pass a temporary and keep the result.
const kind::Text* editableText(const Annotation& a) {
    using Edited = const kind::Text*;
    // std::visit needs the same return type from each lambda; without the explicit one, the
    // nullptr branches would return a different type from the text branch.
    return std::visit(Overloaded{
                          [](const kind::Arrow&) -> Edited { return nullptr; },
                          [](const kind::Rect&) -> Edited { return nullptr; },
                          [](const kind::Highlight&) -> Edited { return nullptr; },
                          [](const kind::Pixelate&) -> Edited { return nullptr; },
                          [](const kind::Text& t) -> Edited { return &t; },
                          [](const kind::Step&) -> Edited { return nullptr; },
                          [](const kind::Pen&) -> Edited { return nullptr; },
                      },
                      a.kind);
}

// An empty result means no snapping, and the caller then leaves the mouse position as it is even
// with Shift held.
std::optional<QPointF> snapCentre(const Annotation& a, int handle) {
    using Centre = std::optional<QPointF>;
    return std::visit(Overloaded{
                          // Handle 1 is the head (Renderer::handles).
                          [&](const kind::Arrow& ar) { return handle == 1 ? Centre(ar.tail) : Centre(); },
                          [](const kind::Rect&) { return Centre(); },
                          [](const kind::Highlight&) { return Centre(); },
                          [](const kind::Pixelate&) { return Centre(); },
                          [](const kind::Text&) { return Centre(); },
                          [](const kind::Step&) { return Centre(); },
                          [](const kind::Pen&) { return Centre(); },
                      },
                      a.kind);
}

// The stroke width is the lower limit for every kind. With a width of 6, a text of size 48 gives
// 48 / 3 = 16 and a marker of radius 30 gives 30, while a text of size 12 stays at 6.
double shadowReach(const Annotation& a) {
    const double w = a.width;
    return std::visit(Overloaded{
                          [&](const kind::Arrow&) { return w; },
                          [&](const kind::Rect&) { return w; },
                          [&](const kind::Highlight&) { return w; },
                          [&](const kind::Pixelate&) { return w; },
                          [&](const kind::Text& t) { return std::max(w, t.size / 3); },
                          [&](const kind::Step& s) { return std::max(w, s.radius); },
                          [&](const kind::Pen&) { return w; },
                      },
                      a.kind);
}

}  // namespace CanvasKinds
