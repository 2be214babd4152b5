/*
 * Runs one preview tile from construction to deletion. The view turns mouse input into signals,
 * which land in the action methods here; these hand the capture or movie to the callbacks, the
 * clipboard, a file or the desktop, and those that finish with the tile end in dismiss(). Captures
 * sit in HeldImage objects that can be packed to PNG, so reading pixels back may mean decoding.
 * Two flags guard the flow: closing_ is set once and never cleared, while opening_ spans a request
 * to the desktop. The constructor does not start the countdown; startTimer() must be called for
 * that.
 */
#include "preview/PreviewPanel.h"

#include "base/Spaces.h"
#include "platform/Clipboard.h"
#include "preview/HeldImage.h"
#include "preview/Log.h"
#include "preview/PreviewView.h"
#include "preview/TileRules.h"
#include "platform/Desktop.h"
#include "shell/Toast.h"
#include "shell/WindowShape.h"
#include "store/Folders.h"
#include "store/ImageFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QScreen>
#include <QUrl>

PreviewPanel::PreviewPanel(const PreviewContent& content, QScreen* screen, const QImage& thumb,
                           TileCallbacks callbacks)
    // Bypassing the window manager keeps the tile out of the focus chain and the task bar, on
    // every desktop, and lets it slide without the manager placing it.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint),
      isVideo_(content.isVideo()),
      movie_(content.movie),
      scale_(content.scale > 0 ? content.scale : 1.0),
      screen0_(screen),
      callbacks_(std::move(callbacks)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt shows tooltips only in the active window, which a tile never becomes.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // The view paints a rounded shape, so the window's corners have to let the screen show
    // through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(tr("Orvindel preview"));
    if (!isVideo_) {
        raw_ = new HeldImage(content.raw, scale_, this);
        // Images that share one pixel buffer share one HeldImage, so they are held and encoded
        // once. Equal pixels in separate buffers still get two.
        final_ = content.final.isNull() || content.final.constBits() == content.raw.constBits()
                     ? raw_
                     : new HeldImage(content.final, scale_, this);
    }
    const QSize size = isVideo_ ? TileRules::videoSize() : TileRules::thumbSize(content.final.size());
    resize(size);
    PreviewView::Actions actions;
    actions.edit = bool(callbacks_.onEdit);
    actions.pin = bool(callbacks_.onPin);
    view_ = new PreviewView(this, size, isVideo_, actions);
    view_->setThumbnail(thumb);
    connect(view_, &PreviewView::primaryClicked, this, &PreviewPanel::primary);
    connect(view_, &PreviewView::copyClicked, this, &PreviewPanel::copy);
    connect(view_, &PreviewView::saveClicked, this, &PreviewPanel::save);
    connect(view_, &PreviewView::pinClicked, this, &PreviewPanel::pin);
    connect(view_, &PreviewView::dismissRequested, this, &PreviewPanel::dismiss);
    connect(view_, &PreviewView::hoverChanged, this, &PreviewPanel::setHovering);
    QPointer<PreviewPanel> self = this;
    view_->onDragStart = [self]() -> std::optional<QString> { return self ? self->dragFile() : std::nullopt; };
    // The same radius as the view's kRadius; the two have to change together.
    WindowShape::roundCorners(this, 12);

    // Single-shot, so a timeout during a drag has to start the countdown again itself, or the tile
    // would stay for good if the drag came to nothing.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);  // "8 seconds" means eight, not 5 % either way
    connect(&timer_, &QTimer::timeout, this, [self] {
        if (!self) return;
        // Never in the middle of a drag: the drag's own end decides then.
        if (self->view_->dragging()) return self->startTimer();
        self->dismiss(true);
    });
}

// The held images go as children of the tile, and each waits for an encode still running, so
// deletion can take that long.
PreviewPanel::~PreviewPanel() = default;

// Once packed, each call decodes the PNG again on the calling thread, so keep the result instead
// of asking twice. A movie gives a null image.
QImage PreviewPanel::rawImage() const { return raw_ ? raw_->image() : QImage(); }
QImage PreviewPanel::finalImage() const { return final_ ? final_->image() : QImage(); }

bool PreviewPanel::imagesPacked() const { return isVideo_ || (raw_->packed() && final_->packed()); }

void PreviewPanel::packImages() {
    if (raw_) raw_->pack();
    if (final_ && final_ != raw_) final_->pack();
}

// Starting a running timer begins the full delay anew. A changed delay takes effect here, not in a
// countdown under way.
void PreviewPanel::startTimer() { timer_.start(dismissDelayMs_); }

void PreviewPanel::setHovering(bool hovering) {
    // A leaving tile slides out from under the pointer, and that must not start the countdown
    // again. A repeated report must not prolong it either.
    if (closing_ || hovering == hovering_) return;
    hovering_ = hovering;
    if (hovering) timer_.stop();
    else startTimer();
}

void PreviewPanel::animateTo(const QRect& target, int ms, double opacity) {
    // Stopping also deletes the old animation. With no start value set, the new one begins at the
    // current position, so a tile redirected halfway does not jump.
    if (move_) move_->stop();
    if (fade_) fade_->stop();
    auto* m = new QPropertyAnimation(this, "pos", this);
    m->setDuration(ms);
    m->setEasingCurve(QEasingCurve::OutCubic);
    m->setEndValue(target.topLeft());
    move_ = m;
    m->start(QAbstractAnimation::DeleteWhenStopped);
    if (WindowShape::canFade() && windowOpacity() != opacity) {
        auto* f = new QPropertyAnimation(this, "windowOpacity", this);
        f->setDuration(ms);
        f->setEndValue(opacity);
        fade_ = f;
        f->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void PreviewPanel::dismiss(bool animated) {
    if (closing_) return;
    // Set before the signal, so that a receiver calling dismiss() again returns at once. The tile
    // is still alive while receivers run.
    closing_ = true;
    timer_.stop();
    emit dismissed(this);
    if (!animated) {
        hide();
        // Deferred, because the call may come from a signal of the view, which is a child of this
        // tile.
        deleteLater();
        return;
    }
    const QRect out = geometry().translated(width() + TileRules::kMargin, 0);
    animateTo(out, 220, 0.0);
    QPointer<PreviewPanel> self = this;
    // Stopping the slide early does not emit finished, so an animateTo() after this point would
    // keep the tile from being deleted.
    connect(move_, &QAbstractAnimation::finished, this, [self] {
        if (!self) return;
        self->hide();
        self->deleteLater();
    });
}

void PreviewPanel::primary() {
    if (closing_ || opening_) return;
    if (isVideo_) {
        opening_ = true;
        QPointer<PreviewPanel> self = this;
        // The answer may come after the tile is gone, hence the guarded pointer.
        platform::openFile(movie_, [self](const Status& opened) {
            if (self) self->desktopAnswered(opened);
        });
        return;
    }
    if (!callbacks_.onEdit) return;
    // The editor gets the capture without the automatic background, unlike copy, save, pin and
    // drag, which use the final image.
    callbacks_.onEdit(rawImage(), scale_);
    dismiss(true);
}

void PreviewPanel::desktopAnswered(const Status& opened) {
    // Cleared first, so that a tile that stays can be clicked again.
    opening_ = false;
    // The tile is the only way left to the movie when nothing could open it.
    if (Toast::showFailure(opened)) dismiss(true);
}

// Leaves the tile and its countdown as they are, so copying can be followed by another action.
void PreviewPanel::copy() {
    auto* mime = new QMimeData;
    if (isVideo_) {
        mime->setUrls({QUrl::fromLocalFile(movie_)});
    } else {
        // PNG bytes carry the point size (72 × scale pixels per inch), which a plain image would lose.
        mime->setData("image/png", final_->png());
    }
    const Status copied = platform::clipboard().set(std::unique_ptr<QMimeData>(mime));
    Toast::show(copied ? tr("Copied to clipboard") : tr("Not copied: %1").arg(copied.error()));
}

void PreviewPanel::save() {
    if (closing_ || opening_) return;
    if (isVideo_) {
        opening_ = true;
        QPointer<PreviewPanel> self = this;
        platform::revealInFileManager(movie_, [self](const Status& opened) {
            if (self) self->desktopAnswered(opened);
        });
        return;
    }
    Toast::show(ImageFiles::saveReport(ImageFiles::write(finalImage(), scale_)));
    dismiss(true);
}

void PreviewPanel::pin() {
    if (isVideo_ || closing_ || !callbacks_.onPin) return;
    callbacks_.onPin(finalImage(), scale_, std::nullopt);
    dismiss(true);
}

QString PreviewPanel::dragFolder() { return Folders::privateTemp() + "/previews"; }

std::optional<QString> PreviewPanel::dragFile() {
    if (isVideo_) return movie_;
    // The file is written on the first drag and offered again later; if it has been removed
    // meanwhile, a new one is written.
    if (tempFile_ && QFileInfo::exists(*tempFile_)) return tempFile_;
    const QString folder = dragFolder();
    QDir().mkpath(folder);
    // A unique name: two tiles made in the same second must not offer each other's picture.
    Result<QString> path = ImageFiles::writeNew(folder, "Orvindel " + Folders::timestamp() + ".png", final_->png());
    if (!path) {
        qCWarning(lcPreview, "the dragged image could not be written: %s", qUtf8Printable(path.error()));
        // Without a file the view starts no drag and treats the release as a click, which leads to
        // primary().
        return std::nullopt;
    }
    tempFile_ = *path;
    return tempFile_;
}

void PreviewPanel::setPoster(const QImage& poster) {
    if (!view_ || poster.isNull()) return;
    // The tile's size in device pixels, which the view expects of a thumbnail.
    const QSize px = spaces::outward(spaces::toPixels(QRectF(QPointF(), QSizeF(size())), devicePixelRatioF())).size();
    // Scaled to cover the tile, then cropped around the centre: a 1920 × 1080 poster for 400 × 300
    // pixels becomes 533 × 300, and the crop starts at x = 66.
    const QImage scaled = poster.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    view_->setThumbnail(scaled.copy(
        QRect((scaled.width() - px.width()) / 2, (scaled.height() - px.height()) / 2, px.width(), px.height())));
}
