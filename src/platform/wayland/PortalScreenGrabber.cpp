#include "platform/wayland/PortalScreenGrabber.h"

#include "platform/wayland/OwnWindowsHidden.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace platform::wayland {
namespace {

// Receives the portal's answer to one request.
class ResponseWaiter : public QObject {
    Q_OBJECT
public:
    uint code = 2;
    QVariantMap results;
    bool answered = false;
    QEventLoop loop;

public slots:
    void onResponse(uint response, const QVariantMap& r) {
        code = response;
        results = r;
        answered = true;
        loop.quit();
    }
};

}  // namespace

QRect PortalScreenGrabber::nativeGeometry(const QScreen* screen) {
    const QRect g = screen->geometry();
    return QRect(g.topLeft() * screen->devicePixelRatio(), g.size() * screen->devicePixelRatio());
}

Result<QImage> PortalScreenGrabber::takeScreenshot(int timeoutMs) {
    using R = Result<QImage>;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return R::failure("Screen capture needs the desktop portal, but there is no session bus.");
    // The request's object path is known before the call, so its answer cannot be missed.
    const QString token = QString("orvindel%1").arg(QRandomGenerator::global()->generate());
    QString sender = bus.baseService().mid(1);
    sender.replace('.', '_');
    const QString requestPath = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    ResponseWaiter waiter;
    bus.connect("org.freedesktop.portal.Desktop", requestPath, "org.freedesktop.portal.Request", "Response", &waiter,
                SLOT(onResponse(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                       "org.freedesktop.portal.Screenshot", "Screenshot");
    call << QString() << QVariantMap{{"handle_token", token}, {"interactive", false}, {"modal", false}};
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        bus.disconnect("org.freedesktop.portal.Desktop", requestPath, "org.freedesktop.portal.Request", "Response", &waiter,
                       SLOT(onResponse(uint, QVariantMap)));
        return R::failure("Screen capture needs the desktop portal's Screenshot interface, which did not answer: " +
                          reply.errorMessage());
    }
    // The person may be asked first; that can take a while.
    if (!waiter.answered) {
        QTimer::singleShot(timeoutMs, &waiter.loop, &QEventLoop::quit);
        waiter.loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    bus.disconnect("org.freedesktop.portal.Desktop", requestPath, "org.freedesktop.portal.Request", "Response", &waiter,
                   SLOT(onResponse(uint, QVariantMap)));
    if (!waiter.answered) return R::failure("The desktop portal did not deliver the screenshot in time.");
    if (waiter.code == 1) return R::failure("Taking the screenshot was refused (the desktop asked, and the answer was no).");
    if (waiter.code != 0) return R::failure("The desktop portal could not take the screenshot.");
    const QUrl url(waiter.results.value("uri").toString());
    if (!url.isLocalFile()) return R::failure("The desktop portal gave the screenshot in a form Orvindel cannot read.");
    const QString file = url.toLocalFile();
    QImageReader reader(file);
    QImage image = reader.read();
    // The file was made for this request alone; the picture now lives in memory.
    QFile::remove(file);
    if (image.isNull()) return R::failure("The desktop portal's screenshot could not be read: " + reader.errorString());
    return image.convertToFormat(QImage::Format_RGB32);
}

Result<QImage> PortalScreenGrabber::grab(const QRect& nativeRect) {
    if (nativeRect.isEmpty()) return Result<QImage>::failure("The area to capture is empty.");
    Result<QImage> shot = [] {
        OwnWindowsHidden hidden;
        return takeScreenshot(120000);
    }();
    if (!shot) return shot;
    // The picture spans the whole desktop; where its size differs from the screens' pixels (a
    // desktop that answers in logical points), it is brought to them.
    QRect desktop;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()); app)
        for (QScreen* s : QGuiApplication::screens()) desktop |= nativeGeometry(s);
    if (desktop.isEmpty()) desktop = QRect(QPoint(0, 0), shot->size());
    QImage image = *shot;
    if (image.size() != desktop.size()) image = image.scaled(desktop.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect inImage = nativeRect.translated(-desktop.topLeft());
    if (!QRect(QPoint(0, 0), image.size()).contains(inImage))
        return Result<QImage>::failure("The area to capture lies outside the screens.");
    return image.copy(inImage);
}

}  // namespace platform::wayland

#include "PortalScreenGrabber.moc"
