/*
 * Decides from environment variables whether the process talks to X11, Wayland or no display, then
 * passes the answer to Qt and checks that the display opens. detectSession() is the pure rule;
 * currentSession() applies it once to the real environment and caches the result, which the other
 * functions work from. Call sessionReachable() before setQtEnvironment(), since the latter
 * overwrites the QT_QPA_PLATFORM value by which one of the error messages is chosen.
 */
#include "platform/Session.h"

#include "platform/Display.h"
#include "platform/Log.h"

#include <QCoreApplication>

#include <wayland-client-core.h>

#include <optional>

namespace platform {

SessionKind detectSession(const SessionEnv& env) {
    const bool wayland = !env.waylandDisplay.isEmpty();
    const bool x11 = !env.display.isEmpty();
    // Gives nullopt for a name that asks for neither display server, such as null or offscreen, so
    // the next rule gets its turn; None is a final answer, not a pass.
    auto wanting = [&](const QByteArray& name) -> std::optional<SessionKind> {
        if (name == "x11" || name.startsWith("xcb")) return x11 ? SessionKind::X11 : SessionKind::None;
        if (name.startsWith("wayland")) return wayland ? SessionKind::Wayland : SessionKind::None;
        return std::nullopt;
    };
    if (std::optional<SessionKind> k = wanting(env.forced)) return *k;
    // QT_QPA_PLATFORM may be a list ("wayland;xcb"): its first entry is what the person prefers.
    if (std::optional<SessionKind> k = wanting(env.qpaPlatform.split(';').value(0).trimmed())) return *k;
    // With both variables set, as is common where XWayland runs, Wayland wins.
    if (wayland) return SessionKind::Wayland;
    if (x11) return SessionKind::X11;
    return SessionKind::None;
}

SessionKind currentSession() {
    static const SessionKind kind = [] {
        const SessionEnv env{qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"), qgetenv("QT_QPA_PLATFORM"),
                             qgetenv("ORV_PLATFORM")};
        const SessionKind k = detectSession(env);
        qCDebug(lcPlatform, "session %s (WAYLAND_DISPLAY=%s DISPLAY=%s QT_QPA_PLATFORM=%s ORV_PLATFORM=%s)",
                qtPlatformFor(k), env.waylandDisplay.constData(), env.display.constData(), env.qpaPlatform.constData(),
                env.forced.constData());
        return k;
    }();
    return kind;
}

const char* qtPlatformFor(SessionKind kind) {
    switch (kind) {
    case SessionKind::X11: return "xcb";
    case SessionKind::Wayland: return "wayland";
    case SessionKind::None: break;
    }
    return "offscreen";
}

void setQtEnvironment() {
    // Taken before the write below, so that detection sees the person's own QT_QPA_PLATFORM.
    const SessionKind kind = currentSession();
    qputenv("QT_QPA_PLATFORM", qtPlatformFor(kind));
    if (kind == SessionKind::Wayland) qputenv("QT_WAYLAND_DISABLE_FIXED_POSITIONS", "1");
}

Status sessionReachable() {
    switch (currentSession()) {
    case SessionKind::X11: return displayReachable();
    case SessionKind::Wayland: {
        // A null name makes libwayland use WAYLAND_DISPLAY; the connection is only a probe and is
        // closed at once.
        wl_display* d = wl_display_connect(nullptr);
        if (!d)
            return Status::failure(QCoreApplication::translate("Session", "Cannot connect to the Wayland display %1.")
                                       .arg(qEnvironmentVariable("WAYLAND_DISPLAY")));
        wl_display_disconnect(d);
        return Done{};
    }
    case SessionKind::None: break;
    }
    const QByteArray qpa = qgetenv("QT_QPA_PLATFORM");
    if (qpa.startsWith("xcb") || qpa.startsWith("wayland"))
        return Status::failure(
            QCoreApplication::translate("Session",
                                        "No display for QT_QPA_PLATFORM=%1: its WAYLAND_DISPLAY or DISPLAY is not set.")
                .arg(qEnvironmentVariable("QT_QPA_PLATFORM")));
    return Status::failure(QCoreApplication::translate(
        "Session",
        "No display: neither WAYLAND_DISPLAY nor DISPLAY is set (Orvindel needs a Wayland or X11 session)."));
}

}  // namespace platform
