#include "platform/GlobalHotKeys.h"
#include "platform/ScreenGrabber.h"
#include "platform/Sound.h"
#include "platform/null/NullScreenGrabber.h"
#include "platform/sound/CanberraSound.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11ScreenGrabber.h"

#include <QGuiApplication>

#include <memory>

namespace platform {

ScreenGrabber& screenGrabber() {
    static std::unique_ptr<ScreenGrabber> grabber = [] () -> std::unique_ptr<ScreenGrabber> {
        const QByteArray forced = qgetenv("ORV_PLATFORM");
        const QString qpa = QGuiApplication::platformName();
        if (forced == "null") return std::make_unique<NullScreenGrabber>("Screen capture is switched off (ORV_PLATFORM=null).");
        if (forced == "x11" || qpa == "xcb") return std::make_unique<x11::X11ScreenGrabber>();
        if (qpa.isEmpty() || qpa == "offscreen" || qpa == "minimal")
            return std::make_unique<NullScreenGrabber>("No display: Orvindel needs an X11 session to capture the screen.");
        return std::make_unique<NullScreenGrabber>(
            QString("Screen capture is not supported on this display server yet (Qt platform '%1'); use an X11 session.").arg(qpa));
    }();
    return *grabber;
}

namespace {
// Where there are no global shortcuts (no X11), every grab fails with the reason.
class NullHotKeys final : public GlobalHotKeys {
public:
    Status grab(uint32_t, uint32_t, uint32_t) override {
        return Status::failure("global shortcuts need an X11 session");
    }
    void release(uint32_t) override {}
};
}  // namespace

GlobalHotKeys& globalHotKeys() {
    static std::unique_ptr<GlobalHotKeys> keys = []() -> std::unique_ptr<GlobalHotKeys> {
        if (QGuiApplication::platformName() == "xcb") return std::make_unique<x11::X11HotKeys>();
        return std::make_unique<NullHotKeys>();
    }();
    return *keys;
}

Sound& sound() {
    static CanberraSound s;
    return s;
}

}  // namespace platform
