#include "editor/CanvasView.h"

#include "annotations/ImageSpace.h"
#include "annotations/Renderer.h"
#include "annotations/Shadow.h"
#include "editor/CanvasKinds.h"
#include "store/Prefs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kSystemRed(255, 59, 48);
const QColor kViewGray = QColor::fromRgbF(0.13f, 0.13f, 0.13f);

}  // namespace

CanvasView::CanvasView(const QImage& image, double pixelScale, QWidget* parent)
    : QWidget(parent), doc_(image, pixelScale), color_(kSystemRed), textColor_(kSystemRed) {
    backdrop_ = Backdrop::automatic();
    const double stroke = Prefs::number("strokeWidth", 3);
    strokePoints_ = stroke > 0 ? stroke : 3;
    const double text = Prefs::number("textSize", 22);
    textPointSize_ = text > 0 ? text : 22;
    onBeep = [] { QApplication::beep(); };
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(100, 100);
}

CanvasView::~CanvasView() = default;

// ---- State ----

CanvasLayout CanvasView::layoutInfo() const {
    return ::layoutInfo(QSizeF(size()), doc_.base().size(), doc_.pixelScale(), backdrop_);
}

void CanvasView::setTool(Tool tool) {
    tool_ = tool;
    updateCursor(mapFromGlobal(QCursor::pos()));
}

void CanvasView::setColor(const QColor& color) {
    color_ = color;
    if (textField_) {
        textColor_ = color;
        QPalette pal = textField_->palette();
        pal.setColor(QPalette::Text, color);
        textField_->setPalette(pal);
        return;
    }
    if (validSelection()) {
        doc_.recolour(*doc_.selected(), color);
        update();
    }
}

void CanvasView::setBackdrop(const Backdrop& backdrop) {
    backdrop_ = backdrop;
    scaledFor_ = {};
    layoutTextField();
    update();
}

void CanvasView::setStrokeWidth(double points) {
    strokePoints_ = std::clamp(std::isfinite(points) ? points : 3.0, 1.0, 30.0);
    Prefs::setDouble("strokeWidth", strokePoints_);
    if (validSelection() && doc_.setStrokeWidth(*doc_.selected(), strokePoints_)) update();
    if (onStrokeChange) onStrokeChange(strokePoints_);
}

void CanvasView::setTextSize(double points) {
    textPointSize_ = std::clamp(std::isfinite(points) ? points : 22.0, 8.0, 200.0);
    Prefs::setDouble("textSize", textPointSize_);
    if (textField_) {
        textSize_ = textPointSize_ * doc_.pixelScale();
        layoutTextField();
    } else if (validSelection() && doc_.setTextSize(*doc_.selected(), textPointSize_)) {
        update();
    }
    if (onTextSizeChange) onTextSizeChange(textPointSize_);
}

double CanvasView::activeTextSize() const {
    if (textField_) return textSize_ / doc_.pixelScale();
    if (validSelection())
        if (const auto points = doc_.textSizeOf(doc_.items()[*doc_.selected()])) return *points;
    return textPointSize_;
}

bool CanvasView::validSelection() const {
    const std::optional<int> s = doc_.selected();
    return s && *s >= 0 && *s < doc_.items().size() && s != editingIndex_;
}

void CanvasView::setSelected(std::optional<int> index) {
    doc_.select(index);
    update();
    if (!validSelection()) return;
    const Annotation& a = doc_.items()[*index];
    if (const auto text = doc_.textSizeOf(a)) {
        if (onTextSizeChange) onTextSizeChange(*text);
    } else if (const auto stroke = doc_.strokeWidthOf(a)) {
        if (onStrokeChange) onStrokeChange(*stroke);
    }
}

// ---- Commands ----

void CanvasView::undo() {
    if (textField_) {
        cancelText();
        return;
    }
    if (!doc_.undo()) {
        if (onBeep) onBeep();
        return;
    }
    update();
}

void CanvasView::deleteSelected() {
    if (!validSelection()) {
        undo();
        return;
    }
    doc_.remove(*doc_.selected());
    update();
}

int CanvasView::addRedactions(const QList<QRectF>& rects) {
    commitText();
    const int added = doc_.addRedactions(rects, color_, strokePoints_ * doc_.pixelScale());
    if (added > 0) update();
    return added;
}

// ---- Picking ----

std::optional<std::pair<int, int>> CanvasView::handleHit(QPointF pixel) const {
    if (!validSelection()) return std::nullopt;
    const double tolerance = 8 / layoutInfo().f;
    const int selected = *doc_.selected();
    const QList<QPointF> hs = Renderer::handles(doc_.items()[selected]);
    for (int i = 0; i < hs.size(); ++i) {
        const QPointF d = hs[i] - pixel;
        if (std::hypot(d.x(), d.y()) <= tolerance) return std::make_pair(selected, i);
    }
    return std::nullopt;
}

std::optional<int> CanvasView::hitIndex(QPointF pixel) const {
    const double tolerance = 8 / layoutInfo().f;
    const QList<Annotation>& items = doc_.items();
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        if (editingIndex_ == i) continue;
        if (Renderer::hit(items[i], pixel, tolerance)) return i;
    }
    return std::nullopt;
}

// ---- Drawing ----

QRectF CanvasView::dirtyRect(const Annotation& a) const {
    // Shadows are blurred in view points by the annotation's width (or a share of a text's or a
    // marker's size), and the selection frame and its handles reach 11 points out.
    const double margin = 2 * CanvasKinds::shadowReach(a) + 24;
    return layoutInfo().toCanvasRect(Renderer::bounds(a)).adjusted(-margin, -margin, margin, margin);
}

const QImage& CanvasView::scaledBase(const CanvasLayout& layout, double dpr) {
    // The whole view under the annotations: the gray, the picture's drop shadow, the backdrop and
    // the base scaled once by area averaging. A redraw during a drag only copies it.
    const QSize want = (QSizeF(size()) * dpr).toSize();
    if (scaledFor_ == want && !scaled_.isNull()) return scaled_;
    scaled_ = QImage(want, QImage::Format_ARGB32_Premultiplied);
    scaledFor_ = want;
    if (scaled_.isNull()) return scaled_;
    scaled_.setDevicePixelRatio(dpr);
    QPainter p(&scaled_);
    p.fillRect(rect(), kViewGray);
    const QRectF shadowed = backdrop_.style < 0 ? layout.image : layout.outer;
    QPainterPath box;
    box.addRect(shadowed);
    p.setRenderHint(QPainter::Antialiasing);
    Shadow::cast(p, box, ShadowStyle{0, -3, 14, QColor::fromRgbF(0, 0, 0, 0.6f)});
    p.fillRect(shadowed, Qt::black);
    const QSize imagePixels = (layout.image.size() * dpr).toSize();
    const QImage& base = doc_.base();
    const QImage small = imagePixels.isEmpty() || imagePixels.width() >= base.width()
                             ? base
                             : base.scaled(imagePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    backdrop_.draw(p, layout.outer, layout.zoom, [&](QPainter& q, const QRectF& r) {
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        q.drawImage(r, small);
    });
    return scaled_;
}

void CanvasView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const CanvasLayout layout = layoutInfo();
    const double dpr = devicePixelRatioF();
    const QImage& under = scaledBase(layout, dpr);
    const QRect exposed = event->rect();
    if (under.isNull()) p.fillRect(exposed, kViewGray);
    else p.drawImage(QRectF(exposed), under, QRectF(QPointF(exposed.topLeft()) * dpr, QSizeF(exposed.size()) * dpr));
    p.save();
    p.setClipPath(backdrop_.imageShapeIn(layout.outer, layout.zoom), Qt::IntersectClip);
    paintPicture(p, layout);
    p.restore();
    if (textField_) paintTextFrame(p);
}

void CanvasView::paintPicture(QPainter& p, const CanvasLayout& layout) {
    p.save();
    // Image pixels with the origin at the image's bottom-left corner.
    p.translate(layout.image.left(), layout.image.bottom());
    p.scale(layout.f, -layout.f);
    const QList<Annotation>& items = doc_.items();
    for (int i = 0; i < items.size(); ++i)
        if (editingIndex_ != i) Renderer::draw(items[i], p);
    if (current_) Renderer::draw(*current_, p);
    p.restore();
    if (validSelection()) drawSelection(p, layout, items[*doc_.selected()]);
}

void CanvasView::drawSelection(QPainter& p, const CanvasLayout& layout, const Annotation& a) const {
    const QColor accent = palette().color(QPalette::Highlight);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Six points outside the annotation's bounds, a white dash under an accent dash.
    const QRectF frame = layout.toCanvasRect(Renderer::bounds(a)).adjusted(-6, -6, 6, 6);
    for (const auto& [colour, phase] : {std::pair{QColor(Qt::white), 0.0}, std::pair{accent, 4.5}}) {
        QPen pen(colour, 1.5);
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
        p.setPen(QPen(accent, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(disc);
    }
    p.restore();
}

void CanvasView::paintTextFrame(QPainter& p) {
    // A two-tone dashed frame, 4 points wider and 2 taller than the field on each side.
    const QRectF frame = QRectF(textField_->geometry()).adjusted(-4, -2, 4, 2);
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

void CanvasView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutTextField();
}
