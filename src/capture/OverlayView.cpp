/*
 * Turns pointer and key input on one display into either a Selection or a cancel. Each input
 * handler copies the current OverlayState, edits the copy and passes it to setState, which asks
 * the painter what differs and schedules a repaint of just that region. A left press fixes the
 * start of a drag, moves update the rectangle and the release picks the result. Every ending, by
 * mouse or key, goes through report and from there to onFinish.
 */
#include "capture/OverlayView.h"

#include "platform/Clipboard.h"
#include "shell/Toast.h"
#include "capture/OverlayGeometry.h"
#include "platform/WindowList.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace G = OverlayGeometry;

// The painter is built from frozen_.image, not from the parameter, which has already been moved
// from. This relies on frozen_ being declared before painter_ in the class, since members are
// initialised in declaration order.
OverlayView::OverlayView(QSizeF size, FrozenScreen frozen, QList<QRectF> windowRects, CapturePurpose purpose,
                         QWidget* parent)
    : QWidget(parent),
      frozen_(std::move(frozen)),
      windowRects_(std::move(windowRects)),
      purpose_(purpose),
      size_(size),
      painter_(frozen_.image, size, purpose, platform::windowPickingAvailable()) {
    // Every pixel is painted by the view itself; Qt need not clear anything first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt sends move events only while a button is held, and the guides, loupe
    // and window highlight could not follow a free pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    // The widget takes whole units, while size_ keeps the exact size for the coordinate maths.
    resize(size.toSize());
}

// During a drag Qt keeps sending positions from outside the widget, so they are pulled back to the
// edge. In an 800 × 600 view the view point (850, -20) becomes (800, 0); both far edges are
// included.
QPointF OverlayView::clampedViewPoint(QPointF widgetPos) const {
    const QPointF v = G::viewFromWidget(widgetPos, size_.height());
    return {std::clamp(v.x(), 0.0, size_.width()), std::clamp(v.y(), 0.0, size_.height())};
}

// The difference must be taken before state_ is overwritten. Several calls may come before one
// paint: Qt joins their regions, and paintEvent draws the newest state.
void OverlayView::setState(const OverlayState& next) {
    const QRegion dirty = painter_.changed(state_, next);
    state_ = next;
    if (!dirty.isEmpty()) update(dirty);
}

void OverlayView::setMouse(std::optional<QPointF> mouse) {
    OverlayState next = state_;
    next.mouse = mouse;
    setState(next);
}

void OverlayView::updateHover() {
    OverlayState next = state_;
    if (next.dragRect || !next.mouse) next.hoverWindow.reset();
    else next.hoverWindow = G::hoverChoice(windowRects_, *next.mouse, QRectF(QPointF(0, 0), size_));
    setState(next);
}

void OverlayView::takeKeyboard() {
    QWidget* top = window();
    top->activateWindow();
    setFocus(Qt::MouseFocusReason);
    // The overlay bypasses the window manager, so it never gets the focus the usual way: an
    // explicit keyboard grab makes sure the keys come here. It fails while the window is not
    // yet mapped, hence the retries.
    grabKeyboard();
    // 50 waits of 20 ms keep trying for about one second.
    retryKeyboardGrab(50);
}

void OverlayView::retryKeyboardGrab(int attemptsLeft) {
    QWindow* handle = window()->windowHandle();
    if (QWidget::keyboardGrabber() != this) return;  // another display took over meanwhile
    if (handle && handle->isExposed() && handle->setKeyboardGrabEnabled(true)) return;
    if (attemptsLeft <= 0) return;
    QPointer<OverlayView> self = this;
    QTimer::singleShot(20, this, [self, attemptsLeft] {
        if (self && self->isVisible()) self->retryKeyboardGrab(attemptsLeft - 1);
    });
}

void OverlayView::paintEvent(QPaintEvent* event) {
    ++paints_;
    QPainter p(this);
    painter_.paint(p, event->region(), state_);
}

void OverlayView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = clampedViewPoint(event->position());
    if (event->buttons() & Qt::LeftButton) {
        // The button went down without a press recorded here, so there is no start point to
        // measure from.
        if (!dragStart_) return;
        OverlayState next = state_;
        next.mouse = at;
        next.dragRect = G::dragRect(*dragStart_, at);
        // Drops the window kept at the press, so a release after moving cannot fall back on it.
        next.hoverWindow.reset();
        setState(next);
        return;
    }
    // Keys go to the display the pointer is on.
    if (QWidget::keyboardGrabber() != this) takeKeyboard();
    OverlayState next = state_;
    next.mouse = at;
    // One repaint for position and hover together.
    if (next.dragRect || !next.mouse) next.hoverWindow.reset();
    else next.hoverWindow = G::hoverChoice(windowRects_, at, QRectF(QPointF(0, 0), size_));
    setState(next);
}

void OverlayView::leaveEvent(QEvent*) {
    OverlayState next = state_;
    // A drag rectangle, if there is one, is left as it is.
    next.mouse.reset();
    next.hoverWindow.reset();
    setState(next);
}

void OverlayView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        report(std::nullopt);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The hovered window is kept, so that a click takes the window last highlighted.
    dragStart_ = clampedViewPoint(event->position());
    OverlayState next = state_;
    next.dragRect.reset();
    setState(next);
}

void OverlayView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QRectF chosen = G::mouseUpChoice(state_.dragRect, state_.hoverWindow, QRectF(QPointF(0, 0), size_));
    finish(chosen);
    dragStart_.reset();
}

void OverlayView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:  // keypad Enter
        finish(QRectF(QPointF(0, 0), size_));
        return;
    case Qt::Key_Escape: report(std::nullopt); return;
    case Qt::Key_C: {
        // With no pointer position there is no pixel to read, so the key does nothing and the
        // overlay stays.
        if (!state_.mouse) return;
        const QString hex = colorHex(*state_.mouse);
        auto mime = std::make_unique<QMimeData>();
        mime->setText(hex);
        const Status copied = platform::clipboard().set(std::move(mime));
        report(std::nullopt);
        Toast::show(copied ? tr("Copied color %1").arg(hex) : tr("Not copied: %1").arg(copied.error()));

        return;
    }
    default: QWidget::keyPressEvent(event);
    }
}

void OverlayView::finish(const QRectF& rect) {
    const double s = painter_.scale();
    const QImage& image = painter_.image();
    // Clipping keeps the copy inside the picture; a rectangle that covers no pixel counts as a
    // cancel.
    const QRect px = G::pixelRect(rect, size_.height(), s) & QRect(QPoint(0, 0), image.size());
    if (px.isEmpty()) {
        report(std::nullopt);
        return;
    }
    report(Selection{frozen_.screen, rect, image.copy(px), s});
}

void OverlayView::report(std::optional<Selection> selection) {
    if (onFinish) onFinish(std::move(selection));
}
