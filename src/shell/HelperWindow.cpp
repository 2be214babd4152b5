#include "shell/HelperWindow.h"

#include "platform/HelperWindows.h"

#include <QWidget>
#include <QWindow>

namespace HelperWindow {

void show(QWidget* widget, Role role, const QRect& global) {
    if (!widget) return;
    const platform::HelperRole kind = role == Role::Keyboard    ? platform::HelperRole::Keyboard
                                      : role == Role::Clickable ? platform::HelperRole::Clickable
                                                                : platform::HelperRole::Passive;
    widget->setGeometry(global);
    widget->winId();  // the window exists before it is shown, so that it can be prepared
    platform::helperWindows().prepare(widget->windowHandle(), kind, global);
    widget->show();
}

bool placesWindows() { return platform::helperWindows().placesWindows(); }

bool keysThroughFocus() { return platform::helperWindows().keysThroughFocus(); }

QString placementMissing() { return platform::helperWindows().placementMissing(); }

}  // namespace HelperWindow
