// Loads the movie module on first use and stands in for it when it cannot be loaded.
#include "platform/Log.h"
#include "platform/MediaBackend.h"
#include "platform/ModuleLoader.h"
#include "platform/PosterFrame.h"
#include "platform/ScreenGrabber.h"
#include "platform/ScreenRecording.h"
#include "platform/wayland/PortalScreenCast.h"
#include "platform/wayland/WaylandServices.h"
#include "platform/wayland/WlrFrameStream.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace platform {
namespace {

// The outcome of the one attempt to load the module: either backend is set, or it is null and
// error says why. Callers test backend and pass error on.
struct Loaded {
    const MediaBackend* backend = nullptr;
    QString error;
};

// The static local runs the load on the first call, and a second thread arriving meanwhile waits
// for it. A failure is kept like a success, so a module that could not be loaded is not tried
// again until the program restarts.
const Loaded& media() {
    static const Loaded loaded = [] {
        Loaded l;
        using Entry = const MediaBackend* (*)();
        Result<void*> entry = loadModuleEntry("liborvindel-media.so", kMediaBackendEntry);
        if (!entry) {
            l.error = entry.error();
            return l;
        }
        // The version is compared before any function pointer in the table is used, since another
        // version may lay the table out differently. A null table ends in the same error as a
        // wrong number.
        const MediaBackend* b = reinterpret_cast<Entry>(*entry)();
        if (b && b->version == kMediaBackendVersion) l.backend = b;
        else l.error = QCoreApplication::translate("MediaLoader", "the movie module is of another version");
        return l;
    }();
    return loaded;
}

// Lets createScreenRecording() hand back an object even when nothing can record: the reason
// surfaces as the failure of start(), while stop() gives an empty summary and firstFrameTime() the
// clock's epoch.
class UnavailableRecording final : public ScreenRecording {
public:
    explicit UnavailableRecording(QString why) : why_(std::move(why)) {}
    Status start(const ScreenRecordingOptions&) override {
        return Status::failure(QCoreApplication::translate("MediaLoader", "Recording is not available: %1").arg(why_));
    }
    ScreenRecordingSummary stop() override { return {}; }
    std::chrono::steady_clock::time_point firstFrameTime() const override { return {}; }

private:
    QString why_;
};

// A recording together with the frame source it alone uses, which must outlive it. A screen cast
// is opened when the recording starts (the desktop may ask the person then); on Wayland the
// compositor draws the pointer into the frames itself.
class RecordingWithSource final : public ScreenRecording {
public:
    // Members are initialised in the order they are declared, so source_ must stay declared above
    // recording_: the recording is built on a reference to *source_.
    RecordingWithSource(std::unique_ptr<ScreenGrabber> source, const MediaBackend& backend)
        : source_(std::move(source)), recording_(backend.createScreenRecording(*source_)) {}
    ~RecordingWithSource() override { recording_.reset(); }
    Status start(const ScreenRecordingOptions& options) override {
        // The callbacks are copied here, so they must be set before start(); one assigned later
        // does not reach the inner recording.
        recording_->onFailure = onFailure;
        recording_->onNotice = onNotice;
        ScreenRecordingOptions o = options;
        if (auto* cast = dynamic_cast<wayland::PortalScreenCast*>(source_.get())) {
            const Status s = cast->open(options.showPointer, options.frameRate, options.screenShareToken);
            // Comes before the check of s, so a token that changed is handed on even when opening
            // the cast failed.
            if (options.keepScreenShareToken && cast->restoreToken() != options.screenShareToken)
                options.keepScreenShareToken(cast->restoreToken());
            if (!s) return s;
            // Without this the recorder would be asked for a second pointer on top of the one
            // already in the frames.
            o.showPointer = false;
        } else if (auto* copies = dynamic_cast<wayland::WlrFrameStream*>(source_.get())) {
            copies->setPointerDrawn(options.showPointer);
            o.showPointer = false;
        }
        return recording_->start(o);
    }
    ScreenRecordingSummary stop() override { return recording_->stop(); }
    std::chrono::steady_clock::time_point firstFrameTime() const override { return recording_->firstFrameTime(); }

private:
    std::unique_ptr<ScreenGrabber> source_;
    std::unique_ptr<ScreenRecording> recording_;
};

}  // namespace

std::unique_ptr<ScreenRecording> createScreenRecording() {
    ScreenGrabber& grabber = screenGrabber();  // chosen here, on the calling (GUI) thread
    const Loaded& m = media();
    if (!m.backend) return std::make_unique<UnavailableRecording>(m.error);
    if (QGuiApplication::platformName() == "wayland") {
        // Frames from a stream of the compositor's copies rather than one copy per frame slot, or
        // from the portal's screen cast where there are no such copies.
        const bool preferPortal = qgetenv("ORV_WAYLAND_RECORDING") == "portal";
        auto stream = std::make_unique<wayland::WlrFrameStream>();
        wayland::WaylandServices services;
        services.screencopy = bool(stream->available());
        // The portal is asked only when its answer can matter: when it is preferred, or when there
        // are no screen copies to use.
        if (preferPortal || !services.screencopy)
            services.screencastPortal = wayland::portalHas("org.freedesktop.portal.ScreenCast");
        const wayland::WaylandPlan plan = wayland::planFor(services, false, preferPortal);
        qCDebug(lcWayland, "recording through %s",
                plan.recording == wayland::RecordingRoute::Screencopy         ? "the compositor's screen copies"
                : plan.recording == wayland::RecordingRoute::ScreenCastPortal ? "the ScreenCast portal"
                                                                              : "nothing (no route)");
        if (plan.recording == wayland::RecordingRoute::ScreenCastPortal)
            return std::make_unique<RecordingWithSource>(std::make_unique<wayland::PortalScreenCast>(), *m.backend);
        // The stream that was probed above is the one that records; on the other routes it is
        // destroyed on return.
        if (plan.recording == wayland::RecordingRoute::Screencopy)
            return std::make_unique<RecordingWithSource>(std::move(stream), *m.backend);
        return std::make_unique<UnavailableRecording>(plan.recordingMissing);
    }
    return m.backend->createScreenRecording(grabber);
}

// Shares the single load with createScreenRecording(), so whichever is called first pays for it.
Result<QImage> posterFrame(const QString& moviePath, int maxSide) {
    const Loaded& m = media();
    if (!m.backend) return Result<QImage>::failure(m.error);
    return m.backend->posterFrame(moviePath, maxSide);
}

}  // namespace platform
