#include "preview/QuickPreview.h"

#include "annotations/Backdrop.h"
#include "base/Spaces.h"
#include "platform/PosterFrame.h"
#include "preview/Log.h"
#include "preview/PreviewPanel.h"
#include "preview/TileRules.h"
#include "shell/HelperWindow.h"
#include "shell/Screens.h"
#include "shell/WindowShape.h"
#include "store/BackdropPrefs.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtConcurrent>

namespace {

constexpr int kSlideInMs = 280;
constexpr int kReflowMs = 200;

// The picture of a tile: the image scaled once to cover `tile` points at `dpr`, centred and cropped
// to it. Only the part that shows is scaled, with Qt's area-averaging filter, which keeps text
// and thin lines smooth.
QImage coverThumb(const QImage& image, QSize tile, double dpr) {
    if (image.isNull()) return {};
    if (image.depth() % 8) return coverThumb(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), tile, dpr);
    const QSize px = spaces::outward(spaces::toPixels(QRectF(QPointF(), QSizeF(tile)), dpr)).size();
    const double k = std::max(double(px.width()) / image.width(), double(px.height()) / image.height());
    const QSizeF shown(px.width() / k, px.height() / k);
    QRect crop(qRound((image.width() - shown.width()) / 2), qRound((image.height() - shown.height()) / 2),
               qRound(shown.width()), qRound(shown.height()));
    crop = crop.intersected(image.rect());
    // The part is read in place (a copy of a 4K capture costs more than the scaling itself).
    const QImage part(image.constScanLine(crop.y()) + crop.x() * (image.depth() / 8), crop.width(), crop.height(),
                      image.bytesPerLine(), image.format());
    return part.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QuickPreview& QuickPreview::stack() {
    static QuickPreview* s = [] {
        auto* stack = new QuickPreview;  // lives as long as the program
        // Tiles on a display that goes away move to one that stays, with nothing lost.
        QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, stack, [stack](QScreen* removed) {
            QScreen* remaining = nullptr;
            for (QScreen* candidate : QGuiApplication::screens())
                if (candidate != removed && !remaining) remaining = candidate;
            for (PreviewPanel* t : stack->tiles_)
                if (t->screen0() == removed || !t->screen0()) t->screen0_ = remaining;
            // After Qt has finished with the screen (the windows on it are moved first).
            QTimer::singleShot(0, stack, [stack] { stack->reflow(); });
        });
        return stack;
    }();
    return *s;
}

void QuickPreview::show(const QImage& image, double scale) {
    if (image.isNull()) return;
    PreviewContent content;
    content.kind = PreviewContent::Kind::image;
    content.raw = image;
    content.final = BackdropPrefs::automatic().to<Backdrop>().apply(image, scale);
    content.scale = scale;
    QScreen* screen = Screens::underMouse();
    const double dpr = screen ? screen->devicePixelRatio() : 1.0;
    const QImage thumb = coverThumb(content.final, TileRules::thumbSize(content.final.size()), dpr);
    present(new PreviewPanel(content, screen, thumb, callbacks_));
}

void QuickPreview::show(const QString& moviePath) {
    PreviewContent content;
    content.kind = PreviewContent::Kind::video;
    content.movie = moviePath;
    auto* tile = new PreviewPanel(content, Screens::underMouse(), QImage(), callbacks_);
    present(tile);
    // Decoding a frame takes a while; the tile is up meanwhile with its badge and dark face.
    // A watcher owned by the tile, not QFuture::then(tile): Qt 6.4 asserts when the tile is
    // dismissed before the frame arrives.
    auto* poster = new QFutureWatcher<Result<QImage>>(tile);
    QObject::connect(poster, &QFutureWatcherBase::finished, tile, [tile, poster] {
        if (const Result<QImage> frame = poster->result(); frame) tile->setPoster(*frame);
        poster->deleteLater();
    });
    poster->setFuture(QtConcurrent::run([moviePath] { return platform::posterFrame(moviePath, 640); }));
}

void QuickPreview::setDismissDelay(int milliseconds) {
    dismissDelayMs_ = milliseconds;
    for (PreviewPanel* t : tiles_) t->setDismissDelay(milliseconds);
}

void QuickPreview::present(PreviewPanel* tile) {
    // At once, not queued: the loop below waits for the oldest tiles to have left.
    connect(tile, &PreviewPanel::dismissed, this, &QuickPreview::remove, Qt::DirectConnection);
    tile->setDismissDelay(dismissDelayMs_);
    while (tiles_.size() >= TileRules::kMaxTiles) tiles_.first()->dismiss(false);
    tiles_.append(tile);
    const QRect target = slotOf(tile);
    qCDebug(lcPreview, "tile %lld at %dx%d+%d+%d on %s", qint64(tiles_.size()), target.width(), target.height(),
            target.x(), target.y(), tile->screen0() ? qUtf8Printable(tile->screen0()->name()) : "no screen");
    if (WindowShape::canFade()) tile->setWindowOpacity(0.0);
    HelperWindow::show(tile, HelperWindow::Role::Clickable, target.translated(target.width() + TileRules::kMargin, 0));
    tile->animateTo(target, kSlideInMs, 1.0);
    tile->startTimer();
    // Packing the full image uses every core for a moment: after the slide, not during it.
    QPointer<PreviewPanel> weak = tile;
    QTimer::singleShot(kSlideInMs + 40, tile, [weak] {
        if (weak) weak->packImages();
    });
}

void QuickPreview::remove(PreviewPanel* tile) {
    if (tiles_.removeAll(tile)) reflow();
}

QRect QuickPreview::slotOf(const PreviewPanel* tile) const {
    const qsizetype index = tiles_.indexOf(const_cast<PreviewPanel*>(tile));
    QScreen* screen = tile->screen0() ? tile->screen0() : QGuiApplication::primaryScreen();
    if (index < 0 || !screen) return tile->geometry();
    QList<TileRules::Placed> placed;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const PreviewPanel* t : tiles_) placed.append({int(screens.indexOf(t->screen0())), t->size()});
    return TileRules::slot(screen->availableGeometry(), placed, index);
}

void QuickPreview::reflow() {
    for (PreviewPanel* t : tiles_) {
        const QRect target = slotOf(t);
        if (t->pos() != target.topLeft()) t->animateTo(target, kReflowMs, 1.0);
    }
}
