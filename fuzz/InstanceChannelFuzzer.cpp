// The single-instance channel's messages on arbitrary bytes, one line at a time as they come off
// the socket: a request is accepted only as one of the verbs, and a reply is trusted only as
// "ready", the old "ok", or a refusal whose reason is short printable text.
#include "app/InstanceChannel.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

bool printableText(const QString& text) {
    for (QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c.isSurrogate() ||
            c == QChar::ReplacementCharacter)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList verbs = InstanceChannel::verbs();
    for (const QByteArray& line : bytes.split('\n')) {
        const Result<QString> request = InstanceChannel::parseRequest(line);
        if (request) {
            require(line.size() <= InstanceChannel::kMaxLine);
            require(*request == "ping" || verbs.contains(*request));
            require(request->toLatin1() == line);
        } else {
            require(!request.error().isEmpty() && printableText(request.error()));
        }

        const InstanceChannel::Reply reply = InstanceChannel::parseReply(line);
        switch (reply.kind) {
        case InstanceChannel::ReplyKind::ready: require(line == "ready" && reply.reason.isEmpty()); break;
        case InstanceChannel::ReplyKind::ran: require(line == "ok" && reply.reason.isEmpty()); break;
        case InstanceChannel::ReplyKind::refused:
            require(line.startsWith("refused ") && !reply.reason.isEmpty() &&
                    reply.reason.size() <= InstanceChannel::kMaxReason && printableText(reply.reason));
            break;
        case InstanceChannel::ReplyKind::invalid: require(reply.reason.isEmpty()); break;
        }
    }
    return 0;
}
