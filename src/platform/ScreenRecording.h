#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// What one screen recording captures and where it goes.
struct ScreenRecordingOptions {
    QRect sourceRect;  // desktop device pixels (the grab coordinates of ScreenGrabber)
    QSize outputSize;  // even width and height; the source is cropped or scaled to it
    int frameRate = 60;
    bool showPointer = true;
    bool microphone = false;   // the default PulseAudio source
    bool systemAudio = false;  // the default sink's monitor
    // The QuickTime movie's path. The file gets its name only once its first fragment is written
    // (until then it has none), so a recording that ends or dies before leaves nothing behind.
    QString outputPath;
    // Takes the name: calls `claim` with candidate paths (outputPath, or "<stem> 2.mov" … when that
    // is taken; `claim` returns 0 or the errno, EEXIST for a taken name) and returns the path taken.
    // Unset: outputPath alone, which must not exist.
    std::function<Result<QString>(const std::function<int(const QByteArray& path)>& claim)> claimName;
    // Where the desktop asks before it shares the screen (a screen-cast portal): the leave it gave
    // last time to share it again without asking, kept by the caller; empty, it asks.
    QString screenShareToken;
    // Told, from start(), the token to keep from now on; empty: forget the one kept (the desktop
    // turned it down, or gave none).
    std::function<void(const QString& token)> keepScreenShareToken;
};

// How a finished recording went.
struct ScreenRecordingSummary {
    QString error;             // empty when the file was completed normally
    bool fileUsable = false;   // the file holds at least its header and one fragment of frames
    bool writeFailed = false;  // the error is the file's (full disk, size limit), not the screen's
    QString path;              // the movie's name, once it has one (empty: no file was left)
    qint64 frames = 0;         // video frames written
    qint64 skippedFrames = 0;  // time slots left without a frame because the machine was too busy
};

// A running capture of a screen area into a fragmented QuickTime movie (H.264 video, AAC audio).
// Grabbing, encoding and sound each run on threads of their own; start() and stop() are called
// from one thread (normally the GUI thread), the callbacks arrive on pipeline threads.
class ScreenRecording {
public:
    virtual ~ScreenRecording() = default;

    // Opens the file, the encoders and the sound sources and returns once the first frame is
    // grabbed. A sound source that cannot be opened is left out (see onNotice); anything else
    // that fails leaves nothing running and no file behind.
    virtual Status start(const ScreenRecordingOptions& options) = 0;

    // Ends the capture and returns when the file is complete (or the pipeline has given up).
    // Safe to call after the pipeline ended by itself; idempotent.
    virtual ScreenRecordingSummary stop() = 0;

    // Monotonic time of the first grabbed frame (time zero of the movie); valid after start().
    virtual std::chrono::steady_clock::time_point firstFrameTime() const = 0;

    // The pipeline stopped by itself (disk full, display gone, encoder failure): what happened, in
    // words a person can read. What was written stays playable; stop() must still be called.
    // Called at most once, on a pipeline thread.
    std::function<void(const QString& reason)> onFailure;

    // A soft problem the recording goes on with (for example no sound server); called at most
    // once per recording, from start().
    std::function<void(const QString& message)> onNotice;
};

// The FFmpeg and PulseAudio backend.
std::unique_ptr<ScreenRecording> createScreenRecording();

}  // namespace platform
