// The entry point of the movie module, the one symbol it exports.
#include "platform/media/FfmpegScreenRecording.h"
#include "platform/MediaBackend.h"

namespace {

std::unique_ptr<platform::ScreenRecording> create(platform::ScreenGrabber& grabber) {
    return std::make_unique<platform::media::FfmpegScreenRecording>(grabber);
}

const platform::MediaBackend kBackend{platform::kMediaBackendVersion, create, platform::readPosterFrame};

}  // namespace

extern "C" __attribute__((visibility("default"))) const platform::MediaBackend* orvindel_media_backend() {
    return &kBackend;
}
