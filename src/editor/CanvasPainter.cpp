/*
 * Paints a frame in layers: a cached image of all that lies beneath the annotations, then the
 * annotations and the selection clipped to the image's shape, then the dashed frame of an open
 * text field. The cache is keyed by the view's size in device pixels alone, so the owner has to
 * call forgetUnderlay when the backdrop changes. Annotations are drawn in image pixels under a
 * flipped, scaled transform; frames and handles are drawn in canvas points, which keeps them the
 * same size at any zoom.
 */
#include "editor/CanvasPainter.h"

#include "annotations/Renderer.h"
#include "annotations/Shadow.h"
#include "editor/CanvasKinds.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kViewGray = QColor::fromRgbF(0.13f, 0.13f, 0.13f);

}  // namespace

QRectF CanvasPainter::dirtyRect(const Annotation& a, const CanvasLayout& layout) {
    // Shadows are blurred in view points by the annotation's width (or a share of a text's or a
    // marker's size), and the selection frame and its handles reach 11 points out.
    const double margin = 2 * CanvasKinds::shadowReach(a) + 24;
    // The margin is added after the conversion to canvas points, so it does not shrink with the
    // picture. A shadow reach of 10 gives 2 * 10 + 24 = 44 points on each side.
    return layout.toCanvasRect(Renderer::bounds(a)).adjusted(-margin, -margin, margin, margin);
}

const QImage& CanvasPainter::underlay(const Scene& scene) {
    // The base is scaled once by area averaging.
    const QSize want = (QSizeF(scene.view) * scene.dpr).toSize();
    // A view of 800 × 600 points at 1.5 device pixels per point wants 1200 × 900. A null image is
    // never reused, so a failed allocation is tried again on the next frame.
    if (underlayFor_ == want && !underlay_.isNull()) return underlay_;
    underlay_ = QImage(want, QImage::Format_ARGB32_Premultiplied);
    underlayFor_ = want;
    if (underlay_.isNull()) return underlay_;
    underlay_.setDevicePixelRatio(scene.dpr);
    const CanvasLayout& layout = scene.layout;
    QPainter p(&underlay_);
    p.fillRect(QRect(QPoint(), scene.view), kViewGray);
    const QRectF shadowed = scene.backdrop.style < 0 ? layout.image : layout.outer;
    QPainterPath box;
    box.addRect(shadowed);
    p.setRenderHint(QPainter::Antialiasing);
    Shadow::cast(p, box, ShadowStyle{0, -3, 14, QColor::fromRgbF(0, 0, 0, 0.6f)});
    p.fillRect(shadowed, Qt::black);
    const QSize imagePixels = (layout.image.size() * scene.dpr).toSize();
    const QImage& base = scene.base;
    // The base is only ever shrunk here. When the picture needs as many device pixels as the base
    // has, or more, the base itself is passed on and drawImage enlarges it.
    const QImage small = imagePixels.isEmpty() || imagePixels.width() >= base.width()
                             ? base
                             : base.scaled(imagePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scene.backdrop.draw(p, layout.outer, layout.zoom, [&](QPainter& q, const QRectF& r) {
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        q.drawImage(r, small);
    });
    return underlay_;
}

void CanvasPainter::paint(QPainter& p, const QRect& exposed, const Scene& scene) {
    const CanvasLayout& layout = scene.layout;
    const double dpr = scene.dpr;
    const QImage& under = underlay(scene);
    // The source rectangle is in the underlay's own pixels, hence the factor: at dpr 2, an exposed
    // 200 × 100 at (100, 50) is read from 400 × 200 at (200, 100).
    if (under.isNull()) p.fillRect(exposed, kViewGray);
    else p.drawImage(QRectF(exposed), under, QRectF(QPointF(exposed.topLeft()) * dpr, QSizeF(exposed.size()) * dpr));
    p.save();
    p.setClipPath(scene.backdrop.imageShapeIn(layout.outer, layout.zoom), Qt::IntersectClip);
    paintPicture(p, scene);
    p.restore();
    if (scene.typingField) drawTypingFrame(p, *scene.typingField);
}

void CanvasPainter::paintPicture(QPainter& p, const Scene& scene) const {
    const CanvasLayout& layout = scene.layout;
    p.save();
    // Image pixels with the origin at the image's bottom-left corner.
    p.translate(layout.image.left(), layout.image.bottom());
    // The negative factor turns y upwards. With f = 0.5 and the image's bottom at 400, pixel
    // height 100 lands at 400 - 50 = 350.
    p.scale(layout.f, -layout.f);
    for (int i = 0; i < scene.items.size(); ++i)
        if (scene.hidden != i) Renderer::draw(scene.items[i], p);
    if (scene.drawing) Renderer::draw(*scene.drawing, p);
    p.restore();
    if (scene.selected) drawSelection(p, scene);
}

void CanvasPainter::drawSelection(QPainter& p, const Scene& scene) const {
    const CanvasLayout& layout = scene.layout;
    const Annotation& a = *scene.selected;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Six points outside the annotation's bounds, a white dash under an accent dash.
    const QRectF frame = layout.toCanvasRect(Renderer::bounds(a)).adjusted(-6, -6, 6, 6);
    for (const auto& [colour, phase] : {std::pair{QColor(Qt::white), 0.0}, std::pair{scene.accent, 4.5}}) {
        QPen pen(colour, 1.5);
        // Dash lengths count in pen widths, so dividing by 1.5 gives 5 points on and 4 off. The
        // second pass is shifted by 4.5, half that period: white covers 0 to 5, the accent 4.5 to
        // 9.5, and no gap is left.
        pen.setDashPattern({5 / 1.5, 4 / 1.5});
        pen.setDashOffset(phase / 1.5);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame);
    }
    for (const QPointF& h : Renderer::handles(a)) {
        const QPointF c = layout.toCanvas(h);
        QPainterPath disc;
        disc.addEllipse(c, 5, 5);
        Shadow::cast(p, disc, ShadowStyle{0, 0, 3, QColor::fromRgbF(0, 0, 0, 0.5f)});
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(disc);
        p.setPen(QPen(scene.accent, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(disc);
    }
    p.restore();
}

void CanvasPainter::drawTypingFrame(QPainter& p, const QRect& field) {
    // A two-tone dashed frame, 4 points wider and 2 taller than the field on each side.
    const QRectF frame = QRectF(field).adjusted(-4, -2, 4, 2);
    p.save();
    for (const auto& [colour, phase] :
         {std::pair{QColor::fromRgbF(1, 1, 1, 0.9f), 0.0}, std::pair{QColor::fromRgbF(0, 0, 0, 0.6f), 3.5}}) {
        QPen pen(colour, 1);
        pen.setDashPattern({4, 3});
        pen.setDashOffset(phase);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame);
    }
    p.restore();
}
