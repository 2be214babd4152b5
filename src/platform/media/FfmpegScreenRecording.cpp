#include "platform/media/FfmpegScreenRecording.h"

#include "platform/ScreenGrabber.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

#include <pthread.h>

namespace platform::media {
namespace {
// Frames waiting for the encoder (a tenth of a second at 60 frames per second); beyond it the
// grabber skips a slot rather than letting memory grow.
constexpr size_t kQueueDepth = 6;
// How far the grabber may fall behind its time line before it gives slots up.
constexpr auto kMaxLag = std::chrono::milliseconds(100);
}  // namespace

FfmpegScreenRecording::FfmpegScreenRecording(ScreenGrabber& grabber) : screen_(grabber) {
    // FFmpeg's own chatter stays off the program's standard error; failures come back as errors.
    av_log_set_level(AV_LOG_ERROR);
}

FfmpegScreenRecording::~FfmpegScreenRecording() { stop(); }

void FfmpegScreenRecording::fail(const QString& reason) {
    {
        std::lock_guard guard(mutex_);
        if (failed_) return;
        failed_ = true;
        failure_ = reason;
    }
    stopRequested_ = true;
    queueChanged_.notify_all();
    if (onFailure) onFailure(reason);
}

Result<FramePtr> FfmpegScreenRecording::grabFrame(int64_t index) {
    Result<QImage> picture = screen_.grab(options_.sourceRect);
    if (!picture)
        return Result<FramePtr>::failure(
            QCoreApplication::translate("FfmpegScreenRecording", "The screen could not be recorded any further: %1")
                .arg(picture.error()));
    if (pointer_) pointer_->drawInto(*picture, options_.sourceRect);
    FramePtr spare;
    {
        std::lock_guard guard(mutex_);
        if (!spare_.empty()) {
            spare = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    return video_.convert(*picture, index, std::move(spare));
}

Status FfmpegScreenRecording::start(const ScreenRecordingOptions& options) {
    if (started_)
        return Status::failure(
            QCoreApplication::translate("FfmpegScreenRecording", "This recording has already been started."));
    options_ = options;
    if (options.sourceRect.isEmpty() || options.outputSize.isEmpty() || options.outputSize.width() % 2 ||
        options.outputSize.height() % 2)
        return Status::failure(QCoreApplication::translate("FfmpegScreenRecording", "The area to record is empty."));
    if (options.frameRate <= 0 || options.frameRate > 240)
        return Status::failure(
            QCoreApplication::translate("FfmpegScreenRecording", "The frame rate must be between 1 and 240."));

    // Sound first: whether there is a sound track is part of the file's header.
    QString notice;
    if (options.microphone || options.systemAudio) {
        audio_ = std::make_unique<AudioCapture>();
        notice = audio_->open(options.microphone, options.systemAudio);
        if (!audio_->hasSources()) audio_.reset();
    }

    // After a failed start the first error is the one reported; the half-made file goes.
    auto cleanupFile = [this] { writer_.discard(); };
    if (Status s = writer_.open(options.outputPath, options.claimName); !s) {
        writer_.discard();
        return s;
    }
    if (Status s = video_.open(options.outputSize, options.frameRate, true); !s) return cleanupFile(), s;
    Result<AVStream*> vs = writer_.addStream(video_.context());
    if (!vs) return cleanupFile(), Status::failure(vs.error());
    videoStream_ = *vs;
    if (audio_) {
        if (Status s = audio_->openEncoder(true); !s) return cleanupFile(), s;
        Result<AVStream*> as = writer_.addStream(audio_->context());
        if (!as) return cleanupFile(), Status::failure(as.error());
        audioStream_ = *as;
    }
    if (Status s = writer_.writeHeader(); !s) return cleanupFile(), s;

    // The first frame is grabbed here so that an area the server will not give fails the start.
    if (options.showPointer) pointer_ = std::make_unique<PointerOverlay>();
    timeZero_ = Clock::now();
    Result<FramePtr> first = grabFrame(0);
    if (!first) return cleanupFile(), Status::failure(first.error());
    queue_.push_back(std::move(*first));

    started_ = true;
    if (audio_)
        audio_->start(
            timeZero_, [this](AVPacket* p) { return writer_.write(p, audio_->context(), audioStream_); },
            [this](const QString& reason) { fail(reason); });
    encoder_ = std::thread([this] { encodeLoop(); });
    grabber_ = std::thread([this] { grabLoop(); });
    if (!notice.isEmpty() && onNotice) onNotice(notice);
    return Done{};
}

FfmpegScreenRecording::Clock::time_point FfmpegScreenRecording::slotTime(int64_t index) const {
    // Computed from the index rather than added up, so that slot n is exactly n / fps after time
    // zero however long the recording runs.
    return timeZero_ + std::chrono::nanoseconds(index * 1000000000LL / options_.frameRate);
}

int64_t FfmpegScreenRecording::slotsBefore(Clock::time_point t) const {
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t - timeZero_).count();
    if (ns <= 0) return 0;
    // The slots whose time lies in [time zero, t): the smallest n with slotTime(n) >= t.
    int64_t n = ns * options_.frameRate / 1000000000LL;
    while (slotTime(n) < t) ++n;
    while (n > 0 && slotTime(n - 1) >= t) --n;
    return n;
}

void FfmpegScreenRecording::grabLoop() {
    pthread_setname_np(pthread_self(), "orv-grab");
    // Slots after the stop are not recorded; those before it are, even when the grabber runs a
    // little behind when the stop comes.
    auto pastStop = [this](int64_t index) {
        return stopRequested_ && slotTime(index) >= Clock::time_point(Clock::duration(stopAt_.load()));
    };
    int64_t index = 1;
    for (;;) {
        if (failed_ || pastStop(index)) break;
        const Clock::time_point due = slotTime(index);
        std::this_thread::sleep_until(due);
        if (failed_ || pastStop(index)) break;
        // Running a little late (a busy machine), frames are grabbed back to back until the time
        // line is caught up, so every slot gets its own picture. Only far behind are slots given
        // up, so that the movie never lags behind the sound.
        const Clock::time_point now = Clock::now();
        if (now - due > kMaxLag) {
            int64_t current = slotsBefore(now) - 1;
            if (stopRequested_)
                current = std::min(current, slotsBefore(Clock::time_point(Clock::duration(stopAt_.load()))));
            skipped_ += std::max<int64_t>(0, current - index);
            index = std::max(current, index + 1);
            continue;
        }
        {
            std::unique_lock lock(mutex_);
            if (!queueChanged_.wait_until(lock, due + kMaxLag,
                                          [this] { return queue_.size() < kQueueDepth || failed_; })) {
                ++skipped_;
                ++index;
                continue;
            }
        }
        Result<FramePtr> frame = grabFrame(index);
        if (!frame) {
            fail(frame.error());
            break;
        }
        {
            std::lock_guard guard(mutex_);
            queue_.push_back(std::move(*frame));
        }
        queueChanged_.notify_all();
        ++index;
    }
    {
        std::lock_guard guard(mutex_);
        grabbingDone_ = true;
    }
    queueChanged_.notify_all();
}

void FfmpegScreenRecording::encodeLoop() {
    pthread_setname_np(pthread_self(), "orv-encode");
    auto sink = [this](AVPacket* p) { return writer_.write(p, video_.context(), videoStream_); };
    for (;;) {
        FramePtr frame;
        {
            std::unique_lock lock(mutex_);
            queueChanged_.wait(lock, [this] { return !queue_.empty() || grabbingDone_ || failed_; });
            if (failed_) return;
            if (queue_.empty()) break;
            frame = std::move(queue_.front());
            queue_.pop_front();
        }
        queueChanged_.notify_all();
        if (Status s = video_.encode(frame.get(), sink); !s) return fail(s.error());
        ++framesWritten_;
        {
            // Back to the grabber for the next picture: the frames in use stay those of the
            // queue and the one being encoded, instead of a new one allocated for every slot.
            std::lock_guard guard(mutex_);
            if (spare_.size() < kQueueDepth) spare_.push_back(std::move(frame));
        }
    }
    if (Status s = video_.finish(sink); !s) fail(s.error());
}

ScreenRecordingSummary FfmpegScreenRecording::stop() {
    ScreenRecordingSummary summary;
    if (!started_) return summary;
    if (stopped_) {
        std::lock_guard guard(mutex_);
        summary.error = failure_;
        summary.path = writer_.path();
        summary.fileUsable = writer_.usable() && !summary.path.isEmpty();
        summary.writeFailed = writer_.writeFailed();
        summary.frames = framesWritten_;
        summary.skippedFrames = skipped_;
        return summary;
    }
    stopped_ = true;
    // The movie ends here: it holds the slots before this moment and the sound up to it.
    const Clock::time_point end = Clock::now();
    stopAt_ = end.time_since_epoch().count();
    stopRequested_ = true;
    queueChanged_.notify_all();
    if (grabber_.joinable()) grabber_.join();
    if (encoder_.joinable()) encoder_.join();
    // Failures while finishing are the caller's to report (the summary), not onFailure's.
    Status audioDone = audio_ ? audio_->stop(end) : Status(Done{});
    Status fileDone = writer_.close();
    std::lock_guard guard(mutex_);
    if (failure_.isEmpty()) failure_ = !fileDone ? fileDone.error() : audioDone.error();
    summary.error = failure_;
    summary.path = writer_.path();
    summary.fileUsable = writer_.usable() && !summary.path.isEmpty();
    summary.writeFailed = writer_.writeFailed();
    summary.frames = framesWritten_;
    summary.skippedFrames = skipped_;
    return summary;
}

}  // namespace platform::media
