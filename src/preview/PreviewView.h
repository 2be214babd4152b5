#pragma once

#include "preview/TileRules.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QToolButton;
class QVariantAnimation;

// The face of one preview tile: the rounded thumbnail (with a play badge for a movie), a hover
// layer of round buttons that fades in while the pointer is over it, a click that opens the
// capture, a drag that hands it on as a PNG file, and a sideways touchpad swipe that sends it
// away. Every action is a signal for the panel it sits on (its parent).
class PreviewView final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        bool edit = false;  // an image tile's edit button and its click
        bool pin = false;
    };
    PreviewView(QWidget* parent, QSize size, bool isVideo, Actions actions);

    // Asked when a drag starts for the file it hands on; none: no drag, and the release is a click.
    std::function<std::optional<QString>()> onDragStart;

    // The picture, in device pixels, already cropped to fill the tile.
    void setThumbnail(const QImage& thumb);
    const QImage& thumbnail() const { return thumb_; }
    bool isVideo() const { return isVideo_; }
    // The hover layer's opacity (0 hidden … 1 shown).
    double overlayOpacity() const;
    // The round buttons now on the hover layer, left to right, then the close button.
    QList<QToolButton*> buttons() const { return buttons_; }
    double swipe() const { return swipe_.total(); }
    bool dragging() const { return dragging_; }
    // Frames painted so far (for measurements).
    int paintCount() const { return paintCount_; }

signals:
    // The click, or the edit/play button.
    void primaryClicked();
    void copyClicked();
    void saveClicked();
    void pinClicked();
    // The close button or a swipe (animated), or a drag that handed the file on (at once).
    void dismissRequested(bool animated);
    // The pointer came onto the tile or left it.
    void hoverChanged(bool hovering);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void buildOverlay(Actions actions);
    void fadeOverlay(double to);
    void startFileDrag();
    QPixmap dragPicture();

    bool isVideo_;
    QImage thumb_;
    QWidget* overlay_ = nullptr;
    QGraphicsOpacityEffect* overlayEffect_ = nullptr;
    QPointer<QVariantAnimation> fade_;
    QList<QToolButton*> buttons_;
    std::optional<QPointF> mouseDownAt_;
    bool dragging_ = false;
    int paintCount_ = 0;
    bool dragFailed_ = false;  // this press already found no file to drag; do not write again per move
    TileRules::Swipe swipe_;
};
