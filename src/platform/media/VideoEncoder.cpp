#include "platform/media/VideoEncoder.h"

#include "platform/media/ColorConvert.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <QCoreApplication>

namespace platform::media {

Status VideoEncoder::open(QSize outputSize, int frameRate, bool globalHeader) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return Status::failure(QCoreApplication::translate(
            "VideoEncoder", "The H.264 encoder (libx264) is not available in this FFmpeg."));
    codec_.reset(avcodec_alloc_context3(codec));
    if (!codec_ || !packet_)
        return Status::failure(QCoreApplication::translate("VideoEncoder", "Not enough memory for the video encoder."));
    AVCodecContext* c = codec_.get();
    c->width = outputSize.width();
    c->height = outputSize.height();
    c->time_base = AVRational{1, frameRate};
    c->framerate = AVRational{frameRate, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = frameRate;  // a keyframe, and so a fragment of the file, at least every second
    c->max_b_frames = 0;
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_IEC61966_2_1;  // the screen's pixels are sRGB
    // The pipeline already runs grabbing and sound on threads of their own; a few encoder threads
    // are enough for 1080p60 and keep memory and start-up time small.
    c->thread_count = 4;
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // "superfast" (CABAC, High profile) keeps text and thin lines crisp at a rate the CPU sustains; a constant quality
    // spends bits on what changes (screen recordings are mostly still).
    av_opt_set(c->priv_data, "preset", "superfast", 0);
    av_opt_set(c->priv_data, "crf", "23", 0);
    av_opt_set(c->priv_data, "profile", "high", 0);
    if (int r = avcodec_open2(c, codec, nullptr); r < 0)
        return Status::failure(
            QCoreApplication::translate("VideoEncoder", "Cannot start the H.264 encoder: %1").arg(avErrorText(r)));
    return Done{};
}

Result<FramePtr> VideoEncoder::convert(const QImage& picture, int64_t frameIndex, FramePtr reuse) {
    AVCodecContext* c = codec_.get();
    // A source at most one pixel larger (the output is made even) is cropped, not scaled: a
    // scaled picture of text would be blurred all over for a pixel.
    QSize source = picture.size();
    if (source.width() >= c->width && source.width() - c->width <= 1) source.setWidth(c->width);
    if (source.height() >= c->height && source.height() - c->height <= 1) source.setHeight(c->height);
    // The encoder has let go of a frame it was given once encode() returned (libx264 copies the
    // picture in); should it still hold one, making it writable gives the frame buffers of its own.
    FramePtr frame;
    if (reuse && reuse->format == c->pix_fmt && reuse->width == c->width && reuse->height == c->height &&
        av_frame_make_writable(reuse.get()) >= 0)
        frame = std::move(reuse);
    if (!frame) {
        frame.reset(av_frame_alloc());
        if (!frame)
            return Result<FramePtr>::failure(
                QCoreApplication::translate("VideoEncoder", "Not enough memory for a video frame."));
        frame->format = c->pix_fmt;
        frame->width = c->width;
        frame->height = c->height;
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return Result<FramePtr>::failure(
                QCoreApplication::translate("VideoEncoder", "Not enough memory for a video frame."));
    }
    if (source == QSize(c->width, c->height) && picture.format() == QImage::Format_RGB32) {
        bgraToYuv420(picture.constBits(), int(picture.bytesPerLine()), c->width, c->height, frame->data[0],
                     frame->linesize[0], frame->data[1], frame->linesize[1], frame->data[2], frame->linesize[2]);
    } else {
        if (!sws_ || source != sourceSize_) {
            sws_.reset(sws_getContext(source.width(), source.height(), AV_PIX_FMT_BGRA, c->width, c->height, c->pix_fmt,
                                      SWS_BICUBIC, nullptr, nullptr, nullptr));
            if (!sws_)
                return Result<FramePtr>::failure(QCoreApplication::translate(
                    "VideoEncoder", "Cannot convert the screen picture for the video encoder."));
            const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
            sws_setColorspaceDetails(sws_.get(), coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
            sourceSize_ = source;
        }
        const QImage rgb =
            picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
        const uint8_t* src[] = {rgb.constBits()};
        const int stride[] = {int(rgb.bytesPerLine())};
        sws_scale(sws_.get(), src, stride, 0, source.height(), frame->data, frame->linesize);
    }
    frame->pts = frameIndex;
    return frame;
}

Status VideoEncoder::drain(const PacketSink& sink) {
    for (;;) {
        const int r = avcodec_receive_packet(codec_.get(), packet_.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return Done{};
        if (r < 0)
            return Status::failure(
                QCoreApplication::translate("VideoEncoder", "The H.264 encoder failed: %1").arg(avErrorText(r)));
        Status s = sink(packet_.get());
        av_packet_unref(packet_.get());
        if (!s) return s;
    }
}

Status VideoEncoder::encode(const AVFrame* frame, const PacketSink& sink) {
    if (int r = avcodec_send_frame(codec_.get(), frame); r < 0)
        return Status::failure(
            QCoreApplication::translate("VideoEncoder", "The H.264 encoder failed: %1").arg(avErrorText(r)));
    return drain(sink);
}

Status VideoEncoder::finish(const PacketSink& sink) {
    if (int r = avcodec_send_frame(codec_.get(), nullptr); r < 0 && r != AVERROR_EOF)
        return Status::failure(
            QCoreApplication::translate("VideoEncoder", "The H.264 encoder failed: %1").arg(avErrorText(r)));
    return drain(sink);
}

}  // namespace platform::media
