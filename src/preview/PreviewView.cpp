#include "preview/PreviewView.h"

#include "preview/TileIcons.h"

#include <QCoreApplication>
#include <QDrag>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QUrl>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {

// Equals the radius the panel gives WindowShape::roundCorners(); change both together.
constexpr double kRadius = 12;
constexpr int kFadeMs = 150;

// A round dark button with a white glyph.
class Pill final : public QToolButton {
public:
    Pill(QWidget* parent, TileIcons::Glyph glyph, const QString& tip, int side) : QToolButton(parent), glyph_(glyph) {
        setToolTip(tip);
        // The button shows only a glyph, so the tip also serves as its name for screen readers.
        setAccessibleName(tip);
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Darkest while pressed, lighter under the pointer, lightest at rest. isDown() is asked
        // first because a pressed button is usually under the mouse too.
        p.setBrush(QColor(0, 0, 0, isDown() ? 190 : underMouse() ? 165 : 140));
        p.drawEllipse(QRectF(rect()));
        // The 30-point buttons of the row get a 15-point glyph, the 22-point close button one of
        // 12.
        const int glyph = width() >= 30 ? 15 : 12;
        const QIcon icon = TileIcons::icon(glyph_, glyph, devicePixelRatioF());
        icon.paint(&p, QRect((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph));
    }

private:
    TileIcons::Glyph glyph_;
};

// The hover layer: a shade over the picture that the buttons sit on.
class Shade final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        // Alpha 89 of 255 is a shade of about 35 %.
        p.fillPath(shape, QColor(0, 0, 0, 89));
    }
};

}  // namespace

PreviewView::PreviewView(QWidget* parent, QSize size, bool isVideo, Actions actions)
    : QWidget(parent), isVideo_(isVideo) {
    resize(size);
    setMouseTracking(true);
    buildOverlay(actions);
}

void PreviewView::setThumbnail(const QImage& thumb) {
    thumb_ = thumb;
    update();
}

double PreviewView::overlayOpacity() const { return overlayEffect_->opacity(); }

void PreviewView::buildOverlay(Actions actions) {
    using TileIcons::Glyph;
    overlay_ = new Shade(this);
    overlay_->setGeometry(rect());
    overlayEffect_ = new QGraphicsOpacityEffect(overlay_);
    overlayEffect_->setOpacity(0);
    overlay_->setGraphicsEffect(overlayEffect_);

    auto* row = new QHBoxLayout(overlay_);
    row->setSpacing(8);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    auto add = [&](Glyph g, const QString& tip, void (PreviewView::*clicked)()) {
        auto* b = new Pill(overlay_, g, tip, 30);
        connect(b, &QToolButton::clicked, this, clicked);
        row->addWidget(b, 0, Qt::AlignVCenter);
        buttons_.append(b);
    };
    if (isVideo_) {
        add(Glyph::play, tr("Play"), &PreviewView::primaryClicked);
        add(Glyph::copy, tr("Copy file"), &PreviewView::copyClicked);
        add(Glyph::folder, tr("Show in File Manager"), &PreviewView::saveClicked);
    } else {
        if (actions.edit) add(Glyph::edit, tr("Edit / annotate"), &PreviewView::primaryClicked);
        add(Glyph::copy, tr("Copy"), &PreviewView::copyClicked);
        add(Glyph::save, tr("Save to Pictures/Orvindel"), &PreviewView::saveClicked);
        if (actions.pin) add(Glyph::pin, tr("Pin on screen"), &PreviewView::pinClicked);
    }
    row->addStretch();

    auto* close = new Pill(overlay_, Glyph::close, tr("Dismiss"), 22);
    close->move(6, 6);
    connect(close, &QToolButton::clicked, this, [this] { emit dismissRequested(true); });
    buttons_.append(close);
}

void PreviewView::resizeEvent(QResizeEvent*) { overlay_->setGeometry(rect()); }

void PreviewView::paintEvent(QPaintEvent*) {
    ++paintCount_;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    // The dark face of a movie whose poster frame has not arrived.
    if (thumb_.isNull()) {
        p.fillPath(shape, QColor(30, 30, 30));
    } else {
        // The picture as the fill of the rounded shape: cheaper than clipping to it. The thumbnail
        // is already at the tile's device size, so it only needs bringing to points.
        QBrush picture(thumb_);
        // A thumbnail 400 pixels wide on a tile of 200 points gives 0.5; at a device ratio of 2
        // that is one image pixel per screen pixel.
        const double sx = double(width()) / thumb_.width(), sy = double(height()) / thumb_.height();
        picture.setTransform(QTransform::fromScale(sx, sy));
        p.fillPath(shape, picture);
    }
    if (isVideo_) {
        const QIcon badge = TileIcons::icon(TileIcons::Glyph::playBadge, 36, devicePixelRatioF());
        badge.paint(&p, QRect((width() - 36) / 2, (height() - 36) / 2, 36, 36));
    }
    p.setPen(QPen(QColor(255, 255, 255, 217), 2));
    p.setBrush(Qt::NoBrush);
    // A pen of width 2 reaches 1 to each side of its path. Inset by 1 with radius 11, the line
    // ends exactly at the tile's edge with radius 12.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
}

void PreviewView::fadeOverlay(double to) {
    if (fade_) fade_->stop();
    auto* a = new QVariantAnimation(this);
    a->setDuration(kFadeMs);
    // Starts at the present opacity, so a pointer that leaves half-way through the fade-in causes
    // no jump.
    a->setStartValue(overlayEffect_->opacity());
    a->setEndValue(to);
    connect(a, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { overlayEffect_->setOpacity(v.toDouble()); });
    fade_ = a;
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

void PreviewView::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    emit hoverChanged(true);
    fadeOverlay(1);
}

void PreviewView::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    emit hoverChanged(false);
    fadeOverlay(0);
}

void PreviewView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    mouseDownAt_ = e->position();
    dragging_ = false;
    // Each press may try the drag file again.
    dragFailed_ = false;
}

void PreviewView::mouseMoveEvent(QMouseEvent* e) {
    // buttons() and not button(): a move event reports no single button.
    if (dragging_ || dragFailed_ || !mouseDownAt_ || !(e->buttons() & Qt::LeftButton)) return;
    if (TileRules::startsDrag(*mouseDownAt_, e->position())) startFileDrag();
}

void PreviewView::startFileDrag() {
    const std::optional<QString> file = onDragStart ? onDragStart() : std::nullopt;
    if (!file) {
        // Nothing to hand on: no drag, and the release counts as a click.
        dragFailed_ = true;
        return;
    }
    dragging_ = true;
    QPointer<PreviewView> self = this;
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(*file)});
    // The receiving program may fetch the data after the drop, when the tile is long gone: the
    // drag belongs to the application, and the platform lets go of it when it is done.
    auto* drag = new QDrag(QCoreApplication::instance());
    drag->setMimeData(mime);
    drag->setPixmap(dragPicture());
    drag->setHotSpot(mouseDownAt_->toPoint());
    const Qt::DropAction result = drag->exec(Qt::CopyAction, Qt::CopyAction);
    // A drop onto one of our own windows is no hand-over: the tile stays.
    const bool handedOn = result != Qt::IgnoreAction && drag->target() == nullptr;
    if (!self) return;
    dragging_ = false;
    mouseDownAt_.reset();
    if (handedOn) emit dismissRequested(false);
}

QPixmap PreviewView::dragPicture() {
    // The tile's own face without its children: the hover layer and its buttons stay behind.
    QPixmap picture(size() * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    return picture;
}

void PreviewView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const bool click = mouseDownAt_ && !dragging_;
    mouseDownAt_.reset();
    if (click) emit primaryClicked();
}

void PreviewView::wheelEvent(QWheelEvent* e) {
    // Only a touchpad's precise deltas count; the notches of a mouse wheel do nothing here.
    if (e->pixelDelta().isNull()) return e->ignore();
    if (e->phase() == Qt::ScrollBegin) swipe_.begin();
    if (swipe_.add(e->pixelDelta().x())) emit dismissRequested(true);
    e->accept();
}
