#pragma once

#include "base/Result.h"
#include "platform/media/AvHandles.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::media {

// Sound for a recording: the microphone (the default PulseAudio source) and/or the system's
// sound (the default sink's monitor), each read on a thread of its own, placed on the movie's
// time line by the monotonic clock, mixed into one stereo track and encoded as AAC on a third.
class AudioCapture {
public:
    using PacketSink = std::function<Status(AVPacket*)>;
    using Clock = std::chrono::steady_clock;
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;

    AudioCapture();
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    // Connects to the sound server for the sources asked for. Sources that cannot be opened are
    // left out; the returned text says which and why (empty when all opened).
    QString open(bool microphone, bool systemAudio);
    bool hasSources() const { return !sources_.empty(); }

    Status openEncoder(bool globalHeader);
    const AVCodecContext* context() const { return codec_.get(); }

    // Starts reading and encoding; sample times are measured from `timeZero`. `onFailure` is
    // called (once, on an audio thread) when the encoder or the sink fails.
    void start(Clock::time_point timeZero, PacketSink sink, std::function<void(const QString&)> onFailure);

    // Waits briefly for the sound up to `end` to arrive, stops reading and encodes everything up
    // to `end` (silence where a source fell short).
    Status stop(Clock::time_point end);

private:
    struct Source;
    void readLoop(Source& source);
    void mixLoop();
    // Mixes and encodes the whole frames that end by `until` (a time-line position).
    Status mixUntil(int64_t until);
    Status encodeFrame(int64_t position);
    int64_t positionOf(Clock::time_point t) const;

    std::vector<std::unique_ptr<Source>> sources_;
    CodecContextPtr codec_;
    FramePtr frame_;
    PacketPtr packet_{av_packet_alloc()};
    PacketSink sink_;
    std::function<void(const QString&)> onFailure_;
    Clock::time_point timeZero_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> running_{false};
    bool failed_ = false;
    int64_t mixedUntil_ = 0;        // sample frames already encoded
    int64_t mixLimit_ = INT64_MAX;  // the stop's position, once stop() began
    std::thread mixer_;
};

}  // namespace platform::media
