/*
 * Gives FFmpeg's C objects move-only owners that release them at scope exit, and turns the
 * library's error codes into readable text.
 */
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

#include <QString>

#include <memory>

namespace platform::media {

// FFmpeg objects owned by unique_ptr, each with the release call its library asks for.
struct CodecContextDeleter {
    // The call nulls the pointer it is given, here just the by-value parameter.
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct InputDeleter {
    // Also closes the opened file, so this handle fits contexts from avformat_open_input, not ones
    // allocated for output.
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;
using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;

inline QString avErrorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    // An unknown code still yields a generic message, so the return value is not needed.
    av_strerror(code, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

}  // namespace platform::media
