#pragma once

#include <QPointer>
#include <QWidget>

class OverlayView;
class QScreen;

// The borderless window that covers one display while a selection is made. It bypasses the
// window manager (an override-redirect window), so it lies above everything, panels and
// full-screen windows included, and no frame, animation or focus rule of the window manager
// applies to it.
class OverlayWindow final : public QWidget {
    Q_OBJECT
public:
    explicit OverlayWindow(QScreen* screen);

    // The view that fills the window; owned by the window.
    void setView(OverlayView* view);
    OverlayView* view() const { return view_; }
    QScreen* targetScreen() const { return screen_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QScreen> screen_;
    OverlayView* view_ = nullptr;
};
