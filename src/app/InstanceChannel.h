#pragma once

#include "base/Result.h"

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

// One running Orvindel per user and display. A starter first takes a lock in a folder only the
// user can read, then listens on a local socket next to it; a later `orvindel VERB` hands its verb
// over and exits. Without the lock, two starters racing each other would both listen (a local
// socket is renamed into place, so listening never fails) and one would never be reached.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    InstanceChannel();
    ~InstanceChannel() override;

    // The socket and the lock for this user and display.
    static QString socketPath();
    static QString lockPath();

    // Sends the verb to a running instance; true when one took it.
    static bool forward(const QString& verb, int timeoutMs = 3000);
    // Sends the verb as soon as an instance listens, trying until `timeoutMs` has passed: for a
    // starter that lost the race to another one still starting.
    static bool forwardWhenListening(const QString& verb, int timeoutMs);

    // Takes the lock for this user and display: true when this process holds it now, false while
    // another one does (it runs, or is starting); a failure when no lock can be made. Held until
    // this object goes; a lock left by a process that died is taken over.
    Result<bool> claim();
    // Becomes the running instance (claiming first if not done yet).
    Status listen();

    // Runs for each verb that another process hands over.
    std::function<void(const QString& verb)> onVerb;

private:
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// The display name in one form for every spelling of the same display: ":0", ":0.0", "unix:0"
// and "unix:0.0" are all ":0"; another host or screen stays apart ("host:0", ":0.1"). Safe as
// part of a file name; "none" without a display.
QString normalizedDisplay(const QString& display);
