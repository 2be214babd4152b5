#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLocalServer;

// One running Orvindel per user and display. The running instance listens on a local socket in
// a folder only the user can read; a later `orvindel VERB` hands its verb over and exits.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // The socket for this user and display.
    static QString socketPath();

    // Sends the verb to a running instance; true when one took it.
    static bool forward(const QString& verb, int timeoutMs = 3000);

    // Becomes the running instance; false (with the reason) when the socket cannot be had.
    bool listen(QString* why = nullptr);

    // Runs for each verb that another process hands over.
    std::function<void(const QString& verb)> onVerb;

private:
    QLocalServer* server_ = nullptr;
};
