#include "capture/SelectionOverlayController.h"

#include "capture/OverlayGeometry.h"
#include "capture/OverlayView.h"
#include "capture/OverlayWindow.h"
#include "platform/WindowList.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

SelectionOverlayController::SelectionOverlayController(QList<FrozenScreen> frozen, CapturePurpose purpose,
                                                       Completion completion)
    : frozen_(std::move(frozen)), purpose_(purpose), completion_(std::move(completion)) {}

SelectionOverlayController::~SelectionOverlayController() {
    for (OverlayWindow* w : std::as_const(windows_)) {
        if (OverlayView* v = w->view()) v->releaseKeyboard();
        w->release();
    }
}

void SelectionOverlayController::show() {
    if (finished_ || !windows_.isEmpty()) return;
    // Read once: hovering then needs no window-server round trip per mouse move.
    const QList<QRect> globalRects = platform::onScreenWindowRects();
    const QPoint mouse = QCursor::pos();

    OverlayView* keyView = nullptr;
    for (const FrozenScreen& f : std::as_const(frozen_)) {
        if (!f.screen) continue;
        const QRect geometry = f.screen->geometry();
        OverlayWindow* window = OverlayWindow::acquire(f.screen);

        QList<QRectF> rects;
        rects.reserve(globalRects.size());
        // Rectangles of other displays simply fall outside this view.
        for (const QRect& r : globalRects) rects.append(OverlayGeometry::viewFromGlobal(QRectF(r), QRectF(geometry)));

        auto* view = new OverlayView(QSizeF(geometry.size()), f, std::move(rects), purpose_, window);
        QPointer<SelectionOverlayController> self = this;
        view->onFinish = [self](std::optional<Selection> selection) {
            if (self) self->finish(std::move(selection));
        };
        window->setView(view);
        windows_.append(window);

        const bool pointerHere = geometry.contains(mouse);
        if (pointerHere && !keyView) keyView = view;
        if (pointerHere)
            view->setMouse(OverlayGeometry::viewFromWidget(QPointF(mouse - geometry.topLeft()), geometry.height()));
        view->updateHover();
        // A Wayland client cannot place its windows; full screen on its output is how the
        // overlay covers exactly that output there.
        if (QGuiApplication::platformName() == "wayland") window->showFullScreen();
        else window->show();
        window->raise();
    }
    if (windows_.isEmpty()) {
        finish(std::nullopt);
        return;
    }
    if (!keyView) keyView = windows_.first()->view();
    keyView->takeKeyboard();
}

void SelectionOverlayController::finish(std::optional<Selection> selection) {
    if (finished_) return;
    finished_ = true;
    // Every display's overlay closes together, whichever one ended the selection.
    const QList<OverlayWindow*> windows = std::exchange(windows_, {});
    for (OverlayWindow* w : windows) {
        if (OverlayView* v = w->view()) v->releaseKeyboard();
        w->release();
    }
    if (completion_) {
        // The completion may release this controller; nothing of it is touched afterwards.
        Completion completion = std::move(completion_);
        completion(std::move(selection));
    }
}
