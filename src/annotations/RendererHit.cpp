// Picking, handles and reshaping: pure geometry in image pixels, used by the canvas.
#include "annotations/ImageSpace.h"
#include "annotations/Renderer.h"

#include <algorithm>
#include <cmath>

namespace Renderer {
namespace {

using namespace imagespace;

// Smallest rectangle containing every point; the zero rectangle for none.
QRectF pointsBox(const QList<QPointF>& points) {
    if (points.isEmpty()) return QRectF(0, 0, 0, 0);
    double x0 = points.first().x(), x1 = x0, y0 = points.first().y(), y1 = y0;
    for (const QPointF& q : points) {
        x0 = std::min(x0, q.x());
        x1 = std::max(x1, q.x());
        y0 = std::min(y0, q.y());
        y1 = std::max(y1, q.y());
    }
    return fromEdges(x0, y0, x1, y1);
}

// Visitor that tests the point p against one kind. Strokes and outlines use the band derived from
// e, while filled kinds pick over their whole area plus half the tolerance.
struct Picker {
    QPointF p;
    double tolerance;
    double e;  // max(width, tolerance): thick outlines get a wider band, thin ones the tolerance
    // Measured from the centre line: width 4 with tolerance 6 gives e = 6, so a stroke picks up to
    // 9 pixels away.
    double reach() const { return 1.5 * e; }

    bool operator()(const kind::Arrow& a) const { return segDist(p, a.tail, a.tip) <= reach(); }
    bool operator()(const kind::Rect& r) const {
        if (!inside(grown(r.rect, e), p)) return false;
        // Too small to have an inside: the whole grown box picks.
        if (r.rect.width() < 2 * e || r.rect.height() < 2 * e) return true;
        // Only a band around the outline picks, so a point deep inside the rectangle misses. The
        // size check above must come first, because shrinking a smaller box by e on each side
        // would turn it inside out.
        return !inside(grown(r.rect, -e), p);
    }
    bool operator()(const kind::Highlight& h) const { return inside(grown(h.rect, tolerance / 2), p); }
    bool operator()(const kind::Pixelate& px) const { return inside(grown(px.rect, tolerance / 2), p); }
    bool operator()(const kind::Text& t) const {
        return inside(grown(QRectF(t.origin, textSize(t.text, t.size)), tolerance / 2), p);
    }
    bool operator()(const kind::Step& s) const {
        return std::hypot(p.x() - s.center.x(), p.y() - s.center.y()) <= s.radius + tolerance / 2;
    }
    bool operator()(const kind::Pen& pen) const {
        // Fewer than two points form no segment, so such a stroke can't be picked.
        if (pen.points.size() < 2) return false;
        for (qsizetype i = 0; i + 1 < pen.points.size(); ++i)
            if (segDist(p, pen.points[i], pen.points[i + 1]) <= reach()) return true;
        return false;
    }
};

// Lists the handle positions of one kind. A position's index in the list is the handle number
// Reshaper expects, so the order here and the cases there must change together.
struct Handler {
    QList<QPointF> operator()(const kind::Arrow& a) const { return {a.tail, a.tip}; }
    QList<QPointF> operator()(const kind::Rect& r) const { return box(r.rect); }
    QList<QPointF> operator()(const kind::Highlight& h) const { return box(h.rect); }
    QList<QPointF> operator()(const kind::Pixelate& px) const { return box(px.rect); }
    QList<QPointF> operator()(const kind::Text& t) const {
        const QRectF b(t.origin, textSize(t.text, t.size));
        return {QPointF(maxX(b), maxY(b))};
    }
    QList<QPointF> operator()(const kind::Step& s) const {
        // 0.7071 is about the cosine of 45 degrees, which puts the handle on the circle itself, on
        // its diagonal.
        return {QPointF(s.center.x() + 0.7071 * s.radius, s.center.y() + 0.7071 * s.radius)};
    }
    QList<QPointF> operator()(const kind::Pen& pen) const { return box(pointsBox(pen.points)); }
};

// Builds a new kind with the given handle moved to p, leaving the source untouched. m is the
// minimum box side in pixels; text size and step radius are held to at least twice that.
struct Reshaper {
    int handle;
    QPointF p;
    double m;

    AnnotationKind operator()(const kind::Arrow& a) const {
        // Every handle other than 0 moves the tip. No minimum applies, so an arrow may shrink to
        // zero length.
        return handle == 0 ? kind::Arrow{p, a.tip} : kind::Arrow{a.tail, p};
    }
    AnnotationKind operator()(const kind::Rect& r) const { return kind::Rect{boxResize(r.rect, handle, p, m)}; }
    AnnotationKind operator()(const kind::Highlight& h) const {
        return kind::Highlight{boxResize(h.rect, handle, p, m)};
    }
    // The patch is stale until the canvas recomputes it when the drag ends.
    AnnotationKind operator()(const kind::Pixelate& px) const {
        return kind::Pixelate{boxResize(px.rect, handle, p, m), px.patch};
    }
    AnnotationKind operator()(const kind::Text& t) const {
        // Compare where the handle is now with where it started (the top-right corner of the box);
        // the text grows or shrinks away from its bottom-left corner.
        const QSizeF b = textSize(t.text, t.size);
        // Averages the horizontal and vertical growth. For a 100 by 20 box, p at 150 across and 20
        // up gives (1.5 + 1) / 2 = 1.25, so size 16 becomes 20. The floor of 1 on each side avoids
        // dividing by zero for empty text.
        const double ratio =
            ((p.x() - t.origin.x()) / std::max(b.width(), 1.0) + (p.y() - t.origin.y()) / std::max(b.height(), 1.0)) /
            2;
        return kind::Text{t.text, t.origin, std::max(2 * m, t.size * std::max(ratio, 0.2))};
    }
    AnnotationKind operator()(const kind::Step& s) const {
        const double r = std::hypot(p.x() - s.center.x(), p.y() - s.center.y());
        return kind::Step{s.center, s.number, std::max(r, 2 * m)};
    }
    AnnotationKind operator()(const kind::Pen& pen) const {
        const QRectF from = pointsBox(pen.points);
        const QRectF to = boxResize(from, handle, p, m);
        // A perfectly vertical or level stroke has no extent on one axis; scale 1 there avoids a
        // division by zero, and the points just move with the minimum edge of the new box.
        const double sx = from.width() > 0 ? to.width() / from.width() : 1.0;
        const double sy = from.height() > 0 ? to.height() / from.height() : 1.0;
        kind::Pen out;
        out.points.reserve(pen.points.size());
        for (const QPointF& q : pen.points)
            out.points.append(QPointF(minX(to) + sx * (q.x() - minX(from)), minY(to) + sy * (q.y() - minY(from))));
        return out;
    }
};

}  // namespace

double segDist(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double q = QPointF::dotProduct(d, d);
    QPointF nearest = a;
    if (q > 0) {
        // t is the position of p's projection along the segment, clamped so that points beyond an
        // end measure to that end. From (0,0) to (10,0), p = (13,4) gives t = 1.3, clamped to 1,
        // and distance 5. When both ends coincide this step is skipped and the distance is to a.
        const double t = std::clamp(QPointF::dotProduct(p - a, d) / q, 0.0, 1.0);
        nearest = a + t * d;
    }
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

bool hit(const Annotation& a, QPointF p, double tolerance) {
    const double e = std::max(a.width, tolerance);
    return std::visit(Picker{p, tolerance, e}, a.kind);
}

// Walks round the box from its minimum corner, along the minimum y edge first. Even indices are
// corners and odd ones edge midpoints; boxResize relies on this numbering.
QList<QPointF> box(const QRectF& r) {
    return {QPointF(minX(r), minY(r)), QPointF(midX(r), minY(r)), QPointF(maxX(r), minY(r)), QPointF(maxX(r), midY(r)),
            QPointF(maxX(r), maxY(r)), QPointF(midX(r), maxY(r)), QPointF(minX(r), maxY(r)), QPointF(minX(r), midY(r))};
}

QList<QPointF> handles(const Annotation& a) { return std::visit(Handler{}, a.kind); }

// Corner handles move two edges and midpoint handles one; an unknown handle returns the box
// unchanged. With a box from (0,0) to (100,50), handle 0 dragged to (98,10) and minSize 8, x0
// stops at 92 and y0 becomes 10.
QRectF boxResize(const QRectF& r, int handle, QPointF p, double minSize) {
    if (handle < 0 || handle > 7) return r;
    double x0 = minX(r), y0 = minY(r), x1 = maxX(r), y1 = maxY(r);
    // Each controlled edge follows the point but stops minSize short of the opposite edge, so the
    // box never turns inside out. The opposite edges are read from the original box.
    if (handle == 0 || handle == 6 || handle == 7) x0 = std::min(p.x(), maxX(r) - minSize);
    if (handle == 0 || handle == 1 || handle == 2) y0 = std::min(p.y(), maxY(r) - minSize);
    if (handle == 2 || handle == 3 || handle == 4) x1 = std::max(p.x(), minX(r) + minSize);
    if (handle == 4 || handle == 5 || handle == 6) y1 = std::max(p.y(), minY(r) + minSize);
    return fromEdges(x0, y0, x1, y1);
}

// The handle number must index the list that handles() returns for the same annotation. p is the
// handle's new position, not an offset; colour and width carry over unchanged.
Annotation resized(const Annotation& a, int handle, QPointF p, double minPixels) {
    return Annotation{std::visit(Reshaper{handle, p, minPixels}, a.kind), a.color, a.width};
}

}  // namespace Renderer
