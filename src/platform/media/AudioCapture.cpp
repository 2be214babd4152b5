#include "platform/media/AudioCapture.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <QStringList>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cmath>

namespace platform::media {
namespace {
constexpr int kChunkFrames = AudioCapture::kRate / 100;  // 10 ms per read: stop is quick
// A source this far off the clock is put back in place (a gap becomes silence). Generous, since
// the latency the server reports jumps by tens of milliseconds from one read to the next.
constexpr int64_t kResyncFrames = AudioCapture::kRate / 4;
// How long the mixer waits for a late source before it counts the missing part as silence.
constexpr auto kSourceSlack = std::chrono::milliseconds(500);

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
    bool placed = false;
    int64_t end() const { return start + int64_t(samples.size()) / kChannels; }
};

AudioCapture::AudioCapture() = default;

AudioCapture::~AudioCapture() {
    if (running_) stop(Clock::now());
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
            problems << QString("%1 (%2)").arg(label, QString::fromUtf8(pa_strerror(error)));
            return;
        }
        auto source = std::make_unique<Source>();
        source->label = label;
        source->stream.reset(s);
        sources_.push_back(std::move(source));
    };
    if (systemAudio) add("system audio", "@DEFAULT_MONITOR@");
    if (microphone) add("microphone", nullptr);
    if (problems.isEmpty()) return {};
    return QString("Recording without %1: no sound could be recorded.").arg(problems.join(" and "));
}

Status AudioCapture::openEncoder(bool globalHeader) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return Status::failure("The AAC encoder is not available in this FFmpeg.");
    codec_.reset(avcodec_alloc_context3(codec));
    frame_.reset(av_frame_alloc());
    if (!codec_ || !frame_ || !packet_) return Status::failure("Not enough memory for the sound encoder.");
    AVCodecContext* c = codec_.get();
    c->sample_rate = kRate;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&c->ch_layout, kChannels);
    c->bit_rate = 160000;
    c->time_base = AVRational{1, kRate};
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int r = avcodec_open2(c, codec, nullptr); r < 0) return Status::failure("Cannot start the AAC encoder: " + avErrorText(r));
    frame_->format = c->sample_fmt;
    frame_->nb_samples = c->frame_size;
    frame_->sample_rate = kRate;
    av_channel_layout_copy(&frame_->ch_layout, &c->ch_layout);
    if (av_frame_get_buffer(frame_.get(), 0) < 0) return Status::failure("Not enough memory for the sound encoder.");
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
            break;
        }
        const pa_usec_t latency = pa_simple_get_latency(source.stream.get(), &error);
        const Clock::time_point chunkEnd = Clock::now() - std::chrono::microseconds(latency);
        const int64_t expected = positionOf(chunkEnd) - kChunkFrames;
        std::lock_guard guard(mutex_);
        size_t skip = 0;
        if (!source.placed) {
            source.start = expected;
            source.placed = true;
        } else if (expected > source.end() + kResyncFrames) {
            source.samples.insert(source.samples.end(), size_t(expected - source.end()) * kChannels, 0.0f);
        } else if (expected < source.end() - kResyncFrames) {
            skip = size_t(std::min<int64_t>(source.end() - expected, kChunkFrames)) * kChannels;
        }
        source.samples.insert(source.samples.end(), chunk.begin() + ptrdiff_t(skip), chunk.end());
        // Nothing before time zero is kept.
        while (source.start < mixedUntil_ && !source.samples.empty()) {
            const int64_t drop = std::min<int64_t>(mixedUntil_ - source.start, int64_t(source.samples.size()) / kChannels);
            source.samples.erase(source.samples.begin(), source.samples.begin() + ptrdiff_t(drop * kChannels));
            source.start += drop;
            if (drop == 0) break;
        }
        wake_.notify_one();
    }
}

Status AudioCapture::encodeFrame(int64_t position) {
    const int n = codec_->frame_size;
    if (int r = av_frame_make_writable(frame_.get()); r < 0) return Status::failure("The sound encoder failed: " + avErrorText(r));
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
        const int64_t used = std::clamp<int64_t>(position + n - s->start, 0, int64_t(s->samples.size()) / kChannels);
        s->samples.erase(s->samples.begin(), s->samples.begin() + ptrdiff_t(used * kChannels));
        s->start = std::max(s->start + used, position + n);
    }
    for (int i = 0; i < n; ++i) {
        left[i] = std::clamp(left[i], -1.0f, 1.0f);
        right[i] = std::clamp(right[i], -1.0f, 1.0f);
    }
    // AAC starts with the encoder's priming samples, which would put the first packet before time
    // zero; a fragmented movie cannot hold that, so the track starts priming-late (21 ms) instead.
    frame_->pts = position + codec_->initial_padding;
    if (int r = avcodec_send_frame(codec_.get(), frame_.get()); r < 0) return Status::failure("The sound encoder failed: " + avErrorText(r));
    for (;;) {
        const int r = avcodec_receive_packet(codec_.get(), packet_.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return Done{};
        if (r < 0) return Status::failure("The sound encoder failed: " + avErrorText(r));
        Status st = sink_(packet_.get());
        av_packet_unref(packet_.get());
        if (!st) return st;
    }
}

Status AudioCapture::mixAvailable(int64_t forceUntil) {
    const int64_t n = codec_->frame_size;
    for (;;) {
        int64_t covered = INT64_MAX;
        for (auto& s : sources_) covered = std::min(covered, s->placed ? s->end() : int64_t(0));
        const int64_t ready = std::max(covered, forceUntil);
        if (mixedUntil_ + n > ready) return Done{};
        if (Status st = encodeFrame(mixedUntil_); !st) return st;
        mixedUntil_ += n;
    }
}

void AudioCapture::mixLoop() {
    std::unique_lock lock(mutex_);
    while (running_) {
        wake_.wait_for(lock, std::chrono::milliseconds(50));
        if (!running_ || failed_) continue;
        const Status st = mixAvailable(positionOf(Clock::now() - kSourceSlack));
        if (!st) {
            failed_ = true;
            if (onFailure_) onFailure_(st.error());
        }
    }
}

Status AudioCapture::stop(Clock::time_point end) {
    if (!running_.exchange(false)) return Done{};
    wake_.notify_all();
    for (auto& s : sources_)
        if (s->thread.joinable()) s->thread.join();
    if (mixer_.joinable()) mixer_.join();
    std::lock_guard guard(mutex_);
    if (failed_) return Status::failure("The sound could not be recorded to the end.");
    if (Status st = mixAvailable(positionOf(end)); !st) return st;
    if (int r = avcodec_send_frame(codec_.get(), nullptr); r < 0) return Status::failure("The sound encoder failed: " + avErrorText(r));
    for (;;) {
        const int r = avcodec_receive_packet(codec_.get(), packet_.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
        if (r < 0) return Status::failure("The sound encoder failed: " + avErrorText(r));
        Status st = sink_(packet_.get());
        av_packet_unref(packet_.get());
        if (!st) return st;
    }
    return Done{};
}

}  // namespace platform::media
