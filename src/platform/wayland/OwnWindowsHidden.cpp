#include "platform/wayland/OwnWindowsHidden.h"

#include "platform/HelperWindows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include <thread>

namespace platform::wayland {

OwnWindowsHidden::OwnWindowsHidden(const std::optional<QRect>& area) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->type() != Qt::Desktop) {
            const std::optional<QRect> at = area ? helperWindows().placedAt(w) : std::nullopt;
            if (!at || at->intersects(*area)) hidden_.push_back(w);
        }
    if (hidden_.empty()) return;
    for (const QPointer<QWindow>& w : hidden_) w->hide();
    // The unmapping reaches the compositor with the flush; its next frame is drawn without them,
    // and a picture asked for from here on is of such a frame.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
}

OwnWindowsHidden::~OwnWindowsHidden() {
    for (const QPointer<QWindow>& w : hidden_)
        if (w) w->show();
}

}  // namespace platform::wayland
