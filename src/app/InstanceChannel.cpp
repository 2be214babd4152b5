/*
 * Lets one process per user and display hold a lock and a local socket, and lets others send it a
 * verb. listen() claims the lock first and only then replaces the socket, since the lock is what
 * shows that no live instance owns it. The sending side writes one line and waits for "ok"; the
 * receiving side answers and then passes the verb to onVerb. Both sides get their path from
 * normalizedDisplay(), so ":0" and "unix:0.0" lead to the same socket.
 */
#include "app/InstanceChannel.h"

#include "store/Folders.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>

QString normalizedDisplay(const QString& display) {
    QString d = display.trimmed();
    // [host]:display[.screen]; "unix" is the local socket like an empty host.
    static const QRegularExpression form(R"(^(.*):(\d+)(?:\.(\d+))?$)");
    const QRegularExpressionMatch m = form.match(d);
    if (m.hasMatch()) {
        QString host = m.captured(1);
        if (host == "unix") host.clear();
        const QString screen = m.captured(3);
        // Going through a number drops leading zeros, and screen 0 is left out as the default:
        // "unix:0.0" gives ":0", while "host:1.2" stays as it is.
        d = host + ':' + QString::number(m.captured(2).toULongLong());
        if (!screen.isEmpty() && screen.toULongLong() != 0) d += '.' + QString::number(screen.toULongLong());
    }
    d.replace('/', '_');
    return d.isEmpty() ? QString("none") : d;
}

InstanceChannel::InstanceChannel() = default;
InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::socketPath() {
    return Folders::privateTemp() + "/instance-" + normalizedDisplay(qEnvironmentVariable("DISPLAY"));
}

QString InstanceChannel::lockPath() { return socketPath() + ".lock"; }

bool InstanceChannel::forward(const QString& verb, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    // The timeout applies to each of the three waits, so one call can take up to three times
    // timeoutMs.
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write((verb + '\n').toUtf8());
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    if (!socket.waitForReadyRead(timeoutMs)) return false;
    return socket.readLine().trimmed() == "ok";
}

bool InstanceChannel::forwardWhenListening(const QString& verb, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    do {
        if (forward(verb, 1000)) return true;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}

Result<bool> InstanceChannel::claim() {
    // Without this return, the assignment below would destroy the QLockFile that holds the lock
    // and so release it.
    if (lock_ && lock_->isLocked()) return true;
    lock_ = std::make_unique<QLockFile>(lockPath());
    // The tray runs for days: the lock is never stale by age, only when its process is gone.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return true;
    const QLockFile::LockError error = lock_->error();
    lock_.reset();
    // LockFailedError means that another process holds the lock, an ordinary answer; other errors
    // become a failure.
    if (error == QLockFile::LockFailedError) return false;
    return Result<bool>::failure(tr("cannot create the lock file %1").arg(lockPath()));
}

Status InstanceChannel::listen() {
    const Result<bool> claimed = claim();
    if (!claimed) return Status::failure(claimed.error());
    if (!*claimed) return Status::failure(tr("another instance is running"));
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = socketPath();
    // With the lock held, a socket already there was left by an instance that died.
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) return Status::failure(server_->errorString());
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, client, [this, client] {
                // A verb may arrive in pieces: until the newline is there, wait for the next
                // readyRead.
                if (!client->canReadLine()) return;
                const QString verb = QString::fromUtf8(client->readLine(256)).trimmed();
                // The reply goes out before the verb runs, so "ok" confirms receipt and says
                // nothing about the outcome.
                client->write("ok\n");
                client->flush();
                client->disconnectFromServer();
                if (onVerb) onVerb(verb);
            });
        }
    });
    return Done{};
}
