/*
 * Asks sway for its window tree over a Unix socket and turns the answer into a list of rectangles,
 * front-most first. swayWindowRects() sends one request, reads a header and then the payload whose
 * length it gives, and hands that to windowRectsFromTree(). That function works without a socket
 * and sorts the views into three lists that are joined at the end. Whatever goes wrong on the way
 * gives an empty list, not an error.
 */
#include "platform/wayland/SwayWindowList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::wayland {
namespace {

constexpr char kMagic[] = "i3-ipc";
constexpr uint32_t kGetTree = 4;

QRect rectOf(const QJsonObject& node) {
    const QJsonObject r = node["rect"].toObject();
    return QRect(r["x"].toInt(), r["y"].toInt(), r["width"].toInt(), r["height"].toInt());
}

// Views of one workspace in stacking order, top first: the full-screen one, then the floating
// ones (sway lists them bottom to top), then the tiled ones.
void collect(const QJsonObject& node, qint64 ownPid, QList<QRect>& fullscreen, QList<QRect>& floating,
             QList<QRect>& tiled, bool inFloating) {
    // Workspaces, outputs and plain split containers carry no pid; they add no rectangle
    // themselves but are still searched for children.
    const bool isView = node.contains("pid") && (node["type"] == "con" || node["type"] == "floating_con");
    if (isView) {
        // A node that does not state its visibility counts as visible.
        const bool visible = node["visible"].toBool(true);
        if (visible && node["pid"].toInteger() != ownPid && !rectOf(node).isEmpty()) {
            // Full screen is tested first, so a floating window made full screen joins that list.
            // Prepending turns sway's bottom-to-top order of floating windows into top first.
            if (node["fullscreen_mode"].toInt() != 0) fullscreen.append(rectOf(node));
            else if (inFloating) floating.prepend(rectOf(node));
            else tiled.append(rectOf(node));
        }
    }
    for (const QJsonValue& child : node["nodes"].toArray())
        collect(child.toObject(), ownPid, fullscreen, floating, tiled, inFloating);
    // From here down everything counts as floating, including views tiled inside a floating
    // container.
    for (const QJsonValue& child : node["floating_nodes"].toArray())
        collect(child.toObject(), ownPid, fullscreen, floating, tiled, true);
}

// write() may take just part of the data, so it is repeated from where it stopped.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Gathers exactly `size` bytes, however the socket splits them. The 2 seconds apply to each wait,
// not to the whole read; a closed connection counts as failure.
bool readAll(int fd, char* data, size_t size) {
    while (size > 0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) return false;  // sway answers at once; never hang a capture on it
        const ssize_t n = ::read(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

// Text that is not JSON parses to an empty object, and so to an empty list.
QList<QRect> windowRectsFromTree(const QByteArray& treeJson, qint64 ownPid) {
    QList<QRect> fullscreen, floating, tiled;
    collect(QJsonDocument::fromJson(treeJson).object(), ownPid, fullscreen, floating, tiled, false);
    return fullscreen + floating + tiled;
}

bool swayWindowListAvailable() { return !qgetenv("SWAYSOCK").isEmpty(); }

QList<QRect> swayWindowRects() {
    const QByteArray path = qgetenv("SWAYSOCK");
    if (path.isEmpty()) return {};
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The >= keeps a byte for the terminating zero, which the zero-initialised struct supplies.
    if (size_t(path.size()) >= sizeof(addr.sun_path)) return close(fd), QList<QRect>{};
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    QList<QRect> out;
    // Six bytes of magic without its terminating zero, then length and type of 4 bytes each in the
    // machine's byte order: 6 + 4 + 4 = 14. The same array then receives the answer's header.
    char header[14];
    std::memcpy(header, kMagic, 6);
    const uint32_t length = 0, type = kGetTree;
    std::memcpy(header + 6, &length, 4);
    std::memcpy(header + 10, &type, 4);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && writeAll(fd, header, sizeof(header)) &&
        readAll(fd, header, sizeof(header)) && std::memcmp(header, kMagic, 6) == 0) {
        uint32_t size = 0;
        std::memcpy(&size, header + 6, 4);
        // The announced size is capped at 64 << 20 = 67108864 bytes before anything is allocated,
        // and a larger one is refused on the next line.
        QByteArray payload(qsizetype(std::min<uint32_t>(size, 64u << 20)), Qt::Uninitialized);
        if (size <= (64u << 20) && readAll(fd, payload.data(), size_t(payload.size())))
            out = windowRectsFromTree(payload, qint64(getpid()));
    }
    close(fd);
    return out;
}

}  // namespace platform::wayland
