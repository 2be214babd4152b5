/*
 * Turns a scroll distance into wheel notches and posts them through a remote-desktop session of
 * the portal. Each scroll first passes through the availability check, which opens the session in
 * three requests, one after the other, or returns at once when one is held. The session handle is
 * stored only after the last step grants a pointer, so a failed attempt leaves nothing behind and
 * the next call asks again.
 */
#include "platform/wayland/PortalPointer.h"

#include "platform/wayland/PortalRequest.h"
#include "platform/wayland/WaylandServices.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <algorithm>
#include <cmath>

namespace platform::wayland {
namespace {

constexpr const char* kRemoteDesktop = "org.freedesktop.portal.RemoteDesktop";
constexpr double kPointsPerNotch = 50;  // as on X11: one notch scrolls about 50 points
constexpr uint kPointerDevice = 2;

QString manual() {
    return QCoreApplication::translate(
        "PortalPointer", "Auto-scroll is not available in this Wayland session: scroll the page yourself");
}

}  // namespace

PortalPointer& PortalPointer::instance() {
    static PortalPointer p;
    return p;
}

Status PortalPointer::available() {
    if (!session_.isEmpty()) return Done{};
    if (!portalHas(kRemoteDesktop)) return Status::failure(manual());
    const PortalWait kAsk{120000, {}};
    const PortalAnswer created =
        portalRequest(kRemoteDesktop, "CreateSession", {}, {{"session_handle_token", portalToken()}}, kAsk);
    const QString session = created.results.value("session_handle").toString();
    if (!created.granted() || session.isEmpty()) return Status::failure(manual());
    const QVariant path = QVariant::fromValue(QDBusObjectPath(session));
    const PortalAnswer selected =
        portalRequest(kRemoteDesktop, "SelectDevices", {path}, {{"types", kPointerDevice}}, kAsk);
    // A refused or failed selection skips Start and stands in as its answer, so the check below
    // handles both steps.
    const PortalAnswer started =
        selected.granted() ? portalRequest(kRemoteDesktop, "Start", {path, QString()}, {}, kAsk) : selected;
    // A granted Start can still come without a pointer, so the returned device bits are tested
    // too.
    if (!started.granted() || !(started.results.value("devices").toUInt() & kPointerDevice)) {
        // The session already exists on the portal's side and its handle is about to be dropped,
        // so it is closed here.
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", session,
                                                                          "org.freedesktop.portal.Session", "Close"),
                                           QDBus::NoBlock);
        if (started.outcome == PortalAnswer::Outcome::Refused)
            return Status::failure(QCoreApplication::translate(
                "PortalPointer", "Auto-scroll was refused by the desktop: scroll the page yourself"));
        return Status::failure(manual());
    }
    session_ = session;
    return Done{};
}

Status PortalPointer::scrollDown(double points) {
    if (Status s = available(); !s) return s;
    // Rounds to the nearest notch, but at least one: 120 points give 2.4, so 2; 10 points give
    // 0.2, raised to 1.
    const int notches = std::max(1, int(std::lround(points / kPointsPerNotch)));
    QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                    kRemoteDesktop, "NotifyPointerAxisDiscrete");
    m << QVariant::fromValue(QDBusObjectPath(session_)) << QVariantMap() << uint(0) << notches;  // 0: vertical
    // Does not wait for a reply, so success means the turn was posted, not that the page moved.
    QDBusConnection::sessionBus().call(m, QDBus::NoBlock);
    return Done{};
}

}  // namespace platform::wayland
