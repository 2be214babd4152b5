// Drawing annotations. The look of every kind is fixed here (colours other than the annotation's
// own, proportions, shadows, caps and joins), so the canvas and the exported image agree.
#include "annotations/AnnotationText.h"
#include "annotations/Coverage.h"
#include "annotations/ImageBuffer.h"
#include "annotations/ImageSpace.h"
#include "annotations/Renderer.h"
#include "annotations/Shadow.h"
#include "annotations/Strips.h"

#include <QColorSpace>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <system_error>
#include <thread>
#include <vector>

namespace Renderer {
namespace {

using namespace imagespace;

const QColor kStrokeShadow = QColor::fromRgbF(0, 0, 0, 0.35f);
const QColor kTextShadow = QColor::fromRgbF(0, 0, 0, 0.5f);
const QColor kStepShadow = QColor::fromRgbF(0, 0, 0, 0.45f);
const QColor kHighlighter = QColor::fromRgbF(1.0f, 0.9f, 0.1f, 1.0f);
const QColor kPendingOutline = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f);

QPen strokePen(const QColor& c, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
    QPen pen(c, width, Qt::SolidLine, cap, join);
    return pen;
}

// The convex polygon `corners` grown by `radius` with round corners (a capsule for two points): the
// area that filling the polygon and stroking it with a round-joined pen of width 2·radius
// covers. Always counter-clockwise, so such outlines fill as their union.
QPainterPath roundedConvex(QList<QPointF> corners, double radius) {
    double area2 = 0;
    for (qsizetype i = 0; i < corners.size(); ++i) {
        const QPointF a = corners[i], b = corners[(i + 1) % corners.size()];
        area2 += a.x() * b.y() - b.x() * a.y();
    }
    if (area2 < 0) std::reverse(corners.begin(), corners.end());
    const qsizetype n = corners.size();
    // Enough segments that the arcs stay within a tenth of a pixel of true circles.
    const double step = radius > 0.1 ? std::max(std::acos(std::max(-1.0, 1 - 0.1 / radius)), std::numbers::pi / 64)
                                     : std::numbers::pi / 2;
    QPainterPath path;
    bool first = true;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF prev = corners[(i + n - 1) % n], v = corners[i], next = corners[(i + 1) % n];
        // Outward normals (right of the direction of travel) of the edges into and out of v.
        const auto normal = [](QPointF d) {
            const double len = std::hypot(d.x(), d.y());
            return len > 0 ? QPointF(d.y() / len, -d.x() / len) : QPointF(0, 0);
        };
        const QPointF nIn = normal(v - prev), nOut = normal(next - v);
        const double a0 = std::atan2(nIn.y(), nIn.x());
        double a1 = std::atan2(nOut.y(), nOut.x());
        while (a1 < a0) a1 += 2 * std::numbers::pi;
        if (n == 2 && a1 - a0 < 1e-9) a1 = a0 + std::numbers::pi;  // a capsule's end turns half a circle
        const int segments = std::max(1, int(std::ceil((a1 - a0) / step)));
        for (int k = 0; k <= segments; ++k) {
            const double t = a0 + (a1 - a0) * k / segments;
            const QPointF q = v + radius * QPointF(std::cos(t), std::sin(t));
            if (first) path.moveTo(q);
            else path.lineTo(q);
            first = false;
        }
    }
    path.closeSubpath();
    return path;
}

// The outline that stroking `path` with `pen` covers, for the shadow of strokes.
QPainterPath strokeArea(const QPainterPath& path, const QPen& pen) {
    QPainterPathStroker stroker(pen);
    return stroker.createStroke(path);
}

}  // namespace

QPainterPath arrowOutline(QPointF tail, QPointF tip, double w) {
    const QPointF d = tip - tail;
    const double length = std::hypot(d.x(), d.y());
    if (!(length > 1)) return {};
    const double theta = std::atan2(d.y(), d.x());
    const double c = std::cos(theta), s = std::sin(theta);
    const ArrowHead head = arrowHead(length, w);
    const QPointF base = tip - QPointF(c * head.length, s * head.length);
    const QPointF p1(base.x() + s * head.width / 2, base.y() - c * head.width / 2);
    const QPointF p2(base.x() - s * head.width / 2, base.y() + c * head.width / 2);
    // The shaft stops a fifth of the head length inside the head, hidden under its fill.
    const QPointF shaftEnd = tip - QPointF(0.8 * c * head.length, 0.8 * s * head.length);

    // Shaft (round caps, width w) and head (filled, outlined 0.5·w with round joins) as two
    // convex outlines turning the same way: filled together they are one shape, so shaft and
    // head cast a single shadow and a see-through colour is not doubled where they overlap.
    QPainterPath shape = roundedConvex({tail, shaftEnd}, w / 2);
    shape.addPath(roundedConvex({tip, p1, p2}, 0.25 * w));
    shape.setFillRule(Qt::WindingFill);
    return shape;
}

namespace {

struct Drawer {
    const Annotation& a;
    QPainter& p;

    void operator()(const kind::Arrow& arrow) const {
        const double w = a.width;
        const QPainterPath shape = arrowOutline(arrow.tail, arrow.tip, w);
        if (shape.isEmpty()) return;
        Shadow::cast(p, shape, ShadowStyle{0, 0, w, kStrokeShadow}, a.color.alphaF());
        fillPath(p, shape, a.color);
    }

    void operator()(const kind::Rect& r) const {
        const double w = a.width;
        const double radius = std::min({w, r.rect.width() / 2, r.rect.height() / 2});
        QPainterPath outline;
        outline.addRoundedRect(r.rect, radius, radius);
        const QPen pen = strokePen(a.color, w, Qt::SquareCap, Qt::RoundJoin);
        Shadow::cast(p, strokeArea(outline, pen), ShadowStyle{0, 0, w, kStrokeShadow}, a.color.alphaF());
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
    }

    void operator()(const kind::Highlight& h) const {
        // Multiply darkens like a marker pen: text under it stays readable. Always the same yellow.
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.fillRect(h.rect, kHighlighter);
    }

    void operator()(const kind::Pixelate& px) const {
        if (!px.patch.isNull()) {
            // The patch is stored top row first; place it upright from the box's top-left corner.
            p.setTransform(uprightFrameAt(QPointF(minX(px.rect), maxY(px.rect))), true);
            p.drawImage(QRectF(0, 0, px.rect.width(), px.rect.height()), px.patch);
            return;
        }
        // Still being dragged out: a cheap dashed placeholder, dash and gap twice the stroke width.
        const double penWidth = std::max(0.5 * a.width, 1.0);
        QPen pen(kPendingOutline, penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        if (a.width > 0) {
            const double dash = 2 * a.width / penWidth;  // Qt counts dashes in pen widths
            pen.setDashPattern({dash, dash});
            pen.setDashOffset(0);
        }
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(px.rect);
    }

    void operator()(const kind::Text& t) const {
        if (t.text.isEmpty() || !(t.size > 0)) return;
        Shadow::cast(p, AnnotationText::outline(t.text, t.origin, t.size, AnnotationText::Weight::bold),
                     ShadowStyle{0, 0, t.size / 6, kTextShadow}, a.color.alphaF());
        AnnotationText::draw(p, t.text, t.origin, t.size, AnnotationText::Weight::bold, a.color);
    }

    void operator()(const kind::Step& s) const {
        const double r = s.radius;
        if (!(r > 0)) return;
        const QRectF square(s.center.x() - r, s.center.y() - r, 2 * r, 2 * r);
        QPainterPath disc;
        disc.addEllipse(square);
        // A shadow dropped slightly downwards, under the disc only.
        Shadow::cast(p, disc, ShadowStyle{0, -0.08 * r, 0.35 * r, kStepShadow}, a.color.alphaF());
        p.setPen(Qt::NoPen);
        p.setBrush(a.color);
        p.drawPath(disc);

        p.setPen(QPen(Qt::white, std::max(0.12 * r, 1.0)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(grown(square, -0.06 * r));

        const QString label = QString::number(s.number);
        const double size = stepLabelSize(s.number, r);
        const QSizeF box = AnnotationText::measure(label, size, AnnotationText::Weight::heavy);
        AnnotationText::draw(p, label, QPointF(s.center.x() - box.width() / 2, s.center.y() - box.height() / 2), size,
                             AnnotationText::Weight::heavy, stepLabelColor(a.color));
    }

    void operator()(const kind::Pen& pen) const {
        if (pen.points.isEmpty()) return;
        QPainterPath path;
        path.moveTo(pen.points.first());
        // Straight segments exactly as drawn: no smoothing, no simplification.
        for (qsizetype i = 1; i < pen.points.size(); ++i) path.lineTo(pen.points[i]);
        const QPen stroke = strokePen(a.color, a.width, Qt::RoundCap, Qt::RoundJoin);
        if (pen.points.size() > 1)
            Shadow::cast(p, strokeArea(path, stroke), ShadowStyle{0, 0, a.width, kStrokeShadow}, a.color.alphaF());
        p.setPen(stroke);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
};

}  // namespace

void draw(const Annotation& a, QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    std::visit(Drawer{a, painter}, a.kind);
    painter.restore();
}

QImage render(const QImage& base, const QList<Annotation>& annotations) {
    if (annotations.isEmpty() || base.isNull()) return base;
    // Premultiplied ARGB is what QPainter draws fastest into; the base's colour space is kept.
    QImage out = ImageBuffer::create(base.size());
    if (out.isNull()) return base;
    out.setColorSpace(base.colorSpace());
    // Annotations are in pixels: one unit per pixel whatever the base's device pixel ratio.
    QImage source = base;
    source.setDevicePixelRatio(1.0);

    // Horizontal bands drawn side by side, each with every annotation in list order: a pixel
    // only ever sees the annotations over it in their order, so the bands add up to the image
    // drawn in one go (shadows are cut on their own grid, see Shadow::cast). Besides the
    // drawing, the fresh output's pages are faulted in and the base copied in parallel.
    const int height = out.height();
    const double pixels = double(out.width()) * height;
    const int bands = int(std::clamp<double>(std::min<double>(QThread::idealThreadCount(), 4.0), 1.0,
                                             std::max(1.0, std::floor(pixels / 1'000'000))));
    const int rowsPerBand = (height + bands - 1) / bands;
    std::atomic<bool> ok = true;
    const auto drawBand = [&](int y0) {
        const int rows = std::min(rowsPerBand, height - y0);
        if (rows <= 0) return;
        // A view of the output's rows y0…y0+rows−1, sharing its pixels.
        QImage band(out.bits() + qsizetype(y0) * out.bytesPerLine(), out.width(), rows, out.bytesPerLine(),
                    out.format());
        QPainter painter(&band);
        if (!painter.isActive()) {
            ok = false;
            return;
        }
        // An export is drawn once, at a size of its own: keeping its strips would gain nothing.
        const StripCache::Suspend once;
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), source, QRectF(0, y0, source.width(), rows));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setTransform(imagespace::toImagePainter(height) * QTransform::fromTranslate(0, -y0));
        for (const Annotation& a : annotations) draw(a, painter);
    };
    std::vector<std::thread> workers;
    try {
        for (int i = 1; i < bands; ++i) workers.emplace_back(drawBand, i * rowsPerBand);
    } catch (const std::system_error&) {
        // No more threads to be had: this thread draws the rest.
        for (int i = int(workers.size()) + 1; i < bands; ++i) drawBand(i * rowsPerBand);
    }
    drawBand(0);
    for (std::thread& t : workers) t.join();
    if (!ok) return base;
    out.setDevicePixelRatio(base.devicePixelRatio());
    return out;
}

}  // namespace Renderer
