#pragma once

#include "platform/ScreenGrabber.h"
#include "platform/ScreenRecording.h"
#include "platform/media/AudioCapture.h"
#include "platform/media/MovWriter.h"
#include "platform/media/PointerOverlay.h"
#include "platform/media/VideoEncoder.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::media {

// Three stages joined by a short queue: the grabbing thread takes the area from the X server at
// the frame rate (our own windows left out by the shared screen grabber), draws the pointer and
// converts the picture; the encoding thread compresses it and writes the file; AudioCapture runs
// its own threads. Every frame is stamped with its slot on the monotonic clock (slot n begins
// n / fps after time zero); the movie holds the slots that begin before the stop, so a movie of
// n seconds has n × frame rate frames and sound and picture share one time line.
class FfmpegScreenRecording final : public ScreenRecording {
public:
    explicit FfmpegScreenRecording(ScreenGrabber& grabber);
    ~FfmpegScreenRecording() override;

    Status start(const ScreenRecordingOptions& options) override;
    ScreenRecordingSummary stop() override;
    std::chrono::steady_clock::time_point firstFrameTime() const override { return timeZero_; }

private:
    using Clock = std::chrono::steady_clock;
    void grabLoop();
    void encodeLoop();
    Result<FramePtr> grabFrame(int64_t index);
    void fail(const QString& reason);
    // When slot `index` begins (frame `index` is stamped index / fps after time zero).
    Clock::time_point slotTime(int64_t index) const;
    // How many slots begin before `t`.
    int64_t slotsBefore(Clock::time_point t) const;

    ScreenGrabber& screen_;
    ScreenRecordingOptions options_;
    MovWriter writer_;
    VideoEncoder video_;
    AVStream* videoStream_ = nullptr;
    std::unique_ptr<AudioCapture> audio_;
    AVStream* audioStream_ = nullptr;
    Clock::time_point timeZero_;
    Clock::time_point stopTime_;

    std::mutex mutex_;
    std::condition_variable queueChanged_;
    std::deque<FramePtr> queue_;
    std::vector<FramePtr> spare_;  // frames the encoder is done with, for the grabber to fill again
    bool grabbingDone_ = false;
    std::atomic<bool> stopRequested_{false};
    std::atomic<Clock::rep> stopAt_{0};  // the stop's moment, valid once stopRequested_ is set
    std::atomic<bool> failed_{false};
    QString failure_;
    std::atomic<qint64> framesWritten_{0};
    std::atomic<qint64> skipped_{0};
    std::unique_ptr<PointerOverlay> pointer_;
    bool started_ = false;
    bool stopped_ = false;
    FramePtr firstFrame_;
    std::thread grabber_;
    std::thread encoder_;
};

}  // namespace platform::media
