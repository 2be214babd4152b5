// Measuring annotations: bounding boxes, text boxes and the derived sizes that drawing uses.
#include "annotations/AnnotationText.h"
#include "annotations/ImageSpace.h"
#include "annotations/Renderer.h"

#include <algorithm>
#include <cmath>

namespace Renderer {
namespace {

using namespace imagespace;

// Visitor that std::visit runs on the annotation's kind, picking the overload for the alternative
// it holds. The stroke width w counts only for arrows and pen strokes; the other kinds ignore it.
struct Bounder {
    double w;
    QRectF operator()(const kind::Arrow& a) const {
        const QRectF r = fromEdges(std::min(a.tail.x(), a.tip.x()), std::min(a.tail.y(), a.tip.y()),
                                   std::max(a.tail.x(), a.tip.x()), std::max(a.tail.y(), a.tip.y()));
        // The margin follows the width, so at width 4 a level arrow with no height of its own
        // still gets a box 16 pixels high.
        return grown(r, 2 * w);
    }
    // Boxes report their stored rectangle; the outline's half-width outside it is not counted.
    QRectF operator()(const kind::Rect& r) const { return r.rect; }
    QRectF operator()(const kind::Highlight& h) const { return h.rect; }
    QRectF operator()(const kind::Pixelate& p) const { return p.rect; }
    QRectF operator()(const kind::Text& t) const { return QRectF(t.origin, textSize(t.text, t.size)); }
    QRectF operator()(const kind::Step& s) const {
        return QRectF(s.center.x() - s.radius, s.center.y() - s.radius, 2 * s.radius, 2 * s.radius);
    }
    QRectF operator()(const kind::Pen& p) const {
        // first() needs a non-empty list, so a stroke without points leaves here with the zero
        // rectangle.
        if (p.points.isEmpty()) return QRectF(0, 0, 0, 0);
        double x0 = p.points.first().x(), x1 = x0, y0 = p.points.first().y(), y1 = y0;
        for (const QPointF& q : p.points) {
            x0 = std::min(x0, q.x());
            x1 = std::max(x1, q.x());
            y0 = std::min(y0, q.y());
            y1 = std::max(y1, q.y());
        }
        return grown(fromEdges(x0, y0, x1, y1), w);
    }
};

}  // namespace

QRectF bounds(const Annotation& a) { return std::visit(Bounder{a.width}, a.kind); }

QSizeF textSize(const QString& text, double size) {
    return AnnotationText::measure(text, size, AnnotationText::Weight::bold);
}

ArrowHead arrowHead(double length, double width) {
    // Grows with the width from a floor of 12, but never exceeds 70% of the arrow. At width 2,
    // length 100 gives 12 and length 10 gives 7.
    const double h = std::min(0.7 * length, std::max(12.0, 4.5 * width));
    return ArrowHead{h, 0.8 * h};
}

QColor stepLabelColor(const QColor& marker) {
    if (!marker.isValid()) return Qt::white;
    const QColor c = marker.toRgb();
    // Weighted brightness that ignores alpha: pure yellow gives 0.886 and a black label, pure
    // green 0.587 and a white one.
    const double y = 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
    return y > 0.7 ? Qt::black : Qt::white;
}

// Numbers above 9 get smaller type to fit the extra digit: at radius 20, 9 is drawn at 23 and 10
// at 19.
double stepLabelSize(int number, double radius) { return (number <= 9 ? 1.15 : 0.95) * radius; }

}  // namespace Renderer
