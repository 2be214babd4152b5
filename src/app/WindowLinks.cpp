/*
 * Opens editors and pins, handing each a callback that opens the other kind, so an image can go
 * back and forth between them.
 */
#include "app/WindowLinks.h"

#include "editor/EditorWindowController.h"
#include "pin/PinWindow.h"

#include <QPointer>

WindowLinks::WindowLinks(QObject* parent) : QObject(parent) {}

EditorWindowController* WindowLinks::openEditor(const QImage& image, double scale) {
    // A callback may outlive this object; QPointer turns null on its deletion.
    QPointer<WindowLinks> self = this;
    return EditorWindowController::open(image, scale, [self](const QImage& i, double s, const QRectF& where) {
        if (self) self->pin(i, s, where);
    });
}

PinWindow* WindowLinks::pin(const QImage& image, double scale, std::optional<QRectF> globalPoints) {
    QPointer<WindowLinks> self = this;
    return PinWindow::pin(image, scale, globalPoints, [self](const QImage& i, double s) {
        if (self) self->openEditor(i, s);
    });
}
