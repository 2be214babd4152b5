// Loads the movie module on first use and stands in for it when it cannot be loaded.
#include "platform/PosterFrame.h"
#include "platform/ScreenGrabber.h"
#include "platform/ScreenRecording.h"
#include "platform/media/MediaBackend.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <mutex>

namespace platform {
namespace {

struct Loaded {
    const MediaBackend* backend = nullptr;
    QString error;
};

const Loaded& media() {
    static Loaded loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        const QString name = "liborvindel-media.so";
        const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
        // Next to the program in a build, in lib/orvindel when installed, else where it was built.
        const QStringList candidates = {dir + "/" + name, dir + "/../lib/orvindel/" + name, QStringLiteral(ORV_MEDIA_MODULE)};
        QStringList tried;
        for (const QString& path : candidates) {
            if (!QFileInfo::exists(path)) continue;
            QLibrary lib(path);
            using Entry = const MediaBackend* (*)();
            if (auto entry = reinterpret_cast<Entry>(lib.resolve(kMediaBackendEntry))) {
                const MediaBackend* b = entry();
                if (b && b->version == kMediaBackendVersion) {
                    loaded.backend = b;
                    return;
                }
                tried << path + ": another version";
            } else {
                tried << lib.errorString();
            }
        }
        loaded.error = tried.isEmpty() ? QString("the movie module %1 is not installed").arg(name)
                                       : "the movie module could not be loaded (" + tried.join("; ") + ")";
    });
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
