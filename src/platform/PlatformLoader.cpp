/*
 * Picks one backend each for screen grabbing, global shortcuts, helper windows and sound, and
 * keeps it for the life of the process. The first three choices test the Qt platform name, and on
 * Wayland also what the session offers, in a lambda that initialises a function-local static, so
 * it runs once, on the first call, even when threads race. The result passes through chosen(),
 * which logs it. A first call made before QGuiApplication exists sees an empty platform name and
 * fixes its answer for good, so create the application first.
 */
#include "platform/GlobalHotKeys.h"
#include "platform/HelperWindows.h"
#include "platform/Log.h"
#include "platform/ScreenGrabber.h"
#include "platform/Sound.h"
#include "platform/null/NullScreenGrabber.h"
#include "platform/Session.h"
#include "platform/sound/CanberraSound.h"
#include "platform/wayland/PortalHotKeys.h"
#include "platform/wayland/LayerShellHelperWindows.h"
#include "platform/wayland/PortalScreenGrabber.h"
#include "platform/wayland/SwayHelperWindows.h"
#include "platform/wayland/UnplacedHelperWindows.h"
#include "platform/wayland/WaylandServices.h"
#include "platform/wayland/WlrScreenGrabber.h"
#include "platform/x11/X11HelperWindows.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11ScreenGrabber.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace platform {

// Says which backend was taken and why it could be (the Qt platform), for whoever wonders why
// captures or shortcuts behave as they do; the backend's class names it well enough.
template <typename T>
std::unique_ptr<T> chosen(const char* role, std::unique_ptr<T> backend) {
    // Dereferencing gives the dynamic type, so the log names the concrete backend and not the
    // interface; this needs a polymorphic T and a backend that is not null.
    const char* mangled = typeid(*backend).name();
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    qCDebug(lcPlatform, "%s: %s on Qt platform '%s'", role, status == 0 && name ? name : mangled,
            qUtf8Printable(QGuiApplication::platformName()));
    // The demangler allocates its result with malloc, so it is freed here, after the log line has
    // used it; free accepts the null left by a failed demangling.
    std::free(name);
    return backend;
}

ScreenGrabber& screenGrabber() {
    static std::unique_ptr<ScreenGrabber> grabber = chosen("screen grabber", []() -> std::unique_ptr<ScreenGrabber> {
        const QByteArray forced = qgetenv("ORV_PLATFORM");
        const QString qpa = QGuiApplication::platformName();
        // Tested before the Qt platform, so ORV_PLATFORM=null wins even on a working X11 or
        // Wayland session.
        if (forced == "null")
            return std::make_unique<NullScreenGrabber>(
                QCoreApplication::translate("PlatformLoader", "Screen capture is switched off (ORV_PLATFORM=null)."));
        // A forced x11 is taken whatever Qt runs on: with ORV_PLATFORM=x11 and platform wayland,
        // the Wayland branch below is not reached.
        if (forced == "x11" || qpa == "xcb") return std::make_unique<x11::X11ScreenGrabber>();
        if (qpa == "wayland") {
            const bool preferPortal = qgetenv("ORV_WAYLAND_STILLS") == "portal";
            auto wlr = std::make_unique<wayland::WlrScreenGrabber>();
            // Returning here spares the portal query below. The rest of the branch runs only when
            // screen copy is unavailable or ORV_WAYLAND_STILLS=portal asks for the portal.
            if (wlr->available() && !preferPortal) return wlr;
            wayland::WaylandServices services;
            services.screencopy = bool(wlr->available());
            services.screenshotPortal = wayland::portalHas("org.freedesktop.portal.Screenshot");
            const wayland::WaylandPlan plan = wayland::planFor(services, preferPortal);
            if (plan.stills == wayland::StillsRoute::ScreenshotPortal)
                return std::make_unique<wayland::PortalScreenGrabber>();
            // The grabber is kept until here because the plan may still settle on screen copy
            // after the portal preference skipped the early return.
            if (plan.stills == wayland::StillsRoute::Screencopy) return wlr;
            return std::make_unique<NullScreenGrabber>(plan.stillsMissing);
        }
        if (qpa.isEmpty() || qpa == "offscreen" || qpa == "minimal")
            return std::make_unique<NullScreenGrabber>(QCoreApplication::translate(
                "PlatformLoader", "No display: Orvindel needs a Wayland or X11 session to capture the screen."));
        return std::make_unique<NullScreenGrabber>(
            QCoreApplication::translate(
                "PlatformLoader",
                "Screen capture is not supported on this display server yet (Qt platform '%1'); use an X11 session.")
                .arg(qpa));
    }());
    return *grabber;
}

namespace {
bool waylandHasShortcutsPortal() {
    // Asked once and kept: a portal that appears later in the session is not noticed.
    static const bool has = wayland::portalHas("org.freedesktop.portal.GlobalShortcuts");
    return has;
}

// Where there are no global shortcuts, every grab fails with the reason.
class NullHotKeys final : public GlobalHotKeys {
public:
    explicit NullHotKeys(QString why) : why_(std::move(why)) {}
    Status grab(uint32_t, uint32_t, uint32_t) override { return Status::failure(why_); }
    // No grab succeeds here, so there is nothing to give back.
    void release(uint32_t) override {}

private:
    QString why_;
};
}  // namespace

GlobalHotKeys& globalHotKeys() {
    static std::unique_ptr<GlobalHotKeys> keys = chosen("global shortcuts", []() -> std::unique_ptr<GlobalHotKeys> {
        if (QGuiApplication::platformName() == "xcb") return std::make_unique<x11::X11HotKeys>();
        if (QGuiApplication::platformName() == "wayland") {
            if (waylandHasShortcutsPortal()) return std::make_unique<wayland::PortalHotKeys>();
            return std::make_unique<NullHotKeys>(
                "no global shortcuts in this Wayland session; bind the verbs (`orvindel area` …) in the desktop's "
                "keyboard settings");
        }
        return std::make_unique<NullHotKeys>("global shortcuts need an X11 or Wayland session");
    }());
    return *keys;
}

QString globalHotKeysHint() {
    if (QGuiApplication::platformName() != "wayland") return {};
    // A portal that offers the interface but whose backend cannot serve it is no better than none.
    const auto* portal = dynamic_cast<const wayland::PortalHotKeys*>(&globalHotKeys());
    // With NullHotKeys the cast gives null, so the hint is shown; a portal backend is asked anew
    // on each call whether it is unusable.
    if (portal && !portal->unusable()) return {};
    return wayland::bindVerbsHint(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

HelperWindows& helperWindows() {
    static std::unique_ptr<HelperWindows> windows = chosen("helper windows", []() -> std::unique_ptr<HelperWindows> {
        if (QGuiApplication::platformName() != "wayland") return std::make_unique<x11::X11HelperWindows>();
        // sway's IPC answers for the windows of its own session only.
        if (wayland::SwayIpc::named() && wayland::SwayIpc().send(wayland::SwayIpc::GetVersion))
            return std::make_unique<wayland::SwayHelperWindows>();
        // When connect() gives null, the last choice below is taken without a further test.
        if (std::unique_ptr<wayland::LayerShellHelperWindows> layers = wayland::LayerShellHelperWindows::connect())
            return layers;
        return std::make_unique<wayland::UnplacedHelperWindows>();
    }());
    return *windows;
}

Sound& sound() {
    // Never destroyed: joining the sound thread from the exit handlers, while the sound server's
    // library is being torn down, crashed now and then at the exit of a program that had played.
    static CanberraSound* s = new CanberraSound;
    return *s;
}

}  // namespace platform
