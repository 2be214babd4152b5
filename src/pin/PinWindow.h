#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

// An image that floats above ordinary windows on every desktop: moved by dragging, zoomed by the
// wheel, resized by its edges (proportions kept), closed by a double-click or Escape, with copy,
// save and edit in its context menu and keys. Pins keep themselves alive in pins() until they
// are dismissed; any number can be on screen.
class PinWindow final : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(PinWindow)

public:
    using EditHandler = std::function<void(const QImage& image, double scale)>;
    // Shows `image` (device pixels, `scale` pixels per point) in front and gives it the keyboard.
    // `globalPoints` is where it goes in global Qt coordinates (points); without it, it is centred
    // on the available area of the screen under the pointer at its natural point size.
    // `editHandler` becomes the pin's onEdit.
    static PinWindow* pin(const QImage& image, double scale, std::optional<QRectF> globalPoints = std::nullopt,
                          EditHandler editHandler = {});
    static const QList<PinWindow*>& pins();

    // Opens an editor on the pinned pixels; given by whoever makes the pin, and "Edit…" is hidden
    // while it is unset.
    const EditHandler onEdit;

    const QImage& image() const { return image_; }
    double scale() const { return scale_; }

    // Resizes about the centre, within 60 points and four times the natural width.
    void zoom(double factor);
    // Hides the pin and forgets it; it is deleted from the event loop.
    void dismiss();

    void copyImage();
    void saveImage();
    void edit();
    void closePin() { dismiss(); }

    static constexpr const char* kToolTip = QT_TR_NOOP(
        "Drag to move \u00b7 Scroll to zoom \u00b7 Double-click or Esc to close \u00b7 Right-click for options");

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    PinWindow(const QImage& image, double scale, EditHandler editHandler);
    QSizeF naturalSize() const;
    void setFrame(const QRectF& frame);

    QImage image_;
    double scale_;
    bool dismissed_ = false;
    // The press that moves or resizes the pin: where it started (global points), the frame then,
    // and the edges it holds (none for a move).
    std::optional<QPointF> pressAt_;
    QRectF pressFrame_;
    int pressEdges_ = 0;
};
