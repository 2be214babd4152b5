/*
 * Runs one scrolling capture at a time: it frames a screen region, grabs it repeatedly while its
 * content scrolls, and delivers the stitched picture. start() sets up the keys, the frame and the
 * panel, then begin() starts a chain of timer ticks. Each tick grabs the region, feeds the picture
 * to the stitcher and lets handle() turn the outcome into a status text or the end of the session.
 * The user may scroll by hand or let the ticks send the scrolling. Keys, buttons, a full stitcher,
 * an idle page and failures end in finish(), which acts once and schedules the object's deletion.
 */
#include "scrollsession/ScrollCaptureSession.h"

#include "base/Spaces.h"

#include "shell/CaptureError.h"
#include "shell/HelperWindow.h"
#include "shell/HotKeys.h"
#include "shell/Toast.h"
#include "shell/WindowShape.h"
#include "capture/CaptureController.h"
#include "platform/PointerControl.h"
#include "platform/ScreenGrabber.h"
#include "scroll/Log.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

// Returns a reference, so start() can set the pointer and finish() can clear it through the same
// function. It is null whenever no session is running.
ScrollCaptureSession*& currentSession() {
    static ScrollCaptureSession* s = nullptr;
    return s;
}

constexpr Qt::WindowFlags kFloating = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                                      Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint;
const QColor kOrange(255, 149, 0);

// The dashed accent frame around the region, 3 points outside it. Only the frame is part of the
// window (a mask), so the region stays visible and clickable even without a compositor.
class RegionBorder final : public QWidget {
public:
    RegionBorder() {
        setWindowFlags(kFloating | Qt::WindowTransparentForInput);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // A mask does not follow the window's size, so it is cut anew on each resize. The 3-point
        // ring matches the 3 points by which showBorder() enlarges the area, which leaves the hole
        // exactly over the region.
        setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(3, 3, -3, -3))));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::transparent);
        QPen pen(palette().color(QPalette::Highlight), 3);
        pen.setDashPattern({8.0 / 3, 5.0 / 3});  // 8 on, 5 off, in units of the pen width
        p.setPen(pen);
        // A pen is centred on its path: with a width of 3, an inset of 1.5 puts the whole stroke
        // inside the 3-point ring that the mask leaves visible.
        p.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
};

// The floating control panel: dark, rounded. Where Escape and Return cannot be had as global
// keys, it takes the keyboard focus instead and handles them itself (`keys`); otherwise it never
// takes the focus.
class ControlPanel final : public QWidget {
public:
    explicit ControlPanel(bool keys) : keys_(keys) {
        setWindowFlags(keys ? kFloating & ~Qt::WindowDoesNotAcceptFocus : kFloating);
        setFocusPolicy(keys ? Qt::StrongFocus : Qt::NoFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        setPalette(pal);
    }

    std::function<void(bool save)> onKey;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // Handled keys stop here: Escape passes false (discard), Return and Enter pass true
        // (save). The rest go on to QWidget.
        if (keys_ && onKey && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter))
            return onKey(key != Qt::Key_Escape);
        QWidget::keyPressEvent(event);
    }
    void showEvent(QShowEvent*) override {
        if (keys_) setFocus(Qt::ActiveWindowFocusReason);
    }
    void resizeEvent(QResizeEvent*) override { WindowShape::roundCorners(this, 12); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        p.fillPath(path, QColor(30, 30, 32, 235));
    }

private:
    bool keys_;
};

}  // namespace

ScrollCaptureSession* ScrollCaptureSession::current() { return currentSession(); }

// A call while a session is running, or without a screen, does nothing. The keys come before the
// panel because their registration decides whether the panel must take the keyboard focus.
void ScrollCaptureSession::start(QScreen* screen, const QRectF& rect) {
    if (currentSession() || !screen) return;
    // The rectangle is rounded outwards so that no part of the selection is lost. QRect's second
    // corner is inclusive, hence the - 1: left 10.2 and right 50.5 become columns 10 to 50, a
    // width of 41.
    const QRect integral(QPoint(int(std::floor(rect.left())), int(std::floor(rect.top()))),
                         QPoint(int(std::ceil(rect.right())) - 1, int(std::ceil(rect.bottom())) - 1));
    auto* session = new ScrollCaptureSession(screen, integral);
    currentSession() = session;
    session->registerKeys();
    session->showBorder();
    session->showPanel();
    session->begin();
}

// The stitched height is capped at 30000 pixel rows. The 24 points at the right edge that matching
// ignores are converted to pixels: 48 columns at a scale of 2.
ScrollCaptureSession::ScrollCaptureSession(QScreen* screen, const QRect& rect)
    : screen_(screen),
      rect_(rect),
      scale_(screen->devicePixelRatio()),
      stitcher_(30000, int(screen->devicePixelRatio() * 24)) {}

ScrollCaptureSession::~ScrollCaptureSession() {
    delete border_;
    delete panel_;
}

QRect ScrollCaptureSession::areaInGlobal() const {
    // Points with a bottom-left origin on the screen → Qt's global top-left coordinates.
    return spaces::globalFromView(rect_, screen_ ? screen_->geometry() : QRect());
}

void ScrollCaptureSession::showBorder() {
    border_ = new RegionBorder();
    HelperWindow::show(border_, HelperWindow::Role::Passive, areaInGlobal().adjusted(-3, -3, 3, 3));
}

// Tries below the area, then above, then inside its bottom edge. With a visible height of 1080
// from 0 and a panel 40 high, an area from 100 to 500 gives y = 512. An area filling the screen
// gives 1092, then -52, and finally 1028. Horizontally the panel is centred on the area and kept 8
// points from the screen's sides.
QPoint ScrollCaptureSession::panelPosition(const QRect& area, const QRect& visible, const QSize& size) {
    int y = area.y() + area.height() + 12;                                                          // below
    if (y + size.height() > visible.y() + visible.height() - 4) y = area.y() - 12 - size.height();  // above
    if (y < visible.y() + 4) y = area.y() + area.height() - 12 - size.height();                     // inside
    int x = area.x() + area.width() / 2 - size.width() / 2;
    x = std::max(x, visible.x() + 8);
    x = std::min(x, visible.x() + visible.width() - size.width() - 8);
    return QPoint(x, y);
}

void ScrollCaptureSession::showPanel() {
    auto* panel = new ControlPanel(!globalKeys_);
    panel->onKey = [this](bool save) { finish(save); };
    auto* row = new QHBoxLayout(panel);
    row->setSpacing(8);
    row->setContentsMargins(12, 8, 8, 8);

    auto* icon = new QLabel(panel);
    const QIcon themed = QIcon::fromTheme("go-down");
    if (!themed.isNull()) icon->setPixmap(themed.pixmap(18, 18));
    statusText_ = tr("Scroll down slowly…");
    status_ = new QLabel(statusText_, panel);
    QFont f = status_->font();
    // 12 pixels like the rest of the panel's text, whatever the desktop's font size; a long
    // message is cut at its tail (setStatus) rather than off the label's edge.
    f.setPixelSize(12);
    f.setWeight(QFont::Medium);
    status_->setFont(f);
    status_->setFixedWidth(250);
    autoButton_ = new QPushButton(tr("Auto-scroll"), panel);
    autoButton_->setToolTip(tr("Scroll automatically until the end of the page"));
    auto* cancel = new QPushButton(tr("Cancel"), panel);
    auto* done = new QPushButton(tr("Done"), panel);
    // Without focus on the buttons, Return and Escape reach the panel's own key handler instead of
    // a button.
    for (QPushButton* b : {autoButton_, cancel, done}) b->setFocusPolicy(Qt::NoFocus);
    connect(autoButton_, &QPushButton::clicked, this, &ScrollCaptureSession::toggleAuto);
    connect(cancel, &QPushButton::clicked, this, &ScrollCaptureSession::cancelClicked);
    connect(done, &QPushButton::clicked, this, &ScrollCaptureSession::doneClicked);
    for (QWidget* w : std::initializer_list<QWidget*>{icon, status_, autoButton_, cancel, done}) row->addWidget(w);

    // The layout must settle first, since panelPosition() works from the final size.
    panel->adjustSize();
    const QRect visible = screen_ ? screen_->availableGeometry() : QRect();
    panel_ = panel;
    HelperWindow::show(panel, globalKeys_ ? HelperWindow::Role::Clickable : HelperWindow::Role::Keyboard,
                       QRect(panelPosition(areaInGlobal(), visible, panel->size()), panel->size()));
}

void ScrollCaptureSession::registerKeys() {
    if (HelperWindow::keysThroughFocus()) return;  // the panel's own keyboard focus serves both
    // The callbacks look the session up when the key is pressed instead of holding a pointer to
    // it, so a late key press finds null and does nothing.
    const bool cancel = HotKeys::registerKey(100, 53, 0, [] {
        if (ScrollCaptureSession* s = current()) s->finish(false);
    });
    const bool done = HotKeys::registerKey(101, 36, 0, [] {
        if (ScrollCaptureSession* s = current()) s->finish(true);
    });
    // Both keys or neither: if just one could be had, it is given back and the panel handles both.
    globalKeys_ = cancel && done;
    if (!globalKeys_) {  // the panel's own keyboard focus serves both
        HotKeys::unregisterKey(100);
        HotKeys::unregisterKey(101);
    }
}

void ScrollCaptureSession::begin() {
    if (Status s = platform::screenGrabber().prepare(); !s) {
        fail(s.error());
        return;
    }
    // The first grab waits for the event loop, so start() returns before any picture is taken.
    QTimer::singleShot(0, this, &ScrollCaptureSession::tick);
}

void ScrollCaptureSession::tick() {
    // A timer may still fire between finish() and the deferred deletion.
    if (!running_) return;
    if (!screen_) {
        finish(false);
        return;
    }
    platform::ScreenGrabber& grabber = platform::screenGrabber();
    const QRect native = grabber.nativeGeometry(screen_);
    // Whole device pixels, truncated as the stitcher's frames have always been.
    const QRectF px = spaces::toPixels(spaces::flipY(QRectF(rect_), screen_->geometry().height()), scale_);
    const QRect source(native.x() + int(px.x()), native.y() + int(px.y()), int(px.width()), int(px.height()));
    // Our border and panel are left out of the grab, so they never reach the stitched image.
    Result<QImage> frame = grabber.grab(source);
    if (!frame) qCDebug(lcScroll, "grab %d failed: %s", failedGrabs_ + 1, qUtf8Printable(frame.error()));
    if (frame) {
        // Any success resets the count, so only consecutive failures end the session.
        failedGrabs_ = 0;
        handle(stitcher_.add(*frame));
    } else if (++failedGrabs_ >= kMaxFailedGrabs) {
        // One failed frame is skipped; a grab that keeps failing will not recover by retrying.
        fail(frame.error());
        return;
    }
    // handle() may have finished the session; going on would scroll the page once more and arm
    // another timer.
    if (!running_) return;
    if (autoScroll_)
        if (Status s = platform::PointerControl::scrollDown(std::max(rect_.height() * 0.35, 40.0)); !s) {
            toggleAuto();  // back to scrolling by hand, with the reason
            setStatus(s.error(), true);
        }
    QTimer::singleShot(autoScroll_ ? 220 : 110, this, &ScrollCaptureSession::tick);
}

QString ScrollCaptureSession::sizeText(int pixels, double scale) {
    // At a scale of 2, 3000 stitched rows read as 1500 pt; below 2 the rows are shown undivided.
    const int divisor = int(scale) >= 2 ? int(scale) : 1;
    return tr("%1 pt tall").arg(pixels / divisor);
}

void ScrollCaptureSession::showStatus(const QString& text) {
    // The full text is kept here and in the tooltip, because the label may hold a shortened one.
    statusText_ = text;
    status_->setText(status_->fontMetrics().elidedText(text, Qt::ElideRight, status_->width()));
    status_->setToolTip(text);
}

void ScrollCaptureSession::setStatus(const QString& text, bool warning) {
    showStatus(text);
    QPalette pal = status_->palette();
    pal.setColor(QPalette::WindowText, warning ? kOrange : Qt::white);
    status_->setPalette(pal);
}

QString ScrollCaptureSession::statusText() const { return statusText_; }

void ScrollCaptureSession::handle(const ScrollStitcher::Status& status) {
    const QString size = sizeText(stitcher_.height(), scale_);
    using Kind = ScrollStitcher::Status::Kind;
    // Indexed by the enum's value, so the order must follow ScrollStitcher::Status::Kind.
    static const char* const kKinds[] = {"first frame", "unchanged", "too fast", "full", "added"};
    qCDebug(lcScroll, "frame %s (%d rows), %d pixels stitched", kKinds[int(status.kind)], status.rows,
            stitcher_.height());
    switch (status.kind) {
    case Kind::added:
        idleTicks_ = 0;
        setStatus(tr("Capturing…  %1").arg(size), false);
        break;
    case Kind::firstFrame: showStatus(tr("Scroll down slowly…  (%1)").arg(size)); break;
    case Kind::unchanged:
        // Counts only during auto-scroll and starts again with each added frame: the sixth
        // unchanged one ends the capture and saves it.
        if (autoScroll_ && ++idleTicks_ > 5) finish(true);  // the page has reached its end
        break;
    case Kind::tooFast: setStatus(tr("Scrolled too fast — scroll back up a little"), true); break;
    case Kind::full:
        setStatus(tr("Maximum length reached"), false);
        finish(true);
        break;
    }
}

void ScrollCaptureSession::toggleAuto() {
    if (autoScroll_) {
        autoScroll_ = false;
        autoButton_->setText(tr("Auto-scroll"));
        idleTicks_ = 0;
        return;
    }
    if (Status s = platform::PointerControl::available(); !s) {
        setStatus(s.error(), true);
        return;
    }
    // The pointer goes to the middle of the region so that the scrolling lands on the content
    // being captured.
    QCursor::setPos(screen_, areaInGlobal().center());
    autoScroll_ = true;
    autoButton_->setText(tr("Stop Auto-scroll"));
    idleTicks_ = 0;
}

void ScrollCaptureSession::fail(const QString& error) {
    // What was stitched before the failure is kept; the alert comes once the panel is gone.
    finish(stitcher_.started());
    showCaptureError(error);
}

void ScrollCaptureSession::finish(bool save) {
    if (!running_) return;
    // Cleared first, so a repeated call returns at once and the key, the buttons and the ticks
    // cannot deliver twice.
    running_ = false;
    qCDebug(lcScroll, "finished, %s", save ? "delivering what was stitched" : "nothing kept");
    HotKeys::unregisterKey(100);
    HotKeys::unregisterKey(101);
    if (border_) border_->hide();
    if (panel_) panel_->hide();
    if (currentSession() == this) currentSession() = nullptr;
    if (save) {
        // result() returns the first frame when no movement was accepted, so Done without
        // scrolling still delivers a picture. The toast appears if no frame was stored or no image
        // could be built.
        if (std::optional<QImage> image = stitcher_.result()) CaptureController::deliver(*image, scale_);
        else Toast::show(tr("Nothing captured"));
    }
    // Deferred because finish() may be running inside a click or key handler of the panel, which
    // the destructor deletes.
    deleteLater();
}
