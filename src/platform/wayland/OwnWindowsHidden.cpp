#include "platform/wayland/OwnWindowsHidden.h"

#include "platform/HelperWindows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegion>
#include <QThread>

#include <thread>

namespace platform::wayland {

OwnWindowsHidden::OwnWindowsHidden(const std::optional<QRect>& area) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->type() != Qt::Desktop) {
            // Only what the window paints counts: a frame around the area (its shape) is not in
            // the area's picture.
            const std::optional<QRect> at = area ? helperWindows().placedAt(w) : std::nullopt;
            const QRegion painted = !at ? QRegion() : w->mask().isEmpty() ? QRegion(*at) : w->mask().translated(at->topLeft());
            if (!at || painted.intersects(*area)) hidden_.push_back(w);
        }
    // Pictures drawn as surfaces of our own (layer surfaces) in the area go off too.
    helperWindows().setPassiveOff(area, true);
    passiveOff_ = true;
    if (hidden_.empty()) return;
    for (const QPointer<QWindow>& w : hidden_) w->hide();
    // The unmapping reaches the compositor with the flush; its next frame is drawn without them,
    // and a picture asked for from here on is of such a frame.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
}

OwnWindowsHidden::~OwnWindowsHidden() {
    if (passiveOff_) helperWindows().setPassiveOff(std::nullopt, false);
    for (const QPointer<QWindow>& w : hidden_)
        if (w) w->show();
}

}  // namespace platform::wayland
