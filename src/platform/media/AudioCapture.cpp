#include "platform/media/AudioCapture.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <QCoreApplication>
#include <QStringList>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::media {
namespace {
constexpr int kChunkFrames = AudioCapture::kRate / 100;  // 10 ms per read: stop is quick
// Where a source's samples belong on the time line is worked out from when its reads arrive: no
// sample arrives before it was recorded, so the earliest arrival seen, less the samples read up
// to it, is where the stream began. The samples are then counted on from there, without gaps or
// overlaps. (The latency the server reports is no help: on a monitor source it starts hundreds of
// milliseconds off and then falls by ten milliseconds with every read.)
// The first reads settle the estimate; until then the source is not mixed, so it can still move.
constexpr int kSettleReads = 25;  // 250 ms
// Afterwards the estimate is taken anew every second; a source whose clock has drifted this far
// from ours is put back in place (a gap becomes silence, an overlap is dropped).
constexpr int kCheckReads = 100;
constexpr int64_t kDriftFrames = AudioCapture::kRate / 25;  // 40 ms, well within lip sync
// How long the mixer waits for a late source before it counts the missing part as silence.
constexpr auto kSourceSlack = std::chrono::milliseconds(500);
// How long stop() waits for the sources to deliver the sound up to the moment of the stop (a
// fragment is 40 ms; the rest is for a busy machine).
constexpr auto kStopWait = std::chrono::milliseconds(300);

struct SimpleDeleter {
    void operator()(pa_simple* s) const { pa_simple_free(s); }
};
}  // namespace

struct AudioCapture::Source {
    QString label;
    std::unique_ptr<pa_simple, SimpleDeleter> stream;
    std::thread thread;
    // Interleaved float samples; `start` is the time-line position (in sample frames) of the first.
    std::deque<float> samples;
    int64_t start = 0;
    int64_t origin = 0;            // time-line position of the stream's first sample
    int64_t received = 0;          // sample frames read from the stream
    int64_t earliest = INT64_MAX;  // the earliest origin the reads of this round allow
    int reads = 0;                 // reads in this round
    bool placed = false;
    bool settled = false;
    bool alive = true;  // false once the server stopped giving sound
    int64_t end() const { return start + int64_t(samples.size()) / kChannels; }
    // Moves the stream (what is queued and what is still to come) by `frames`.
    void shift(int64_t frames) {
        start += frames;
        origin += frames;
    }
};

AudioCapture::AudioCapture() = default;

AudioCapture::~AudioCapture() {
    if (running_) (void)stop(Clock::now());  // only after a failed start: the recording reports its own error
}

QString AudioCapture::open(bool microphone, bool systemAudio) {
    QStringList problems;
    auto add = [&](const QString& label, const char* device) {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, kChannels};
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.fragsize = uint32_t(4 * kChunkFrames * kChannels * sizeof(float));
        int error = 0;
        pa_simple* s = pa_simple_new(nullptr, "Orvindel", PA_STREAM_RECORD, device, "Screen recording", &spec, nullptr,
                                     &attr, &error);
        if (!s) {
            // The usual cause on a fresh desktop, said in words rather than as a socket's error.
            const bool noServer = error == PA_ERR_CONNECTIONREFUSED || error == PA_ERR_INVALIDSERVER;
            problems << QString("%1 (%2)").arg(
                label, noServer ? QCoreApplication::translate(
                                      "AudioCapture", "no sound server is running: start PipeWire's pulse service or PulseAudio")
                                : QString::fromUtf8(pa_strerror(error)));
            return;
        }
        auto source = std::make_unique<Source>();
        source->label = label;
        source->stream.reset(s);
        sources_.push_back(std::move(source));
    };
    if (systemAudio) add(QCoreApplication::translate("AudioCapture", "system audio"), "@DEFAULT_MONITOR@");
    if (microphone) add(QCoreApplication::translate("AudioCapture", "microphone"), nullptr);
    if (problems.isEmpty()) return {};
    const QString missing = problems.size() == 2
                                ? QCoreApplication::translate("AudioCapture", "%1 and %2").arg(problems[0], problems[1])
                                : problems[0];
    return QCoreApplication::translate("AudioCapture", "Recording without %1: no sound could be recorded.")
        .arg(missing);
}

Status AudioCapture::openEncoder(bool globalHeader) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return Status::failure(
            QCoreApplication::translate("AudioCapture", "The AAC encoder is not available in this FFmpeg."));
    codec_.reset(avcodec_alloc_context3(codec));
    frame_.reset(av_frame_alloc());
    if (!codec_ || !frame_ || !packet_)
        return Status::failure(QCoreApplication::translate("AudioCapture", "Not enough memory for the sound encoder."));
    AVCodecContext* c = codec_.get();
    c->sample_rate = kRate;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&c->ch_layout, kChannels);
    c->bit_rate = 160000;
    c->time_base = AVRational{1, kRate};
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int r = avcodec_open2(c, codec, nullptr); r < 0)
        return Status::failure(
            QCoreApplication::translate("AudioCapture", "Cannot start the AAC encoder: %1").arg(avErrorText(r)));
    frame_->format = c->sample_fmt;
    frame_->nb_samples = c->frame_size;
    frame_->sample_rate = kRate;
    av_channel_layout_copy(&frame_->ch_layout, &c->ch_layout);
    if (av_frame_get_buffer(frame_.get(), 0) < 0)
        return Status::failure(QCoreApplication::translate("AudioCapture", "Not enough memory for the sound encoder."));
    return Done{};
}

int64_t AudioCapture::positionOf(Clock::time_point t) const {
    return std::chrono::duration_cast<std::chrono::microseconds>(t - timeZero_).count() * kRate / 1000000;
}

void AudioCapture::start(Clock::time_point timeZero, PacketSink sink, std::function<void(const QString&)> onFailure) {
    timeZero_ = timeZero;
    sink_ = std::move(sink);
    onFailure_ = std::move(onFailure);
    running_ = true;
    for (auto& s : sources_) s->thread = std::thread([this, src = s.get()] { readLoop(*src); });
    mixer_ = std::thread([this] { mixLoop(); });
}

void AudioCapture::readLoop(Source& source) {
    std::vector<float> chunk(size_t(kChunkFrames) * kChannels);
    while (running_) {
        int error = 0;
        if (pa_simple_read(source.stream.get(), chunk.data(), chunk.size() * sizeof(float), &error) < 0) {
            // The server went away: this source is silent from now on; the video goes on.
            std::lock_guard guard(mutex_);
            source.alive = false;
            wake_.notify_all();
            break;
        }
        const int64_t arrived = positionOf(Clock::now());
        std::lock_guard guard(mutex_);
        source.received += kChunkFrames;
        const int64_t origin = arrived - source.received;
        if (!source.placed) {
            source.origin = source.start = origin;
            source.placed = true;
        }
        source.earliest = std::min(source.earliest, origin);
        ++source.reads;
        if (!source.settled) {
            source.shift(source.earliest - source.origin);
            if (source.reads >= kSettleReads) {
                source.settled = true;
                source.reads = 0;
                source.earliest = INT64_MAX;
            }
        } else if (source.reads >= kCheckReads) {
            const int64_t drift = source.earliest - source.origin;
            if (std::abs(drift) > kDriftFrames) source.shift(drift);
            source.reads = 0;
            source.earliest = INT64_MAX;
        }
        source.samples.insert(source.samples.end(), chunk.begin(), chunk.end());
        // What lies before the part already mixed (before time zero, to begin with) is not kept.
        if (source.start < mixedUntil_) {
            const int64_t drop =
                std::min<int64_t>(mixedUntil_ - source.start, int64_t(source.samples.size()) / kChannels);
            source.samples.erase(source.samples.begin(), source.samples.begin() + ptrdiff_t(drop * kChannels));
            source.start += drop;
        }
        wake_.notify_all();
    }
}

Status AudioCapture::encodeFrame(int64_t position) {
    const int n = codec_->frame_size;
    if (int r = av_frame_make_writable(frame_.get()); r < 0)
        return Status::failure(
            QCoreApplication::translate("AudioCapture", "The sound encoder failed: %1").arg(avErrorText(r)));
    auto* left = reinterpret_cast<float*>(frame_->data[0]);
    auto* right = reinterpret_cast<float*>(frame_->data[1]);
    std::fill(left, left + n, 0.0f);
    std::fill(right, right + n, 0.0f);
    for (auto& s : sources_) {
        // Sum the part of [position, position + n) this source has, then drop what is used.
        for (int i = 0; i < n; ++i) {
            const int64_t at = position + i - s->start;
            if (at < 0) continue;
            if (size_t(at) * kChannels + 1 >= s->samples.size()) break;
            left[i] += s->samples[size_t(at) * kChannels];
            right[i] += s->samples[size_t(at) * kChannels + 1];
        }
        // Only what was there is consumed: a source that has fallen short keeps its place, and
        // what it delivers late for this frame is dropped when it arrives.
        const int64_t used = std::clamp<int64_t>(position + n - s->start, 0, int64_t(s->samples.size()) / kChannels);
        s->samples.erase(s->samples.begin(), s->samples.begin() + ptrdiff_t(used * kChannels));
        s->start += used;
    }
    for (int i = 0; i < n; ++i) {
        left[i] = std::clamp(left[i], -1.0f, 1.0f);
        right[i] = std::clamp(right[i], -1.0f, 1.0f);
    }
    // AAC starts with the encoder's priming samples, which would put the first packet before time
    // zero; a fragmented movie cannot hold that, so the track starts priming-late (21 ms) instead.
    frame_->pts = position + codec_->initial_padding;
    if (int r = avcodec_send_frame(codec_.get(), frame_.get()); r < 0)
        return Status::failure(
            QCoreApplication::translate("AudioCapture", "The sound encoder failed: %1").arg(avErrorText(r)));
    for (;;) {
        const int r = avcodec_receive_packet(codec_.get(), packet_.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return Done{};
        if (r < 0)
            return Status::failure(
                QCoreApplication::translate("AudioCapture", "The sound encoder failed: %1").arg(avErrorText(r)));
        Status st = sink_(packet_.get());
        av_packet_unref(packet_.get());
        if (!st) return st;
    }
}

Status AudioCapture::mixUntil(int64_t until) {
    const int64_t n = codec_->frame_size;
    while (mixedUntil_ + n <= until) {
        if (Status st = encodeFrame(mixedUntil_); !st) return st;
        mixedUntil_ += n;
    }
    return Done{};
}

void AudioCapture::mixLoop() {
    std::unique_lock lock(mutex_);
    while (running_) {
        wake_.wait_for(lock, std::chrono::milliseconds(50));
        if (!running_ || failed_) continue;
        // Whole frames that every settled source covers, and what a late source has left behind.
        int64_t covered = INT64_MAX;
        for (auto& s : sources_) covered = std::min(covered, s->settled ? s->end() : int64_t(0));
        const int64_t until = std::min(std::max(covered, positionOf(Clock::now() - kSourceSlack)), mixLimit_);
        if (const Status st = mixUntil(until); !st) {
            failed_ = true;
            if (onFailure_) onFailure_(st.error());
        }
    }
}

Status AudioCapture::stop(Clock::time_point end) {
    if (!running_) return Done{};
    {
        // The sound up to the stop is still on its way from the server: wait for it (and mix
        // nothing beyond the stop meanwhile).
        std::unique_lock lock(mutex_);
        const int64_t last = positionOf(end);
        mixLimit_ = last;
        wake_.wait_for(lock, kStopWait, [&] {
            return std::all_of(sources_.begin(), sources_.end(),
                               [&](const auto& s) { return !s->alive || !s->placed || s->end() >= last; });
        });
    }
    running_ = false;
    wake_.notify_all();
    for (auto& s : sources_)
        if (s->thread.joinable()) s->thread.join();
    if (mixer_.joinable()) mixer_.join();
    std::lock_guard guard(mutex_);
    if (failed_)
        return Status::failure(
            QCoreApplication::translate("AudioCapture", "The sound could not be recorded to the end."));
    if (Status st = mixUntil(positionOf(end)); !st) return st;
    if (int r = avcodec_send_frame(codec_.get(), nullptr); r < 0)
        return Status::failure(
            QCoreApplication::translate("AudioCapture", "The sound encoder failed: %1").arg(avErrorText(r)));
    for (;;) {
        const int r = avcodec_receive_packet(codec_.get(), packet_.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
        if (r < 0)
            return Status::failure(
                QCoreApplication::translate("AudioCapture", "The sound encoder failed: %1").arg(avErrorText(r)));
        Status st = sink_(packet_.get());
        av_packet_unref(packet_.get());
        if (!st) return st;
    }
    return Done{};
}

}  // namespace platform::media
