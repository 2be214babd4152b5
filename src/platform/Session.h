#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace platform {

// Which display server the program talks to, decided once before Qt starts.
enum class SessionKind { X11, Wayland, None };

// What the decision is made from (the environment, as strings; empty = unset).
struct SessionEnv {
    QByteArray waylandDisplay;  // WAYLAND_DISPLAY
    QByteArray display;         // DISPLAY
    QByteArray qpaPlatform;     // QT_QPA_PLATFORM, as the person set it
    QByteArray forced;          // ORV_PLATFORM: x11 or wayland (null only switches capture off)
};

// A Wayland session is Wayland unless Qt was told to use xcb (then XWayland keeps the X11 backend,
// as on a plain X11 desktop). A platform asked for whose display is not there is None, not the
// other one: the person asked for it.
SessionKind detectSession(const SessionEnv& env);

// The session of this process, from its environment at the first call.
SessionKind currentSession();

// The Qt platform plugin for `kind` ("xcb", "wayland"; "offscreen" where there is none).
const char* qtPlatformFor(SessionKind kind);

// Before Qt starts: its platform plugin for this session (qtPlatformFor), and on Wayland Qt told
// to keep the positions the program gives its windows (Qt's default pins every top-level window
// to its screen's top-left corner, since Wayland does not say where windows are); the helper
// windows are placed where they say they are.
void setQtEnvironment();

// Whether the session's display can be opened at all, checked before Qt is started on it (Qt
// would abort); the error names what is missing.
Status sessionReachable();

}  // namespace platform
