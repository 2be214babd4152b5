#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform::wayland {

// How one request to the desktop portal ended.
struct PortalAnswer {
    enum class Outcome { Granted, Refused, Failed, NoAnswer, Vanished, Unreachable };
    Outcome outcome = Outcome::Unreachable;
    QVariantMap results;
    QString detail;  // the bus's error text where the call itself failed
    bool granted() const { return outcome == Outcome::Granted; }
};

// How long a request may wait for the desktop, and what to say while it waits.
struct PortalWait {
    int timeoutMs = 120000;
    // Said once (platform::desktopNotice) when the answer has not come within a moment: the
    // desktop is asking the person in a dialog of its own, which we cannot see.
    QString slowNotice;
};

// Calls `method` of the portal's `interface` with `args` followed by `options` (a handle token
// added), then waits for the request's Response, whose object path is known before the call so
// that the answer cannot be missed. The desktop may ask the person first: waits up to
// `wait.timeoutMs`, running a local event loop (user input excluded), then closes the request so
// that the desktop's dialog goes too. A portal that leaves the bus meanwhile ends the wait at once
// (Vanished): it will never answer.
PortalAnswer portalRequest(const QString& interface, const QString& method, QList<QVariant> args, QVariantMap options,
                           const PortalWait& wait);

// A fresh token for a request or session handle.
QString portalToken();

}  // namespace platform::wayland
