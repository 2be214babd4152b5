#include "capture/OverlayWindow.h"

#include "capture/OverlayView.h"

#include <QResizeEvent>
#include <QScreen>

OverlayWindow::OverlayWindow(QScreen* screen) : screen_(screen) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
                   Qt::NoDropShadowWindowHint);
    // The view paints every pixel: no background is cleared before it.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle("Orvindel selection");
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
}

void OverlayWindow::setView(OverlayView* view) {
    view_ = view;
    view->setParent(this);
    view->setGeometry(rect());
}

void OverlayWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (view_) view_->setGeometry(rect());
}
