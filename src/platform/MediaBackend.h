#pragma once

#include "base/Result.h"

#include <QImage>
#include <QString>

#include <memory>

namespace platform {

class ScreenGrabber;
class ScreenRecording;

// The movie backend lives in a module of its own (liborvindel-media.so): FFmpeg and its codecs
// are well over a hundred shared libraries, and loading them costs every start of the program,
// also of a one-shot `orvindel shot`, some 50 ms. The program loads the module on first use.
struct MediaBackend {
    int version;
    std::unique_ptr<ScreenRecording> (*createScreenRecording)(ScreenGrabber& grabber);
    Result<QImage> (*posterFrame)(const QString& moviePath, int maxSide);
};

inline constexpr int kMediaBackendVersion = 1;
inline constexpr const char* kMediaBackendEntry = "orvindel_media_backend";

// Inside the module.
Result<QImage> readPosterFrame(const QString& moviePath, int maxSide);

}  // namespace platform
