#pragma once

#include "base/Result.h"
#include "platform/media/AvHandles.h"

#include <QImage>
#include <QSize>

#include <functional>

namespace platform::media {

// H.264 through libx264, tuned for screen content: 4:2:0 so that every player plays it, a
// keyframe every second, and an encoder speed that keeps up with 1080p at 60 frames per second.
class VideoEncoder {
public:
    using PacketSink = std::function<Status(AVPacket*)>;

    Status open(QSize outputSize, int frameRate, bool globalHeader);
    const AVCodecContext* context() const { return codec_.get(); }

    // Converts a grabbed RGB32 picture (cropped or scaled to the output size) into a frame for the
    // encoder. Runs on the grabbing thread; the frame is then handed to encode(). `reuse`, a frame
    // an earlier convert() returned and encode() is done with, saves allocating a new one.
    Result<FramePtr> convert(const QImage& picture, int64_t frameIndex, FramePtr reuse = {});

    // Encodes one frame (its pts is its index) and passes the packets that come out to `sink`.
    Status encode(const AVFrame* frame, const PacketSink& sink);
    // Drains the encoder.
    Status finish(const PacketSink& sink);

private:
    Status drain(const PacketSink& sink);

    CodecContextPtr codec_;
    SwsPtr sws_;
    QSize sourceSize_;
    PacketPtr packet_{av_packet_alloc()};
};

}  // namespace platform::media
