#include "platform/wayland/PortalRequest.h"

#include "platform/Desktop.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

namespace platform::wayland {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
// How long an answer may take before the person is told that the desktop is asking.
constexpr int kSlowMs = 1500;

class ResponseReceiver : public QObject {
    Q_OBJECT
public:
    uint code = 2;
    QVariantMap results;
    bool answered = false;
    bool vanished = false;
    QEventLoop loop;

public slots:
    void onResponse(uint response, const QVariantMap& r) {
        code = response;
        results = r;
        answered = true;
        loop.quit();
    }
    // The portal's name changed hands or went: a request of the old owner is never answered.
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString&) {
        if (name != kPortal || oldOwner.isEmpty() || answered) return;
        vanished = true;
        loop.quit();
    }
};

}  // namespace

QString portalToken() { return QString("orvindel%1").arg(QRandomGenerator::global()->generate()); }

PortalAnswer portalRequest(const QString& interface, const QString& method, QList<QVariant> args, QVariantMap options,
                           const PortalWait& wait) {
    PortalAnswer answer;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        answer.detail = QCoreApplication::translate("PortalRequest", "no session bus");
        return answer;
    }
    const QString token = portalToken();
    QString sender = bus.baseService().mid(1);
    sender.replace('.', '_');
    const QString path = QString("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    ResponseReceiver receiver;
    bus.connect(kPortal, path, "org.freedesktop.portal.Request", "Response", &receiver,
                SLOT(onResponse(uint, QVariantMap)));
    // Watched before the call, so that a portal that dies at any point after it is seen to.
    bus.connect("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged", &receiver,
                SLOT(onNameOwnerChanged(QString, QString, QString)));
    options.insert("handle_token", token);
    args.append(options);
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortal, "/org/freedesktop/portal/desktop", interface, method);
    call.setArguments(args);
    QElapsedTimer waited;
    waited.start();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    // The request object is the one the portal names (older portals choose their own path).
    QString requestPath = path;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        if (const QString p = reply.arguments().first().value<QDBusObjectPath>().path(); !p.isEmpty()) requestPath = p;
    if (reply.type() == QDBusMessage::ReplyMessage && !receiver.answered && !receiver.vanished) {
        QTimer::singleShot(wait.timeoutMs, &receiver.loop, &QEventLoop::quit);
        QTimer slow;
        if (!wait.slowNotice.isEmpty()) {
            slow.setSingleShot(true);
            QObject::connect(&slow, &QTimer::timeout, [&wait] { desktopNotice(wait.slowNotice); });
            slow.start(std::min(kSlowMs, wait.timeoutMs));
        }
        receiver.loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    bus.disconnect(kPortal, path, "org.freedesktop.portal.Request", "Response", &receiver,
                   SLOT(onResponse(uint, QVariantMap)));
    bus.disconnect("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                   &receiver, SLOT(onNameOwnerChanged(QString, QString, QString)));
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCDebug(lcWayland, "portal %s.%s refused the call: %s", qUtf8Printable(interface), qUtf8Printable(method),
                qUtf8Printable(reply.errorMessage()));
        // A portal that died while it had the call is gone, not missing.
        if (receiver.vanished) answer.outcome = PortalAnswer::Outcome::Vanished;
        answer.detail = reply.errorMessage();
        return answer;
    }
    if (receiver.answered) {
        if (receiver.code == 0) answer.outcome = PortalAnswer::Outcome::Granted;
        else if (receiver.code == 1) answer.outcome = PortalAnswer::Outcome::Refused;
        else answer.outcome = PortalAnswer::Outcome::Failed;
    } else if (receiver.vanished) {
        answer.outcome = PortalAnswer::Outcome::Vanished;
    } else {
        answer.outcome = PortalAnswer::Outcome::NoAnswer;
        // Where the portal can, the desktop's dialog goes with the request (GNOME 43 keeps its
        // first-use dialog up: its answer still counts for the next shot).
        QDBusMessage close =
            QDBusMessage::createMethodCall(kPortal, requestPath, "org.freedesktop.portal.Request", "Close");
        bus.call(close, QDBus::Block, 2000);
    }
    answer.results = receiver.results;
    // The response code only: the results may name files of the person's, or carry tokens.
    qCDebug(lcWayland, "portal %s.%s: %s after %lld ms", qUtf8Printable(interface), qUtf8Printable(method),
            receiver.answered   ? qPrintable(QString("response %1").arg(receiver.code))
            : receiver.vanished ? "the portal left the bus"
                                : "no response (request closed)",
            qint64(waited.elapsed()));
    return answer;
}

}  // namespace platform::wayland

#include "PortalRequest.moc"
