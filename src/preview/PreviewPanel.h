#pragma once

#include "base/Result.h"
#include "preview/PreviewContent.h"
#include "preview/TileCallbacks.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <optional>

class HeldImage;
class PreviewView;
class QPropertyAnimation;

// One floating tile: a borderless panel above other windows that never takes the keyboard focus
// (showing or clicking it leaves the focus where it was) and stays on the screen it came up on.
// It ends through exactly one dismissal (timer, swipe, close button, an action that finishes
// with it, a completed drag, or being the oldest of six), which it signals.
class PreviewPanel final : public QWidget {
    Q_OBJECT

public:
    // `thumb` is the picture already cropped to fill the tile, in device pixels (none for a
    // movie until its poster frame arrives). The tile offers edit and pin as `callbacks` allow.
    PreviewPanel(const PreviewContent& content, QScreen* screen, const QImage& thumb, TileCallbacks callbacks);
    ~PreviewPanel() override;

    bool isVideo() const { return isVideo_; }
    QString moviePath() const { return movie_; }
    double scale() const { return scale_; }
    // The capture as captured, and as copied, saved, dragged and pinned (with the automatic
    // background when that is on).
    QImage rawImage() const;
    QImage finalImage() const;
    QScreen* screen0() const { return screen0_; }
    PreviewView* view() const { return view_; }
    bool closing() const { return closing_; }
    bool hovering() const { return hovering_; }
    bool timerRunning() const { return timer_.isActive(); }
    std::optional<QString> tempFile() const { return tempFile_; }
    // Whether the full-size images are packed away (always true for a movie).
    bool imagesPacked() const;

    // A fresh countdown to dismissal.
    void startTimer();
    // The countdown's length (the stack's delay, 8 s) for countdowns started afterwards.
    void setDismissDelay(int milliseconds) { dismissDelayMs_ = milliseconds; }
    // The pointer is on the tile (countdown stopped) or has left it (a fresh countdown).
    void setHovering(bool hovering);
    // The first call sends the tile away (sliding out to the right, or at once); later calls do
    // nothing.
    void dismiss(bool animated);

    // The click and the edit/play button: the editor on the capture without background, or the
    // movie in its player; then the tile goes (a movie's stays, as in save(), where nothing plays it).
    void primary();
    void copy();
    // An image into the screenshots folder ("Saved …" or "Save failed"); a movie shown in the
    // file manager. The tile goes in both cases, except that a movie's tile stays (and a toast
    // says why) where the desktop has nothing to play or show it with.
    void save();
    void pin();
    // The file a drag hands on: the movie itself, or a PNG of the capture written once into our
    // private folder; none when it cannot be written.
    std::optional<QString> dragFile();
    // Where drag-out files go (private to the user).
    static QString dragFolder();

    void setPoster(const QImage& poster);
    // Slides to `target` (global points) over `ms`, fading to `opacity`.
    void animateTo(const QRect& target, int ms, double opacity);

signals:
    // The one dismissal has begun: the tile is leaving (and deleted once out of sight).
    void dismissed(PreviewPanel* tile);

private:
    bool isVideo_;
    QString movie_;
    double scale_;
    HeldImage* raw_ = nullptr;
    HeldImage* final_ = nullptr;  // same object as raw_ without a background
    QPointer<QScreen> screen0_;
    TileCallbacks callbacks_;
    QTimer timer_;
    int dismissDelayMs_ = 8000;
    bool hovering_ = false;
    bool closing_ = false;
    std::optional<QString> tempFile_;
    PreviewView* view_ = nullptr;
    QPointer<QPropertyAnimation> move_, fade_;
    friend class QuickPreview;
    void packImages();
    // The desktop's answer to playing or showing the movie.
    void desktopAnswered(const Status& opened);
    bool opening_ = false;  // asked the desktop, no answer yet: another click would ask twice
};
