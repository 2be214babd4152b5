#pragma once

#include "base/Result.h"
#include "platform/media/AvHandles.h"

#include <QString>

#include <mutex>

namespace platform::media {

// The movie file: a QuickTime container written in fragments of about a second (one per video
// keyframe), so that whatever happens to the process, the file is playable up to the last
// fragment. Writes go straight to a file descriptor of our own so that a full disk is reported
// as such and every fragment can be pushed to the disk as it is completed.
class MovWriter {
public:
    MovWriter() = default;
    ~MovWriter();
    MovWriter(const MovWriter&) = delete;
    MovWriter& operator=(const MovWriter&) = delete;

    // Creates the file (it must not exist) and the container; streams are added next.
    Status open(const QString& path);
    // A stream for the encoder's packets; call before writeHeader().
    Result<AVStream*> addStream(const AVCodecContext* encoder);
    Status writeHeader();

    // Thread-safe. The packet's time stamps are in the encoder's time base.
    Status write(AVPacket* packet, const AVCodecContext* encoder, AVStream* stream);

    // Finishes the last fragment and closes the file. Idempotent.
    Status close();

    // The header and at least one fragment have reached the file.
    bool usable() const;
    // A write to the file failed (the disk, a quota or the file-size limit).
    bool writeFailed() const;

private:
    static int writeCallback(void* opaque, uint8_t* data, int size);
    static int64_t seekCallback(void* opaque, int64_t offset, int whence);
    QString failureText(const QString& what, int code) const;

    mutable std::mutex mutex_;
    QString path_;
    int fd_ = -1;
    int writeErrno_ = 0;  // errno of the first failed write, for the message
    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;
    bool headerWritten_ = false;
    qint64 bytesAfterHeader_ = 0;
    qint64 headerBytes_ = 0;
    qint64 written_ = 0;
};

}  // namespace platform::media
