#include "app/TrayHost.h"

#include "app/Log.h"

#include "shell/Toast.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

namespace TrayHost {
namespace {

class PaletteWatch final : public QObject {
public:
    PaletteWatch(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange && changed_)
            changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};

}  // namespace

QString absentMessage() {
    return "No system tray: Orvindel keeps running. Use its shortcuts, or run 'orvindel settings', "
           "'orvindel full', 'orvindel area' … 'orvindel quit' ('orvindel --help' lists them all).";
}

void showIcon(QSystemTrayIcon* icon, int waitMs) {
    // Without a host, Qt falls back to the X11 tray protocol: on X11 it then watches for a tray
    // that comes later, elsewhere (Wayland) it only prints a warning. There the icon is shown once
    // a host is seen.
    if (QGuiApplication::platformName() == "xcb") icon->show();
    else if (QSystemTrayIcon::isSystemTrayAvailable()) return icon->show();
    // A host that starts with the session may come up after us: look again until the time is up.
    auto* poll = new QTimer(icon);
    poll->setInterval(250);
    const QDeadlineTimer deadline(waitMs);
    QObject::connect(poll, &QTimer::timeout, poll, [icon, poll, deadline] {
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            icon->show();
            poll->deleteLater();
            return;
        }
        if (!deadline.hasExpired()) return;
        poll->deleteLater();
        qCWarning(lcApp, "%s", qUtf8Printable(absentMessage()));
        Toast::show(
            QCoreApplication::translate("TrayHost", "No system tray: run “orvindel settings” or “orvindel --help”"));
    });
    poll->start();
}

void onPaletteChange(QObject* context, std::function<void()> changed) { new PaletteWatch(context, std::move(changed)); }

}  // namespace TrayHost
