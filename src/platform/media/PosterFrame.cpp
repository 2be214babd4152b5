/*
 * Opens a movie, seeks back to a keyframe near the poster time and decodes forward until the
 * picture on screen at that moment is found. That frame is shrunk to fit the requested side,
 * turned as the track's display matrix asks and returned as an image. A movie that cannot be
 * opened or yields no frame comes back as an error text. The FFmpeg objects sit in owning handles,
 * so early returns release them.
 */
#include "platform/PosterFrame.h"

#include "platform/media/AvHandles.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
}

#include <QCoreApplication>
#include <QFile>
#include <QTransform>

#include <cmath>

namespace platform {
using namespace platform::media;

namespace {
// In seconds, counted from the start of the video track.
constexpr double kPosterTime = 0.2;

// Clockwise degrees a player turns the stored picture by, from the track's display matrix.
int rotationOf(const AVStream* stream) {
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // The matrix is nine 32-bit values; missing or shorter side data counts as no rotation.
    if (!matrix || size < 9 * sizeof(int32_t)) return 0;
    // av_display_rotation_get gives the counter-clockwise angle.
    const double ccw = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(ccw)) return 0;
    // A counter-clockwise angle of 90 gives -90 here, which becomes 270 below; an angle of -90
    // gives 90 directly.
    int cw = int(std::lround(-ccw)) % 360;
    if (cw < 0) cw += 360;
    return cw;
}

Result<QImage> toImage(const AVFrame* frame, int maxSide, int rotation) {
    // Turning keeps the longer side, so the box can be applied to the stored picture.
    const double k = std::min(1.0, double(maxSide) / double(std::max(frame->width, frame->height)));
    // A 1920x1080 frame with maxSide 480 gives k = 0.25 and so 480x270. A smaller frame keeps its
    // size, and a very thin one keeps at least one pixel each way.
    const int w = std::max(1, int(std::lround(frame->width * k)));
    const int h = std::max(1, int(std::lround(frame->height * k)));
    SwsPtr sws(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_BGRA,
                              SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!sws)
        return Result<QImage>::failure(
            QCoreApplication::translate("PosterFrame", "The movie's picture format cannot be converted."));
    // On a little-endian machine this format lies in memory as B, G, R and a fourth byte, the
    // layout the scaler writes as BGRA.
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return Result<QImage>::failure(
            QCoreApplication::translate("PosterFrame", "Not enough memory for the poster frame."));
    uint8_t* dst[] = {image.bits()};
    const int stride[] = {int(image.bytesPerLine())};
    sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, dst, stride);
    if (rotation != 0) image = image.transformed(QTransform().rotate(rotation));
    return image;
}
}  // namespace

Result<QImage> readPosterFrame(const QString& moviePath, int maxSide) {
    using R = Result<QImage>;
    AVFormatContext* raw = nullptr;
    const QByteArray path = QFile::encodeName(moviePath);
    if (int r = avformat_open_input(&raw, path.constData(), nullptr, nullptr); r < 0)
        return R::failure(
            QCoreApplication::translate("PosterFrame", "Cannot open the movie %1: %2").arg(moviePath, avErrorText(r)));
    // Ownership starts only here because a failed avformat_open_input() has already freed the
    // context.
    InputPtr input(raw);
    if (int r = avformat_find_stream_info(input.get(), nullptr); r < 0)
        return R::failure(
            QCoreApplication::translate("PosterFrame", "Cannot read the movie %1: %2").arg(moviePath, avErrorText(r)));
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec)
        return R::failure(QCoreApplication::translate("PosterFrame", "The movie %1 has no picture that can be decoded.")
                              .arg(moviePath));
    AVStream* stream = input->streams[index];
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder)
        return R::failure(QCoreApplication::translate("PosterFrame", "Not enough memory to decode the movie."));
    avcodec_parameters_to_context(decoder.get(), stream->codecpar);
    decoder->thread_count = 2;
    if (int r = avcodec_open2(decoder.get(), codec, nullptr); r < 0)
        return R::failure(
            QCoreApplication::translate("PosterFrame", "Cannot decode the movie: %1").arg(avErrorText(r)));

    // The target is in stream ticks: with a time base of 1/90000 it is about 18000.
    const int64_t target = int64_t(kPosterTime / av_q2d(stream->time_base));
    const int64_t startPts = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    // Decoding can only start cleanly at a keyframe, so the seek goes backward and take() passes
    // over the frames in between.
    av_seek_frame(input.get(), index, startPts + target, AVSEEK_FLAG_BACKWARD);

    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc()), kept(av_frame_alloc());
    if (!packet || !frame || !kept)
        return R::failure(QCoreApplication::translate("PosterFrame", "Not enough memory to decode the movie."));
    bool have = false;
    // Decodes until the frame on screen at the poster time; a shorter movie gives its last frame.
    auto take = [&]() -> bool {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            const int64_t pts =
                frame->best_effort_timestamp == AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
            // This frame comes after the target, so the one kept before it is still on screen
            // then. At four frames a second in 1/90000 ticks, the frame at 22500 is past 18000 and
            // the frame at 0 stays. Without an earlier frame, this one is taken instead.
            if (have && pts != AV_NOPTS_VALUE && pts - startPts > target) return true;
            // av_frame_move_ref() overwrites its destination without releasing it, so the previous
            // picture has to be let go first.
            av_frame_unref(kept.get());
            av_frame_move_ref(kept.get(), frame.get());
            have = true;
            if (pts != AV_NOPTS_VALUE && pts - startPts >= target) return true;
        }
        return false;
    };
    bool done = false;
    while (!done && av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index) {
            avcodec_send_packet(decoder.get(), packet.get());
            done = take();
        }
        av_packet_unref(packet.get());
    }
    if (!done) {
        // The null packet makes the decoder hand out frames it still holds back, which in a short
        // movie may be the only ones.
        avcodec_send_packet(decoder.get(), nullptr);
        take();
    }
    if (!have)
        return R::failure(QCoreApplication::translate("PosterFrame", "The movie %1 has no picture that can be decoded.")
                              .arg(moviePath));
    return toImage(kept.get(), std::max(1, maxSide), rotationOf(stream));
}

}  // namespace platform
