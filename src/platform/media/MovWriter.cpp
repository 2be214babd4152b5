#include "platform/media/MovWriter.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::media {
namespace {
constexpr int kIoBufferSize = 256 * 1024;

bool isFullDisk(int err) { return err == ENOSPC || err == EDQUOT; }
}  // namespace

// close() is called and checked on every normal path; here only a writer abandoned after a failure is let go.
MovWriter::~MovWriter() { (void)close(); }

int MovWriter::writeCallback(void* opaque, uint8_t* data, int size) {
    auto* self = static_cast<MovWriter*>(opaque);
    int done = 0;
    while (done < size) {
        const ssize_t n = ::write(self->fd_, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            if (!self->writeErrno_) self->writeErrno_ = err;
            return AVERROR(err);
        }
        done += int(n);
    }
    self->written_ += size;
    return size;
}

int64_t MovWriter::seekCallback(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<MovWriter*>(opaque);
    if (whence == AVSEEK_SIZE) {
        const off_t here = ::lseek(self->fd_, 0, SEEK_CUR);
        const off_t end = ::lseek(self->fd_, 0, SEEK_END);
        ::lseek(self->fd_, here, SEEK_SET);
        return end;
    }
    const off_t r = ::lseek(self->fd_, offset, whence & ~AVSEEK_FORCE);
    return r < 0 ? AVERROR(errno) : r;
}

QString MovWriter::failureText(const QString& what, int code) const {
    // Before its first whole fragment a movie has nothing worth keeping, and it is not kept.
    const bool kept = hasFrames();
    if (writeErrno_ && isFullDisk(writeErrno_) && !kept)
        return QCoreApplication::translate("MovWriter",
                                           "The disk is full: the recording was stopped, too soon to keep any of it.");
    if (writeErrno_ == EFBIG && !kept)
        return QCoreApplication::translate("MovWriter",
                                           "The movie reached the largest file size allowed here before its first "
                                           "second was written: the recording was stopped, and nothing was kept.");
    if (writeErrno_ && isFullDisk(writeErrno_))
        return QCoreApplication::translate(
                   "MovWriter",
                   "The disk is full: the recording was stopped. What was recorded until then is kept in %1.")
            .arg(path_);
    // The process's file-size limit (ulimit -f); SIGXFSZ is ignored so that it arrives here.
    if (writeErrno_ == EFBIG)
        return QCoreApplication::translate(
                   "MovWriter",
                   "The movie reached the largest file size allowed here: the recording was stopped. What was "
                   "recorded until then is kept in %1.")
            .arg(path_);
    if (writeErrno_)
        return QCoreApplication::translate("MovWriter", "Cannot write the movie %1: %2")
            .arg(path_, QString::fromLocal8Bit(std::strerror(writeErrno_)));
    return QCoreApplication::translate("MovWriter", "%1 failed: %2").arg(what, avErrorText(code));
}

Status MovWriter::open(const QString& path, const ClaimName& claimName) {
    path_ = path;
    claimName_ = claimName ? claimName : ClaimName([path](const std::function<int(const QByteArray&)>& claim) {
        const int error = claim(QFile::encodeName(path));
        if (error == 0) return Result<QString>(path);
        return Result<QString>::failure(QCoreApplication::translate("MovWriter", "Cannot create %1: %2")
                                            .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    });
    fd_ = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        // No unnamed files here (or no folder): the name is taken at once, by creating it.
        const Result<QString> taken = claimName_([this](const QByteArray& candidate) {
            fd_ = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            return fd_ < 0 ? errno : 0;
        });
        if (!taken) return Status::failure(taken.error());
        path_ = *taken;
        named_ = true;
    }

    if (int r = avformat_alloc_output_context2(&format_, nullptr, "mov", nullptr); r < 0 || !format_)
        return Status::failure(
            QCoreApplication::translate("MovWriter", "The QuickTime writer is not available: %1").arg(avErrorText(r)));
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    io_ = avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, &MovWriter::writeCallback,
                             &MovWriter::seekCallback);
    if (!io_) {
        av_free(buffer);
        return Status::failure(QCoreApplication::translate("MovWriter", "Not enough memory for the movie writer."));
    }
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    return Done{};
}

Result<AVStream*> MovWriter::addStream(const AVCodecContext* encoder) {
    AVStream* s = avformat_new_stream(format_, nullptr);
    if (!s)
        return Result<AVStream*>::failure(
            QCoreApplication::translate("MovWriter", "Not enough memory for a movie track."));
    if (int r = avcodec_parameters_from_context(s->codecpar, encoder); r < 0)
        return Result<AVStream*>::failure(
            QCoreApplication::translate("MovWriter", "Cannot set up a movie track: %1").arg(avErrorText(r)));
    s->time_base = encoder->time_base;
    return s;
}

Status MovWriter::writeHeader() {
    std::lock_guard guard(mutex_);
    AVDictionary* opts = nullptr;
    // A fragment per keyframe (one a second at most apart) and an empty index up front: a file cut
    // off at any point plays up to its last complete fragment.
    av_dict_set(&opts, "movflags", "frag_keyframe+empty_moov", 0);
    const int r = avformat_write_header(format_, &opts);
    av_dict_free(&opts);
    if (r < 0)
        return Status::failure(failureText(QCoreApplication::translate("MovWriter", "Writing the movie header"), r));
    avio_flush(io_);
    if (io_->error < 0)
        return Status::failure(
            failureText(QCoreApplication::translate("MovWriter", "Writing the movie header"), io_->error));
    headerWritten_ = true;
    headerBytes_ = written_;
    wholeUpTo_ = headerEnd_ = ::lseek(fd_, 0, SEEK_CUR);
    return Done{};
}

Status MovWriter::claimName() {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    const Result<QString> taken = claimName_([&self](const QByteArray& candidate) {
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, candidate.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                                             : errno;
    });
    if (!taken) return Status::failure(taken.error());
    path_ = *taken;
    named_ = true;
    return Done{};
}

Status MovWriter::write(AVPacket* packet, const AVCodecContext* encoder, AVStream* stream) {
    std::lock_guard guard(mutex_);
    if (!format_ || !headerWritten_)
        return Status::failure(QCoreApplication::translate("MovWriter", "The movie is already closed."));
    // Each video frame lasts one tick of the encoder's time base (one frame period).
    if (packet->duration == 0 && encoder->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    const bool keyframe = encoder->codec_type == AVMEDIA_TYPE_VIDEO && (packet->flags & AV_PKT_FLAG_KEY);
    // Not interleaved on purpose: every fragment reaches the file when the next keyframe arrives
    // instead of waiting for the slower track.
    const int r = av_write_frame(format_, packet);
    if (r < 0) return Status::failure(failureText(QCoreApplication::translate("MovWriter", "Writing the movie"), r));
    if (keyframe) {
        avio_flush(io_);
        if (io_->error < 0)
            return Status::failure(
                failureText(QCoreApplication::translate("MovWriter", "Writing the movie"), io_->error));
        wholeUpTo_ = ::lseek(fd_, 0, SEEK_CUR);
        // Start the write-back now so that a power cut loses at most the last fragment or so.
        ::fdatasync(fd_);
        // The first fragment is in: from now on the movie is worth a name.
        if (!named_ && written_ > headerBytes_)
            if (Status s = claimName(); !s) return s;
    }
    return Done{};
}

Status MovWriter::close() {
    std::lock_guard guard(mutex_);
    Status result = Done{};
    if (format_) {
        if (headerWritten_) {
            const int r = av_write_trailer(format_);
            if (r < 0)
                result =
                    Status::failure(failureText(QCoreApplication::translate("MovWriter", "Finishing the movie"), r));
            avio_flush(io_);
            if (result && io_->error < 0)
                result = Status::failure(
                    failureText(QCoreApplication::translate("MovWriter", "Finishing the movie"), io_->error));
            // After a failed write (a full disk, the file-size limit) the file ends with a piece of
            // a fragment, which players report as damaged: it goes, and the movie ends with the
            // last whole fragment.
            if (writeErrno_ && fd_ >= 0 && wholeUpTo_ > 0) (void)::ftruncate(fd_, wholeUpTo_);
            // A movie shorter than a fragment gets its name now; one without frames never does,
            // nor one whose first fragment did not fit.
            if (!named_ && fd_ >= 0 && hasFrames())
                if (Status s = claimName(); !s && result) result = s;
        }
        avformat_free_context(format_);
        format_ = nullptr;
    }
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (fd_ >= 0) {
        if (::fsync(fd_) != 0 && result && errno != EINVAL)
            result = Status::failure(QCoreApplication::translate("MovWriter", "Cannot write the movie %1: %2")
                                         .arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
        ::close(fd_);
        fd_ = -1;
    }
    return result;
}

QString MovWriter::path() const {
    std::lock_guard guard(mutex_);
    return named_ ? path_ : QString();
}

void MovWriter::discard() {
    (void)close();  // the start's own error is the one reported
    std::lock_guard guard(mutex_);
    if (named_) QFile::remove(path_);
    named_ = false;
}

bool MovWriter::writeFailed() const {
    std::lock_guard guard(mutex_);
    return writeErrno_ != 0;
}

bool MovWriter::usable() const {
    std::lock_guard guard(mutex_);
    return headerWritten_ && hasFrames();
}

}  // namespace platform::media
