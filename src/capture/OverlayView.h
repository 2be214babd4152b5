#pragma once

#include "capture/FrozenScreen.h"
#include "capture/OverlayPainter.h"
#include "capture/Selection.h"

#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

// Covers one frozen display and receives all input there. Its geometry is kept in view points
// (origin at the display's bottom-left corner, y upwards); Qt's top-left widget positions are
// turned into view points as each event arrives (OverlayGeometry::viewFromWidget), and back only
// for drawing.
class OverlayView final : public QWidget {
    Q_OBJECT
public:
    // `windowRects`: other applications' windows in this view's points, front-most first.
    OverlayView(QSizeF size, FrozenScreen frozen, QList<QRectF> windowRects, CapturePurpose purpose,
                QWidget* parent = nullptr);

    // Reports the selection, or nothing for a cancel. Set by the controller.
    std::function<void(std::optional<Selection>)> onFinish;

    // Recomputes the hovered window from `mouse` and redraws what changed.
    void updateHover();
    // Sets the pointer position (view points), or none when it is on another display.
    void setMouse(std::optional<QPointF> mouse);
    // Makes this display's overlay the one that receives keys.
    void takeKeyboard();

    const OverlayState& state() const { return state_; }
    QSizeF viewSize() const { return size_; }
    const FrozenScreen& frozen() const { return frozen_; }
    // Number of paint events so far (for benchmarks and tests).
    int paintCount() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPointF clampedViewPoint(QPointF widgetPos) const;
    // Repaints only the part that differs from the state last painted.
    void setState(const OverlayState& next);
    void finish(const QRectF& rect);
    void report(std::optional<Selection> selection);
    QString colorHex(QPointF viewPoint) const { return painter_.colorHex(viewPoint); }
    void retryKeyboardGrab(int attemptsLeft);

    FrozenScreen frozen_;
    QList<QRectF> windowRects_;
    CapturePurpose purpose_;
    QSizeF size_;
    OverlayState state_;
    std::optional<QPointF> dragStart_;
    OverlayPainter painter_;
    int paints_ = 0;
};
