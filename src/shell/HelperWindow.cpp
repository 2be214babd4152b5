#include "shell/HelperWindow.h"

#include "platform/HelperWindows.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace HelperWindow {
namespace {

platform::HelperRole kindOf(Role role) {
    return role == Role::Keyboard    ? platform::HelperRole::Keyboard
           : role == Role::Clickable ? platform::HelperRole::Clickable
                                     : platform::HelperRole::Passive;
}

// A passive window whose picture the platform draws: the widget stays "shown" for the program
// (its timers, isVisible) without a window of its own, and its picture follows its showing and
// hiding.
class PassivePicture final : public QObject {
public:
    explicit PassivePicture(QWidget* widget) : QObject(widget), widget_(widget) { widget->installEventFilter(this); }
    // Goes with the widget (its child): the picture goes too.
    ~PassivePicture() override { platform::helperWindows().hidePassive(widget_); }

    void put() {
        const QRect global = widget_->geometry();
        QScreen* screen = QGuiApplication::screenAt(global.center());
        if (!screen) screen = QGuiApplication::primaryScreen();
        // Whole device pixels per point: the surface is drawn at an integral scale.
        const double dpr = screen ? std::ceil(screen->devicePixelRatio()) : 1.0;
        QImage picture((QSizeF(global.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        widget_->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        platform::helperWindows().showPassive(widget_, picture, global);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) put();
        else if (event->type() == QEvent::Hide) platform::helperWindows().hidePassive(widget_);
        return false;
    }

private:
    QWidget* widget_;
};

}  // namespace

void show(QWidget* widget, Role role, const QRect& global) {
    if (!widget) return;
    widget->setGeometry(global);
    platform::HelperWindows& windows = platform::helperWindows();
    if (role == Role::Passive && windows.drawsPassive()) {
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        if (!widget->findChild<PassivePicture*>(QString(), Qt::FindDirectChildrenOnly)) new PassivePicture(widget);
        widget->show();  // the filter puts the picture up
        return;
    }
    widget->winId();  // the window exists before it is shown, so that it can be prepared
    windows.prepare(widget->windowHandle(), kindOf(role), global);
    widget->show();
}

bool placesWindows(Role role) { return platform::helperWindows().placesWindows(kindOf(role)); }

bool keysThroughFocus() { return platform::helperWindows().keysThroughFocus(); }

QString placementMissing() { return platform::helperWindows().placementMissing(); }

}  // namespace HelperWindow
