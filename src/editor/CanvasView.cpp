#include "editor/CanvasView.h"

#include "annotations/ImageSpace.h"
#include "annotations/Renderer.h"
#include "annotations/Shadow.h"
#include "shell/Toast.h"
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

double widthOf(const Annotation& a) { return a.width; }

// The size a text or step marker shows in the size control, in pixels of the text's font.
std::optional<double> textPixels(const Annotation& a) {
    if (const auto* t = std::get_if<kind::Text>(&a.kind)) return t->size;
    if (const auto* s = std::get_if<kind::Step>(&a.kind)) return s->radius / 0.75;
    return std::nullopt;
}

bool takesStrokeWidth(const Annotation& a) {
    return std::holds_alternative<kind::Arrow>(a.kind) || std::holds_alternative<kind::Rect>(a.kind) ||
           std::holds_alternative<kind::Pen>(a.kind);
}

}  // namespace

CanvasView::CanvasView(const QImage& image, double pixelScale, QWidget* parent)
    : QWidget(parent),
      base_(image),
      pixelScale_(pixelScale > 0 && std::isfinite(pixelScale) ? pixelScale : 1.0),
      color_(kSystemRed),
      textColor_(kSystemRed) {
    base_.setDevicePixelRatio(1.0);
    backdrop_ = Backdrop::automatic();
    strokePoints_ = Prefs::get(Prefs::Keys::strokeWidth);
    textPointSize_ = Prefs::get(Prefs::Keys::textSize);
    onBeep = [] { QApplication::beep(); };
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(100, 100);
}

CanvasView::~CanvasView() = default;

// ---- State ----

CanvasLayout CanvasView::layoutInfo() const {
    return ::layoutInfo(QSizeF(size()), base_.size(), pixelScale_, backdrop_);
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
        pushHistory();
        Annotation a = annotations_[*selected_];
        a.color = color;
        replaceAt(*selected_, a);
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
    if (Status s = Prefs::set(Prefs::Keys::strokeWidth, strokePoints_); !s) Toast::show(s.error());
    if (validSelection() && takesStrokeWidth(annotations_[*selected_])) {
        pushHistory();
        Annotation a = annotations_[*selected_];
        a.width = strokePoints_ * pixelScale_;
        replaceAt(*selected_, a);
    }
    if (onStrokeChange) onStrokeChange(strokePoints_);
}

void CanvasView::setTextSize(double points) {
    textPointSize_ = std::clamp(std::isfinite(points) ? points : 22.0, 8.0, 200.0);
    if (Status s = Prefs::set(Prefs::Keys::textSize, textPointSize_); !s) Toast::show(s.error());
    if (textField_) {
        textSize_ = textPointSize_ * pixelScale_;
        layoutTextField();
    } else if (validSelection()) {
        Annotation a = annotations_[*selected_];
        if (auto* t = std::get_if<kind::Text>(&a.kind)) {
            pushHistory();
            t->size = textPointSize_ * pixelScale_;
            replaceAt(*selected_, a);
        } else if (auto* s = std::get_if<kind::Step>(&a.kind)) {
            pushHistory();
            s->radius = textPointSize_ * 0.75 * pixelScale_;
            replaceAt(*selected_, a);
        }
    }
    if (onTextSizeChange) onTextSizeChange(textPointSize_);
}

double CanvasView::activeTextSize() const {
    if (textField_) return textSize_ / pixelScale_;
    if (validSelection())
        if (const auto px = textPixels(annotations_[*selected_])) return *px / pixelScale_;
    return textPointSize_;
}

// ---- Document ----

void CanvasView::pushHistory() {
    history_.append(annotations_);
    while (history_.size() > kHistoryLimit) history_.removeFirst();
}

void CanvasView::changed() {
    renumberSteps();
    update();
}

void CanvasView::setAnnotations(QList<Annotation> list) {
    annotations_ = std::move(list);
    changed();
}

void CanvasView::replaceAt(int index, Annotation a) {
    if (index < 0 || index >= annotations_.size()) return;
    annotations_[index] = std::move(a);
    changed();
}

bool CanvasView::validSelection() const {
    return selected_ && *selected_ >= 0 && *selected_ < annotations_.size() && selected_ != editingIndex_;
}

void CanvasView::setSelected(std::optional<int> index) {
    selected_ = index;
    update();
    if (!validSelection()) return;
    const Annotation& a = annotations_[*selected_];
    if (const auto px = textPixels(a)) {
        if (onTextSizeChange) onTextSizeChange(*px / pixelScale_);
    } else if (takesStrokeWidth(a)) {
        if (onStrokeChange) onStrokeChange(widthOf(a) / pixelScale_);
    }
}

void CanvasView::renumberSteps() {
    int n = 0;
    for (Annotation& a : annotations_)
        if (auto* s = std::get_if<kind::Step>(&a.kind)) s->number = ++n;
}

double CanvasView::pixelateBlock() const { return std::max(8 * pixelScale_, 6.0); }

void CanvasView::repixelate(int index) {
    if (index < 0 || index >= annotations_.size()) return;
    auto* px = std::get_if<kind::Pixelate>(&annotations_[index].kind);
    if (!px) return;
    const Renderer::Patch patch = Renderer::pixelate(base_, px->rect, pixelateBlock());
    // Without a patch the box keeps its last rectangle and patch.
    if (patch.image.isNull()) return;
    px->rect = patch.rect;
    px->patch = patch.image;
    update();
}

void CanvasView::undo() {
    if (textField_) {
        cancelText();
        return;
    }
    if (history_.isEmpty()) {
        if (onBeep) onBeep();
        return;
    }
    QList<Annotation> previous = history_.takeLast();
    selected_.reset();
    setAnnotations(std::move(previous));
}

void CanvasView::deleteSelected() {
    if (!validSelection()) {
        undo();
        return;
    }
    pushHistory();
    annotations_.removeAt(*selected_);
    selected_.reset();
    changed();
}

int CanvasView::addRedactions(const QList<QRectF>& rects) {
    commitText();
    QList<QRectF> covered;
    for (const Annotation& a : annotations_)
        if (const auto* px = std::get_if<kind::Pixelate>(&a.kind)) covered.append(px->rect);
    const QRectF whole(0, 0, base_.width(), base_.height());
    QList<Annotation> added;
    for (const QRectF& r : rects) {
        const QRectF clipped = r.normalized().intersected(whole);
        const double area = clipped.width() * clipped.height();
        if (clipped.isEmpty() || !(area > 0)) continue;
        const bool hidden = std::any_of(covered.begin(), covered.end(), [&](const QRectF& c) {
            const QRectF overlap = c.intersected(clipped);
            return overlap.width() * overlap.height() >= 0.8 * area;
        });
        if (hidden) continue;
        // Taller rectangles get bigger cells, so large text is not left readable.
        const Renderer::Patch patch =
            Renderer::pixelate(base_, clipped, std::max(pixelateBlock(), 0.5 * clipped.height()));
        if (patch.image.isNull()) continue;
        added.append(Annotation{kind::Pixelate{patch.rect, patch.image}, color_, strokePoints_ * pixelScale_});
    }
    if (added.isEmpty()) return 0;
    pushHistory();
    annotations_.append(added);
    selected_.reset();
    changed();
    return int(added.size());
}

// ---- Picking ----

std::optional<std::pair<int, int>> CanvasView::handleHit(QPointF pixel) const {
    if (!validSelection()) return std::nullopt;
    const double tolerance = 8 / layoutInfo().f;
    const QList<QPointF> hs = Renderer::handles(annotations_[*selected_]);
    for (int i = 0; i < hs.size(); ++i) {
        const QPointF d = hs[i] - pixel;
        if (std::hypot(d.x(), d.y()) <= tolerance) return std::make_pair(*selected_, i);
    }
    return std::nullopt;
}

std::optional<int> CanvasView::hitIndex(QPointF pixel) const {
    const double tolerance = 8 / layoutInfo().f;
    for (int i = int(annotations_.size()) - 1; i >= 0; --i) {
        if (editingIndex_ == i) continue;
        if (Renderer::hit(annotations_[i], pixel, tolerance)) return i;
    }
    return std::nullopt;
}

// ---- Drawing ----

QRectF CanvasView::dirtyRect(const Annotation& a) const {
    // Shadows are blurred in view points by the annotation's width (or a share of a text's or a
    // marker's size), and the selection frame and its handles reach 11 points out.
    double reach = a.width;
    if (const auto* t = std::get_if<kind::Text>(&a.kind)) reach = std::max(reach, t->size / 3);
    if (const auto* s = std::get_if<kind::Step>(&a.kind)) reach = std::max(reach, s->radius);
    const double margin = 2 * reach + 24;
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
    const QImage small = imagePixels.isEmpty() || imagePixels.width() >= base_.width()
                             ? base_
                             : base_.scaled(imagePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
    for (int i = 0; i < annotations_.size(); ++i)
        if (editingIndex_ != i) Renderer::draw(annotations_[i], p);
    if (current_) Renderer::draw(*current_, p);
    p.restore();
    if (validSelection()) drawSelection(p, layout, annotations_[*selected_]);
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
