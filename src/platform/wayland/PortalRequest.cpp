/*
 * Makes the portal's asynchronous request pattern look like one blocking call. portalRequest()
 * subscribes to the Response signal on a path it works out itself, makes the call, then spins a
 * local event loop until ResponseReceiver gets the answer or time runs out. The outcome comes from
 * three things in turn: whether the call was accepted, whether a response came, and its code.
 * Since events are processed during the wait, callers can be re-entered.
 */
#include "platform/wayland/PortalRequest.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

namespace platform::wayland {
namespace {

class ResponseReceiver : public QObject {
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

QString portalToken() { return QString("orvindel%1").arg(QRandomGenerator::global()->generate()); }

PortalAnswer portalRequest(const QString& interface, const QString& method, QList<QVariant> args, QVariantMap options,
                           int timeoutMs) {
    // The outcome starts as Unreachable, and the early returns below leave it so.
    PortalAnswer answer;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        answer.detail = QCoreApplication::translate("PortalRequest", "no session bus");
        return answer;
    }
    const QString token = portalToken();
    // The request path contains the caller's unique bus name without its colon and with dots
    // replaced: ":1.42" becomes "1_42".
    QString sender = bus.baseService().mid(1);
    sender.replace('.', '_');
    const QString path = QString("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    ResponseReceiver receiver;
    bus.connect("org.freedesktop.portal.Desktop", path, "org.freedesktop.portal.Request", "Response", &receiver,
                SLOT(onResponse(uint, QVariantMap)));
    // Must be the same token as in the path above, or the response would come on a path nobody
    // listens to.
    options.insert("handle_token", token);
    args.append(options);
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop",
                                                       "/org/freedesktop/portal/desktop", interface, method);
    call.setArguments(args);
    QElapsedTimer waited;
    waited.start();
    // These ten seconds cover only the acceptance of the call; the person's time to decide is
    // timeoutMs.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    // If the response was already delivered, its quit() came before exec() and would not end the
    // loop, so the wait is skipped.
    if (reply.type() == QDBusMessage::ReplyMessage && !receiver.answered) {
        QTimer::singleShot(timeoutMs, &receiver.loop, &QEventLoop::quit);
        receiver.loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Done ahead of the error return, so both ways out drop the subscription.
    bus.disconnect("org.freedesktop.portal.Desktop", path, "org.freedesktop.portal.Request", "Response", &receiver,
                   SLOT(onResponse(uint, QVariantMap)));
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCDebug(lcWayland, "portal %s.%s refused the call: %s", qUtf8Printable(interface), qUtf8Printable(method),
                qUtf8Printable(reply.errorMessage()));
        answer.detail = reply.errorMessage();
        return answer;
    }
    // Tested first, because without a response the code is just its initial 2.
    if (!receiver.answered) answer.outcome = PortalAnswer::Outcome::NoAnswer;
    else if (receiver.code == 0) answer.outcome = PortalAnswer::Outcome::Granted;
    else if (receiver.code == 1) answer.outcome = PortalAnswer::Outcome::Refused;
    else answer.outcome = PortalAnswer::Outcome::Failed;
    answer.results = receiver.results;
    // The response code only: the results may name files of the person's.
    qCDebug(lcWayland, "portal %s.%s: %s after %lld ms", qUtf8Printable(interface), qUtf8Printable(method),
            receiver.answered ? qPrintable(QString("response %1").arg(receiver.code)) : "no response",
            qint64(waited.elapsed()));
    return answer;
}

}  // namespace platform::wayland

#include "PortalRequest.moc"
