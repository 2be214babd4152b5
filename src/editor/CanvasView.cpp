/*
 * Keeps the annotation document, the text field and the painter in step. A new colour or text size
 * goes to the open text field if there is one, otherwise to the selected annotation, and is kept
 * for later annotations too. The document's selected index is used only after validSelection has
 * accepted it. The layout is worked out afresh on each request from the widget's size, the
 * document and the backdrop, so whatever changes one of these must also place the open text field
 * again.
 */
#include "editor/CanvasView.h"

#include "store/BackdropPrefs.h"
#include "shell/Toast.h"
#include "store/Prefs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kSystemRed(255, 59, 48);

}  // namespace

CanvasView::CanvasView(const QImage& image, double pixelScale, QWidget* parent)
    : QWidget(parent), doc_(image, pixelScale), color_(kSystemRed), typing_(this, [this] { return layoutInfo(); }) {
    backdrop_ = BackdropPrefs::automatic().to<Backdrop>();
    strokePoints_ = Prefs::get(Prefs::Keys::strokeWidth);
    textPointSize_ = Prefs::get(Prefs::Keys::textSize);
    onBeep = [] { QApplication::beep(); };
    typing_.onKeep = [this] { commitText(); };
    typing_.onDrop = [this] { cancelText(); };
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt no longer clears the background before a paint event, so the painter has to cover the
    // whole exposed area; its gray fill does that even where there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(100, 100);
}

CanvasView::~CanvasView() = default;

// ---- State ----

CanvasLayout CanvasView::layoutInfo() const {
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no arguments.
    return ::layoutInfo(QSizeF(size()), doc_.base().size(), doc_.pixelScale(), backdrop_);
}

void CanvasView::setTool(Tool tool) {
    tool_ = tool;
    // The pointer may be resting when the tool changes, so the cursor is refreshed from its
    // present position without waiting for a move.
    updateCursor(mapFromGlobal(QCursor::pos()));
}

void CanvasView::setColor(const QColor& color) {
    color_ = color;
    if (typing_.isOpen()) {
        // The document is left alone here: the field carries the colour, and commitText writes it
        // with the text.
        typing_.setColor(color);
        return;
    }
    if (validSelection()) {
        doc_.recolour(*doc_.selected(), color);
        update();
    }
}

void CanvasView::setBackdrop(const Backdrop& backdrop) {
    backdrop_ = backdrop;
    // The painter's cache compares only sizes and would otherwise go on showing the old backdrop.
    painter_.forgetUnderlay();
    typing_.place();
    update();
}

void CanvasView::setStrokeWidth(double points) {
    strokePoints_ = Prefs::limited(Prefs::Keys::strokeWidth, points);
    Toast::showFailure(Prefs::set(Prefs::Keys::strokeWidth, strokePoints_));
    if (validSelection() && doc_.setStrokeWidth(*doc_.selected(), strokePoints_)) update();
    if (onStrokeChange) onStrokeChange(strokePoints_);
}

void CanvasView::setTextSize(double points) {
    textPointSize_ = Prefs::limited(Prefs::Keys::textSize, points);
    Toast::showFailure(Prefs::set(Prefs::Keys::textSize, textPointSize_));
    if (typing_.isOpen()) {
        // The field's size is in image pixels: 24 points at a pixel scale of 2 become 48, and
        // activeTextSize divides by the scale again.
        typing_.setSize(textPointSize_ * doc_.pixelScale());
    } else if (validSelection() && doc_.setTextSize(*doc_.selected(), textPointSize_)) {
        update();
    }
    if (onTextSizeChange) onTextSizeChange(textPointSize_);
}

double CanvasView::activeTextSize() const {
    if (typing_.isOpen()) return typing_.typing().size / doc_.pixelScale();
    if (validSelection())
        if (const auto points = doc_.textSizeOf(doc_.items()[*doc_.selected()])) return *points;
    return textPointSize_;
}

bool CanvasView::validSelection() const {
    const std::optional<int> s = doc_.selected();
    // The last test compares optionals: when no annotation is being retyped, editingIndex() is
    // empty and differs from any index held in s.
    return s && *s >= 0 && *s < doc_.items().size() && s != editingIndex();
}

void CanvasView::setSelected(std::optional<int> index) {
    doc_.select(index);
    update();
    // Covers a cleared selection as well, so index is not dereferenced when empty. The callbacks
    // below only report the annotation's size; the sizes kept for new annotations stay as they
    // are.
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
    if (typing_.isOpen()) {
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
    // An annotation being typed over does not count as selected, so this then reaches undo, which
    // cancels the typing.
    if (!validSelection()) {
        undo();
        return;
    }
    doc_.remove(*doc_.selected());
    update();
}

int CanvasView::addRedactions(const QList<QRectF>& rects) {
    // An open text enters the document before the boxes do; committed later, a new text would be
    // added after them.
    commitText();
    const int added = doc_.addRedactions(rects, color_, strokePoints_ * doc_.pixelScale());
    if (added > 0) update();
    return added;
}

// ---- Picking ----

std::optional<std::pair<int, int>> CanvasView::handleHit(QPointF pixel) const {
    if (!validSelection()) return std::nullopt;
    const int selected = *doc_.selected();
    // Eight canvas points, converted to image pixels so that the reach on screen is the same at
    // any zoom: with f = 0.5 it is 16 pixels.
    if (const auto h = doc_.handleAt(selected, pixel, 8 / layoutInfo().f)) return std::make_pair(selected, *h);
    return std::nullopt;
}

std::optional<int> CanvasView::hitIndex(QPointF pixel) const {
    return doc_.itemAt(pixel, 8 / layoutInfo().f, editingIndex());
}

// ---- Painting ----

void CanvasView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const CanvasLayout layout = layoutInfo();
    const QList<Annotation>& items = doc_.items();
    // The scene holds references to the layout and the items, and pointers to single annotations,
    // so the document must not change until paint returns.
    const CanvasPainter::Scene scene{
        .base = doc_.base(),
        .backdrop = backdrop_,
        .layout = layout,
        .view = size(),
        .dpr = devicePixelRatioF(),
        .items = items,
        .hidden = editingIndex(),
        .drawing = current_ ? &*current_ : nullptr,
        .selected = validSelection() ? &items[*doc_.selected()] : nullptr,
        .typingField = typing_.isOpen() ? std::optional(typing_.field()->geometry()) : std::nullopt,
        .accent = palette().color(QPalette::Highlight),
    };
    painter_.paint(p, event->rect(), scene);
}

void CanvasView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The picture's place and scale follow the widget's size. With no field open this does
    // nothing.
    typing_.place();
}
