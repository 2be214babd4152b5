/*
 * Exchanges length-prefixed messages with sway over one Unix stream socket, opened on first use
 * and kept in fd_ for later calls. send frames the request, reads the answer's header and then as
 * many bytes as that header announces. If any step fails it closes the socket, so leftover bytes
 * of a broken exchange cannot be taken for the next answer. run sits on top of send and reduces
 * sway's JSON results to one yes or no.
 */
#include "platform/wayland/SwayIpc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::wayland {
namespace {

// The array holds seven bytes with its terminating NUL; only the first six go on the wire and are
// compared.
constexpr char kMagic[] = "i3-ipc";
// 64 MiB, checked against the announced size before any memory is set aside for the answer.
constexpr uint32_t kMaxPayload = 64u << 20;

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // May take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into an
        // error return instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool readAll(int fd, char* data, size_t size) {
    while (size > 0) {
        pollfd p{fd, POLLIN, 0};
        // The two seconds bound each wait for more bytes, not the whole read.
        if (poll(&p, 1, 2000) <= 0) return false;
        const ssize_t n = ::read(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

SwayIpc::~SwayIpc() {
    if (fd_ >= 0) close(fd_);
}

bool SwayIpc::named() { return !qgetenv("SWAYSOCK").isEmpty(); }

bool SwayIpc::connectSocket() {
    if (fd_ >= 0) return true;
    const QByteArray path = qgetenv("SWAYSOCK");
    sockaddr_un addr{};
    // The path must be shorter than sun_path, so that the zeroed structure still ends it with a
    // NUL.
    if (path.isEmpty() || size_t(path.size()) >= sizeof(addr.sun_path)) return false;
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

std::optional<QByteArray> SwayIpc::send(Type type, const QByteArray& payload) {
    // A kept connection may have died since the last call, which shows only when it is used.
    for (int attempt = 0; attempt < 2; ++attempt) {  // once more on a fresh connection
        if (!connectSocket()) return std::nullopt;
        char header[14];
        std::memcpy(header, kMagic, 6);
        const uint32_t length = uint32_t(payload.size()), kind = type;
        // Length at offset 6 and type at offset 10, both in native byte order: GetTree without
        // payload sends length 0 and type 4.
        std::memcpy(header + 6, &length, 4);
        std::memcpy(header + 10, &kind, 4);
        if (writeAll(fd_, header, sizeof(header)) && writeAll(fd_, payload.constData(), size_t(payload.size())) &&
            readAll(fd_, header, sizeof(header)) && std::memcmp(header, kMagic, 6) == 0) {
            uint32_t size = 0;
            std::memcpy(&size, header + 6, 4);
            if (size <= kMaxPayload) {
                QByteArray answer(qsizetype(size), Qt::Uninitialized);
                if (readAll(fd_, answer.data(), size)) return answer;
            }
        }
        close(fd_);
        fd_ = -1;
    }
    return std::nullopt;
}

bool SwayIpc::run(const QString& commands) {
    const std::optional<QByteArray> answer = send(RunCommand, commands.toUtf8());
    if (!answer) return false;
    const QJsonArray results = QJsonDocument::fromJson(*answer).array();
    // An answer that is not a JSON array also ends up empty here, and counts as failure.
    if (results.isEmpty()) return false;
    for (const QJsonValue& r : results)
        if (!r.toObject()["success"].toBool()) return false;
    return true;
}

// For example, a"b;c becomes "a\"b c", outer quotes included.
QString swayQuoted(const QString& text) {
    QString out = "\"";
    for (const QChar c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n' || c == '\r' || c == ';' || c == ',') out += ' ';  // never a command separator
        else out += c;
    }
    return out + "\"";
}

}  // namespace platform::wayland
