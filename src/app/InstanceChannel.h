#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One running Orvindel per user and display. A starter first takes a lock in a folder only the
// user can read, then listens on a local socket next to it; a later `orvindel VERB` hands its verb
// over and exits. Without the lock, two starters racing each other would both listen (a local
// socket is renamed into place, so listening never fails) and one would never be reached.
//
// A verb is handed over in three lines, so that it runs at most once and only when the client
// knows it:
//   client: VERB        tray: "ready", or "refused REASON" (and nothing runs)
//   client: go          the tray runs the verb
// The client says "go" only when "ready" came within its wait, and then reports success; a client
// that gave up first has closed the connection without it. So a tray that was stopped or busy
// while clients came and went runs none of them when it resumes, and a client that was told the
// verb went through has had it run. A request is written once per client, never repeated to a
// tray that listens.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    InstanceChannel();
    ~InstanceChannel() override;

    // The socket and the lock for this user and display.
    static QString socketPath();
    static QString lockPath();

    // The verbs the tray takes over the channel, as `orvindel VERB` spells them; "ping" (which
    // does nothing) is the channel's own, for asking whether a tray runs.
    static QStringList verbs();
    static constexpr qsizetype kMaxLine = 64;
    // One line of the client (without its newline): the verb asked for, or why it is refused.
    static Result<QString> parseRequest(const QByteArray& line);

    enum class ReplyKind { ready, refused, ran, invalid };
    struct Reply {
        ReplyKind kind = ReplyKind::invalid;
        QString reason;  // for refused: printable, at most kMaxReason characters
    };
    static constexpr qsizetype kMaxReason = 200;
    // The tray's answer to a request (one line, without its newline).
    static Reply parseReply(const QByteArray& line);

    enum class Outcome {
        ran,           // the tray took the verb; it runs (or has run)
        refused,       // the tray refused it; nothing runs
        noAnswer,      // a tray listens but did not answer in time; nothing runs
        notListening,  // nothing listens; nothing was sent
    };
    struct Sent {
        Outcome outcome = Outcome::notListening;
        QString reason;  // for refused
    };
    // Hands the verb to a running tray, waiting at most `answerWithinMs` for its answer.
    static Sent send(const QString& verb, int answerWithinMs);
    // Like send, but while nothing listens (a tray still starting) tries again until
    // `listenWithinMs` has passed; the request itself goes out at most once.
    static Sent sendWhenListening(const QString& verb, int listenWithinMs, int answerWithinMs);
    // send() for callers that only need to know that a tray took the verb.
    static bool forward(const QString& verb, int timeoutMs = 3000);

    // Takes the lock for this user and display: true when this process holds it now, false while
    // another one does (it runs, or is starting); a failure when no lock can be made. Held until
    // this object goes; a lock left by a process that died is taken over.
    Result<bool> claim();
    // Becomes the running instance (claiming first if not done yet).
    Status listen();

    // Runs for each verb that a client has confirmed, once, from the event loop.
    std::function<void(const QString& verb)> onVerb;

private:
    void serve(QLocalSocket* client);

    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// The display name in one form for every spelling of the same display: ":0", ":0.0", "unix:0"
// and "unix:0.0" are all ":0"; another host or screen stays apart ("host:0", ":0.1"). Safe as
// part of a file name; "none" without a display.
QString normalizedDisplay(const QString& display);
