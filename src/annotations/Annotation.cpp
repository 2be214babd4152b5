/*
 * Shifts an annotation by visiting its kind with one overload per case and packing the result into
 * a new value beside the old colour and width, so the original stays untouched.
 */
#include "annotations/Annotation.h"

namespace {

// std::visit needs an overload for each alternative and one common return type, so a new kind in
// the variant will not compile until it is handled here.
struct Mover {
    QPointF d;
    AnnotationKind operator()(const kind::Arrow& a) const { return kind::Arrow{a.tail + d, a.tip + d}; }
    AnnotationKind operator()(const kind::Rect& r) const { return kind::Rect{r.rect.translated(d)}; }
    AnnotationKind operator()(const kind::Highlight& h) const { return kind::Highlight{h.rect.translated(d)}; }
    // The patch still shows the pixels of the old place; the canvas recomputes it when the move ends.
    AnnotationKind operator()(const kind::Pixelate& p) const { return kind::Pixelate{p.rect.translated(d), p.patch}; }
    AnnotationKind operator()(const kind::Text& t) const { return kind::Text{t.text, t.origin + d, t.size}; }
    AnnotationKind operator()(const kind::Step& s) const { return kind::Step{s.center + d, s.number, s.radius}; }
    // Each point moves by itself and keeps its place in the order drawn.
    AnnotationKind operator()(const kind::Pen& p) const {
        kind::Pen moved;
        moved.points.reserve(p.points.size());
        for (const QPointF& q : p.points) moved.points.append(q + d);
        return moved;
    }
};

}  // namespace

Annotation Annotation::offsetBy(double dx, double dy) const {
    return Annotation{std::visit(Mover{QPointF(dx, dy)}, kind), color, width};
}
