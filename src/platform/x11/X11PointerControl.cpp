/*
 * Scrolls down by sending fake wheel clicks through XTEST on Qt's own X connection, or hands the
 * request to the portal pointer when Qt runs on Wayland. scrollDown goes through available first,
 * so a missing connection or extension comes back as a failure with a message, and both look the
 * connection up anew on each call.
 */
#include "platform/PointerControl.h"

#include "platform/wayland/PortalPointer.h"
#include "platform/x11/XcbHandles.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xtest.h>

#include <algorithm>
#include <cmath>

namespace platform::PointerControl {
namespace {

constexpr double kPointsPerNotch = 50;
constexpr uint8_t kWheelDown = 5;

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

Status available() {
    if (qGuiApp && QGuiApplication::platformName() == "wayland") return wayland::PortalPointer::instance().available();
    xcb_connection_t* c = qtConnection();
    if (!c) return Status::failure(QCoreApplication::translate("PointerControl", "Auto-scroll needs an X11 session"));
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_test_id);
    if (!ext || !ext->present)
        return Status::failure(
            QCoreApplication::translate("PointerControl", "Auto-scroll needs the X server's XTEST extension"));
    return Done{};
}

Status scrollDown(double points) {
    if (qGuiApp && QGuiApplication::platformName() == "wayland")
        return wayland::PortalPointer::instance().scrollDown(points);
    if (Status s = available(); !s) return s;
    xcb_connection_t* c = qtConnection();
    // Rounds to whole notches but sends at least one: 120 points give 2.4 and so 2 clicks, 10
    // points still give 1.
    const int notches = std::max(1, int(std::lround(points / kPointsPerNotch)));
    for (int i = 0; i < notches; ++i) {
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, kWheelDown, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, kWheelDown, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // The events may wait in XCB's output buffer until this flush.
    xcb_flush(c);
    return Done{};
}

}  // namespace platform::PointerControl
