#include "app/InstanceChannel.h"

#include "store/Folders.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>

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

QStringList InstanceChannel::verbs() {
    return {"full", "area", "ocr", "scroll", "record-area", "record-screen", "stop-recording", "settings", "quit"};
}

namespace {

constexpr char kReady[] = "ready";
constexpr char kRefused[] = "refused ";
constexpr char kGo[] = "go";

// A word of the request fit to quote in a message: printable ASCII only, since it comes from
// another process.
bool printable(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// One line without its newline from what the peer has sent, or nothing while it is incomplete;
// a line longer than `max` comes back as more than `max` bytes, so that the caller refuses it.
std::optional<QByteArray> takeLine(QLocalSocket& socket, qsizetype max) {
    if (!socket.canReadLine()) {
        if (socket.bytesAvailable() > max) return socket.read(max + 1);
        return std::nullopt;
    }
    QByteArray line = socket.readLine(max + 2);
    if (!line.endsWith('\n')) return line + socket.read(1);  // too long either way
    line.chop(1);
    return line;
}

// Writes `line` and its newline out to the kernel (Qt may have written some at once, after which
// waitForBytesWritten has nothing to wait for and says false).
bool writeLine(QLocalSocket& socket, const QByteArray& line, int withinMs) {
    const QDeadlineTimer deadline(withinMs);
    if (socket.write(line + '\n') != line.size() + 1) return false;
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(std::max<qint64>(0, deadline.remainingTime())))) break;
    return socket.bytesToWrite() == 0;
}

}  // namespace

Result<QString> InstanceChannel::parseRequest(const QByteArray& line) {
    if (line.size() > kMaxLine) return Result<QString>::failure(tr("request too long"));
    if (line == "ping") return QString("ping");
    const QString verb = QString::fromLatin1(line);
    if (printable(line) && verbs().contains(verb)) return verb;
    if (line.isEmpty()) return Result<QString>::failure(tr("empty request"));
    if (!printable(line)) return Result<QString>::failure(tr("unknown verb"));
    return Result<QString>::failure(tr("unknown verb '%1'").arg(verb));
}

InstanceChannel::Reply InstanceChannel::parseReply(const QByteArray& line) {
    if (line == kReady) return {ReplyKind::ready, {}};
    // A tray of an earlier version, which runs the verb at once and says so.
    if (line == "ok") return {ReplyKind::ran, {}};
    if (line.startsWith(kRefused)) {
        const QString reason = QString::fromUtf8(line.mid(qsizetype(sizeof kRefused) - 1));
        if (reason.isEmpty() || reason.size() > kMaxReason) return {};
        const bool clean = std::none_of(reason.begin(), reason.end(), [](QChar c) {
            return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                   c == QChar::ReplacementCharacter || c.isSurrogate();
        });
        if (clean) return {ReplyKind::refused, reason};
    }
    return {};
}

InstanceChannel::Sent InstanceChannel::send(const QString& verb, int answerWithinMs) {
    const QDeadlineTimer deadline(answerWithinMs);
    const auto left = [&] { return int(std::max<qint64>(0, deadline.remainingTime())); };
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(left())) {
        // Refused or missing: nothing listens. Still connecting when the time was up: a tray whose
        // queue of clients is full, which has then been sent nothing.
        const bool nothingListens = socket.error() == QLocalSocket::ServerNotFoundError ||
                                    socket.error() == QLocalSocket::ConnectionRefusedError;
        return {nothingListens ? Outcome::notListening : Outcome::noAnswer, {}};
    }
    if (!writeLine(socket, verb.toUtf8(), left())) return {Outcome::noAnswer, {}};
    std::optional<QByteArray> line;
    while (!(line = takeLine(socket, kMaxReason * 4 + 16)))
        if (!socket.waitForReadyRead(left())) return {Outcome::noAnswer, {}};
    const Reply reply = parseReply(*line);
    if (reply.kind == ReplyKind::refused) return {Outcome::refused, reply.reason};
    if (reply.kind == ReplyKind::ran) return {Outcome::ran, {}};
    if (reply.kind != ReplyKind::ready) return {Outcome::noAnswer, {}};
    // From here the verb is the tray's: a confirmation in its buffer is run even when the tray
    // reads it late, so success is reported once it is written.
    // Three bytes into an empty buffer: if even they cannot be written, the tray has gone.
    if (!writeLine(socket, kGo, 2000)) return {Outcome::noAnswer, {}};
    socket.disconnectFromServer();
    return {Outcome::ran, {}};
}

InstanceChannel::Sent InstanceChannel::sendWhenListening(const QString& verb, int listenWithinMs,
                                                         int answerWithinMs) {
    const QDeadlineTimer deadline(listenWithinMs);
    for (;;) {
        // Only a failed connection is tried again: then nothing was sent.
        const Sent sent = send(verb, answerWithinMs);
        if (sent.outcome != Outcome::notListening || deadline.hasExpired()) return sent;
        QThread::msleep(100);
    }
}

bool InstanceChannel::forward(const QString& verb, int timeoutMs) {
    return send(verb, timeoutMs).outcome == Outcome::ran;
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
        while (QLocalSocket* client = server_->nextPendingConnection()) serve(client);
    });
    return Done{};
}

void InstanceChannel::serve(QLocalSocket* client) {
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    // The verb once "ready" has been said, waiting for the client's confirmation; nothing more is
    // read once it is confirmed or refused.
    struct Exchange {
        std::optional<QString> verb;
        bool over = false;
    };
    auto exchange = std::make_shared<Exchange>();
    const auto refuse = [client, exchange](const QString& reason) {
        exchange->over = true;
        client->write(kRefused + reason.toUtf8() + '\n');
        client->disconnectFromServer();
    };
    const auto read = [this, client, exchange, refuse] {
        while (!exchange->over) {
            const std::optional<QByteArray> line = takeLine(*client, kMaxLine);
            if (!line) return;
            if (!exchange->verb) {
                const Result<QString> verb = parseRequest(*line);
                if (!verb) return refuse(verb.error());
                exchange->verb = *verb;
                client->write(QByteArray(kReady) + '\n');
                client->flush();
                continue;
            }
            if (*line != kGo) return refuse(tr("expected the confirmation"));
            exchange->over = true;
            client->disconnectFromServer();
            // From the event loop, with the socket's own handling done: a verb may open windows or
            // quit.
            QTimer::singleShot(0, this, [this, verb = *exchange->verb] {
                if (onVerb) onVerb(verb);
            });
        }
    };
    connect(client, &QLocalSocket::readyRead, client, read);
    // A client may have sent all of it before the connection was taken.
    read();
}
