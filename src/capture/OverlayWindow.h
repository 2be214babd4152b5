#pragma once

#include <QPointer>
#include <QWidget>

class OverlayView;
class QScreen;

// The borderless window that covers one display while a selection is made. It bypasses the
// window manager (an override-redirect window), so it lies above everything, panels and
// full-screen windows included, and no frame, animation or focus rule of the window manager
// applies to it.
//
// Windows are ordered out at the end of a selection, not destroyed, and the next selection on the
// same display takes the same window again: its backing store (a whole display of pixels) then
// need not be allocated and faulted in anew while the user waits for the overlay.
class OverlayWindow final : public QWidget {
    Q_OBJECT
public:
    // A window for the display, not in use by another selection; created when there is none.
    static OverlayWindow* acquire(QScreen* screen);
    // Orders the window out and drops its view; the window waits for the next acquire().
    void release();

    // The view that fills the window; owned by the window.
    void setView(OverlayView* view);
    OverlayView* view() const { return view_; }
    QScreen* targetScreen() const { return screen_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit OverlayWindow(QScreen* screen);

    QPointer<QScreen> screen_;
    OverlayView* view_ = nullptr;
    bool inUse_ = false;
};
