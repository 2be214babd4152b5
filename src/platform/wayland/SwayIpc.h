#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform::wayland {

// One connection to sway's IPC socket ($SWAYSOCK): a message out, its answer back. Sway answers
// at once; an answer that does not come within two seconds counts as none, so that a hung
// compositor never hangs the program.
class SwayIpc {
public:
    enum Type : uint32_t { RunCommand = 0, GetTree = 4, GetVersion = 7 };

    SwayIpc() = default;
    ~SwayIpc();
    SwayIpc(const SwayIpc&) = delete;
    SwayIpc& operator=(const SwayIpc&) = delete;

    // Whether sway's socket is named in this session.
    static bool named();
    // The answer's payload (JSON), or nothing when the socket cannot be reached or stays silent.
    // Connects on first use and again after a failure.
    std::optional<QByteArray> send(Type type, const QByteArray& payload = {});
    // Runs `commands` (sway's command syntax); true when sway accepted every one of them.
    bool run(const QString& commands);

private:
    bool connectSocket();
    int fd_ = -1;
};

// `text` as a double-quoted sway string: quotes and backslashes escaped, so that nothing in it
// can end the string and add a command.
QString swayQuoted(const QString& text);

}  // namespace platform::wayland
