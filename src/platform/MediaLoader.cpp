// Loads the movie module on first use and stands in for it when it cannot be loaded.
#include "platform/ModuleLoader.h"
#include "platform/PosterFrame.h"
#include "platform/ScreenGrabber.h"
#include "platform/ScreenRecording.h"
#include "platform/media/MediaBackend.h"


namespace platform {
namespace {

struct Loaded {
    const MediaBackend* backend = nullptr;
    QString error;
};

const Loaded& media() {
    static const Loaded loaded = [] {
        Loaded l;
        using Entry = const MediaBackend* (*)();
        Result<void*> entry = loadModuleEntry("liborvindel-media.so", kMediaBackendEntry);
        if (!entry) {
            l.error = entry.error();
            return l;
        }
        const MediaBackend* b = reinterpret_cast<Entry>(*entry)();
        if (b && b->version == kMediaBackendVersion) l.backend = b;
        else l.error = "the movie module is of another version";
        return l;
    }();
    return loaded;
}

class UnavailableRecording final : public ScreenRecording {
public:
    explicit UnavailableRecording(QString why) : why_(std::move(why)) {}
    Status start(const ScreenRecordingOptions&) override { return Status::failure("Recording is not available: " + why_); }
    ScreenRecordingSummary stop() override { return {}; }
    std::chrono::steady_clock::time_point firstFrameTime() const override { return {}; }

private:
    QString why_;
};

}  // namespace

std::unique_ptr<ScreenRecording> createScreenRecording() {
    ScreenGrabber& grabber = screenGrabber();  // chosen here, on the calling (GUI) thread
    const Loaded& m = media();
    if (!m.backend) return std::make_unique<UnavailableRecording>(m.error);
    return m.backend->createScreenRecording(grabber);
}

Result<QImage> posterFrame(const QString& moviePath, int maxSide) {
    const Loaded& m = media();
    if (!m.backend) return Result<QImage>::failure(m.error);
    return m.backend->posterFrame(moviePath, maxSide);
}

}  // namespace platform
