#include "app/InstanceChannel.h"

#include "store/Folders.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

QString InstanceChannel::socketPath() {
    QString display = qEnvironmentVariable("DISPLAY");
    display.replace('/', '_');
    return Folders::privateTemp() + "/instance-" + (display.isEmpty() ? QString("none") : display);
}

bool InstanceChannel::forward(const QString& verb, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write((verb + '\n').toUtf8());
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    if (!socket.waitForReadyRead(timeoutMs)) return false;
    return socket.readLine().trimmed() == "ok";
}

bool InstanceChannel::listen(QString* why) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = socketPath();
    if (!server_->listen(path)) {
        // A socket left behind by an instance that died: nobody answers it, so it can go.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(300)) {
            if (why) *why = "another instance is running";
            return false;
        }
        QLocalServer::removeServer(path);
        if (!server_->listen(path)) {
            if (why) *why = server_->errorString();
            return false;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, client, [this, client] {
                if (!client->canReadLine()) return;
                const QString verb = QString::fromUtf8(client->readLine(256)).trimmed();
                client->write("ok\n");
                client->flush();
                client->disconnectFromServer();
                if (onVerb) onVerb(verb);
            });
        }
    });
    return true;
}
