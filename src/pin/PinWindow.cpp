/*
 * Shows each pinned image in its own frameless window that stays on top, and handles moving,
 * resizing, zooming, copying, saving and handing the image to an editor. pin() places the window
 * and adds it to livePins(); dismiss() hides it, takes it off that list and leaves deletion to the
 * event loop. A left press records the pointer, the frame and the grabbed edges; moves are worked
 * out from that record until the release clears it. Wheel and edge changes get their size from
 * PinGeometry and apply it through setFrame().
 */
#include "pin/PinWindow.h"

#include "base/Spaces.h"
#include "pin/PinGeometry.h"
#include "platform/Clipboard.h"
#include "platform/Display.h"
#include "shell/Screens.h"
#include "shell/Toast.h"
#include "store/ImageFiles.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

namespace {
constexpr double kEdgeMargin = 6;  // points from an edge where a press resizes instead of moving

// Holds plain pointers without owning them: dismiss() must remove a pin before its deletion runs,
// or pins() would hand out a dead one.
QList<PinWindow*>& livePins() {
    static QList<PinWindow*> list;
    return list;
}

// Left with top, or right with bottom, gives the falling diagonal; right with top gives the rising
// one. With no edge the open hand shows that a press would move the pin.
Qt::CursorShape cursorFor(int edges) {
    const bool h = edges & (Qt::LeftEdge | Qt::RightEdge), v = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (h && v) {
        const bool falling =
            ((edges & Qt::LeftEdge) && (edges & Qt::TopEdge)) || ((edges & Qt::RightEdge) && (edges & Qt::BottomEdge));
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (h) return Qt::SizeHorCursor;
    if (v) return Qt::SizeVerCursor;
    return Qt::OpenHandCursor;
}
}  // namespace

// A scale that is zero, negative or NaN becomes 1, so naturalSize() has a usable divisor.
PinWindow::PinWindow(const QImage& image, double scale, EditHandler editHandler)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      onEdit(std::move(editHandler)),
      image_(image),
      scale_(scale > 0 ? scale : 1.0) {
    setToolTip(tr(kToolTip));
    // Without tracking, moves arrive only while a button is held, and hovering over an edge would
    // not change the cursor.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    setWindowTitle(tr("Pinned image"));
}

PinWindow* PinWindow::pin(const QImage& image, double scale, std::optional<QRectF> globalPoints,
                          EditHandler editHandler) {
    if (image.isNull()) return nullptr;
    auto* w = new PinWindow(image, scale, std::move(editHandler));
    QRectF frame;
    // A given frame is used as it is, apart from rounding; the width limits apply only once the
    // pin is zoomed or resized.
    if (globalPoints && globalPoints->isValid()) {
        frame = *globalPoints;
    } else {
        // Centred at natural size: 800 × 600 pixels at scale 2 are 400 × 300 points, so on a free
        // area of 1920 × 1080 at the origin the pin starts at (760, 390). An image larger than the
        // screen is not shrunk.
        const QSizeF size = w->naturalSize();
        QScreen* screen = Screens::underMouse();
        const QRectF visible = screen ? QRectF(screen->availableGeometry()) : QRectF(0, 0, size.width(), size.height());
        frame = QRectF(visible.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    w->setFrame(frame);
    livePins().append(w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

const QList<PinWindow*>& PinWindow::pins() { return livePins(); }

QSizeF PinWindow::naturalSize() const {
    return spaces::toPoints(QRectF(QPointF(), QSizeF(image_.size())), scale_).size();
}

// Rounds to whole points and keeps both sides at 1 or more; the width limits are up to the caller.
void PinWindow::setFrame(const QRectF& f) {
    setGeometry(QRect(qRound(f.x()), qRound(f.y()), std::max(1, qRound(f.width())), std::max(1, qRound(f.height()))));
    update();
}

// Each step starts from the rounded geometry: a width of 333 times 1.1 becomes 366, and the next
// step starts from 366, not 366.3.
void PinWindow::zoom(double factor) {
    if (dismissed_) return;
    setFrame(PinGeometry::zoomed(QRectF(geometry()), factor, naturalSize()));
}

void PinWindow::dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    hide();
    livePins().removeAll(this);
    // Deleted from the event loop: this may run inside one of the pin's own event handlers.
    deleteLater();
}

void PinWindow::copyImage() {
    // PNG bytes carry the point size (72 × scale pixels per inch), which a plain image would lose.
    auto mime = std::make_unique<QMimeData>();
    mime->setData("image/png", ImageFiles::pngData(image_, scale_));
    const Status copied = platform::clipboard().set(std::move(mime));
    const QString said = copied ? tr("Copied to clipboard") : tr("Not copied: %1").arg(copied.error());
    // The lambda holds the text and not the pin, so the toast appears even if the pin is gone by
    // then.
    QTimer::singleShot(0, [said] { Toast::show(said); });
}

void PinWindow::saveImage() {
    // A failure is said as the editor says it, rather than passing in silence.
    const QString message = ImageFiles::saveReport(ImageFiles::write(image_, scale_));
    QTimer::singleShot(0, [message] { Toast::show(message); });
}

void PinWindow::edit() {
    if (!onEdit || dismissed_) return;
    const QImage image = image_;
    const double scale = scale_;
    dismiss();
    // The pin may be gone by then: the editor is opened through a copy of the handler.
    QTimer::singleShot(0, [open = onEdit, image, scale] { open(image, scale); });
}

void PinWindow::closeEvent(QCloseEvent* e) {
    // Closed by the window manager (or Alt+F4): the same as closing it by hand.
    e->ignore();
    dismiss();
}

void PinWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The native window exists only once the widget is being shown; in the constructor
    // windowHandle() would still be null.
    if (QWindow* handle = windowHandle()) platform::showOnAllDesktops(handle->winId());
}

void PinWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), Qt::black);
    // The whole image, fitted and centred (the window keeps its proportions, so it fills).
    QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    // Whole-point rounding can leave a thin black margin: 1000 × 333 pixels in a 100 × 33 window
    // are drawn about 99.1 wide, with 0.45 on either side.
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    p.drawImage(target, image_);
    p.setPen(QPen(QColor(255, 255, 255, 64), 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void PinWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    activateWindow();
    // Global coordinates, because the window itself moves under the pointer during a drag and
    // local ones would shift with it.
    pressAt_ = e->globalPosition();
    pressFrame_ = QRectF(geometry());
    pressEdges_ = PinGeometry::edgesAt(e->position(), QSizeF(size()), kEdgeMargin);
    if (!pressEdges_) setCursor(Qt::ClosedHandCursor);
}

void PinWindow::mouseMoveEvent(QMouseEvent* e) {
    if (!pressAt_) {
        setCursor(cursorFor(PinGeometry::edgesAt(e->position(), QSizeF(size()), kEdgeMargin)));
        return;
    }
    // Measured from the press, so rounding does not add up: a press at (500, 300) now at (530,
    // 290) takes a frame from (100, 100) to (130, 90).
    const QPointF delta = e->globalPosition() - *pressAt_;
    if (pressEdges_) setFrame(PinGeometry::resized(pressFrame_, pressEdges_, delta, naturalSize()));
    else move((pressFrame_.topLeft() + delta).toPoint());
}

void PinWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    pressAt_.reset();
    setCursor(cursorFor(PinGeometry::edgesAt(e->position(), QSizeF(size()), kEdgeMargin)));
}

// Qt sends the second press as this event instead of mousePressEvent(), so it starts no drag.
void PinWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) dismiss();
}

void PinWindow::wheelEvent(QWheelEvent* e) {
    const double factor = PinGeometry::wheelFactor(e->pixelDelta(), e->angleDelta());
    if (factor != 1.0) zoom(factor);
    e->accept();
}

void PinWindow::keyPressEvent(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (e->key() == Qt::Key_Escape && !ctrl) return dismiss();
    // Only Ctrl is tested, so Ctrl+Shift+C copies too; keys not handled here go on to QWidget.
    if (ctrl) {
        switch (e->key()) {
        case Qt::Key_C: return copyImage();
        case Qt::Key_W: return dismiss();
        case Qt::Key_S: return saveImage();  // with or without Shift
        default: break;
        }
    }
    QWidget::keyPressEvent(e);
}

void PinWindow::contextMenuEvent(QContextMenuEvent* e) {
    // exec() runs its own event loop, in which the pin can be dismissed and deleted; the guarded
    // pointer then turns null and the actions do nothing.
    QPointer<PinWindow> self = this;
    QMenu menu;
    menu.addAction(tr("Copy"), [self] {
        if (self) self->copyImage();
    });
    menu.addAction(tr("Save"), [self] {
        if (self) self->saveImage();
    });
    if (onEdit)
        menu.addAction(tr("Edit\u2026"), [self] {
            if (self) self->edit();
        });
    menu.addSeparator();
    menu.addAction(tr("Close"), [self] {
        if (self) self->closePin();
    });
    menu.exec(e->globalPos());
}
