#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform::wayland {

// How one request to the desktop portal ended.
struct PortalAnswer {
    enum class Outcome { Granted, Refused, Failed, NoAnswer, Unreachable };
    Outcome outcome = Outcome::Unreachable;
    QVariantMap results;
    QString detail;  // the bus's error text where the call itself failed
    bool granted() const { return outcome == Outcome::Granted; }
};

// Calls `method` of the portal's `interface` with `args` followed by `options` (a handle token
// added), then waits for the request's Response, whose object path is known before the call so
// that the answer cannot be missed. The desktop may ask the person first: waits up to
// `timeoutMs`, running a local event loop (user input excluded).
PortalAnswer portalRequest(const QString& interface, const QString& method, QList<QVariant> args, QVariantMap options,
                           int timeoutMs);

// A fresh token for a request or session handle.
QString portalToken();

}  // namespace platform::wayland
