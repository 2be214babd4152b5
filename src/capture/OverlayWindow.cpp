/*
 * Lends borderless windows to selections from a pool shared by the whole process. For each
 * selection acquire() hands out a free window for the display or creates one, setView() fills it,
 * and release() hides it, drops the view and makes it available again.
 */
#include "capture/OverlayWindow.h"

#include "capture/OverlayView.h"

#include <QList>
#include <QResizeEvent>
#include <QScreen>

OverlayWindow::OverlayWindow(QScreen* screen) : screen_(screen) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
                   Qt::NoDropShadowWindowHint);
    // The view paints every pixel: no background is cleared before it.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Keyboard focus is taken explicitly by the view, not by showing the window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(tr("Orvindel selection"));
    if (screen) setScreen(screen);
}

namespace {
// Guarded pointers turn null when a window is destroyed elsewhere; acquire() then drops the entry.
QList<QPointer<OverlayWindow>>& pool() {
    static QList<QPointer<OverlayWindow>> windows;
    return windows;
}
}  // namespace

OverlayWindow* OverlayWindow::acquire(QScreen* screen) {
    QList<QPointer<OverlayWindow>>& windows = pool();
    // Backwards, so that removeAt() does not shift entries still to be visited.
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        OverlayWindow* w = windows[i];
        // A display that went away takes its window with it.
        if (w && !w->screen_ && !w->inUse_) {
            delete w;
            w = nullptr;
        }
        if (!w) windows.removeAt(i);
    }
    OverlayWindow* found = nullptr;
    for (OverlayWindow* w : std::as_const(windows))
        if (w->screen_ == screen && !w->inUse_) {
            found = w;
            break;
        }
    if (!found) {
        found = new OverlayWindow(screen);
        windows.append(found);
    }
    found->inUse_ = true;
    // The display may have changed size since the window was last shown.
    if (screen) found->setGeometry(screen->geometry());
    return found;
}

void OverlayWindow::release() {
    hide();
    if (view_) {
        view_->hide();
        // Deferred because release() can be reached from the view's own mouse or key handler,
        // which still has to return.
        view_->deleteLater();
        view_ = nullptr;
    }
    inUse_ = false;
}

void OverlayWindow::setView(OverlayView* view) {
    if (view_ && view_ != view) view_->deleteLater();
    view_ = view;
    view->setParent(this);
    view->setGeometry(rect());
}

void OverlayWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (view_) view_->setGeometry(rect());
}
