#pragma once

#include "base/Result.h"
#include "platform/media/AvHandles.h"

#include <QByteArray>
#include <QString>

#include <functional>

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

    // What takes the movie's name (see ScreenRecordingOptions::claimName).
    using ClaimName = std::function<Result<QString>(const std::function<int(const QByteArray& path)>& claim)>;

    // Creates the file and the container; streams are added next. The file is made without a name
    // where the file system allows (O_TMPFILE) and claims its name with the first fragment, so a
    // movie that never got one leaves nothing; elsewhere the name is claimed at once.
    Status open(const QString& path, const ClaimName& claimName);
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
    // The name the movie has; empty while it has none.
    QString path() const;
    // After a failed start: the file goes, named or not.
    void discard();

private:
    static int writeCallback(void* opaque, uint8_t* data, int size);
    static int64_t seekCallback(void* opaque, int64_t offset, int whence);
    QString failureText(const QString& what, int code) const;
    Status claimName();  // links the unnamed file under its name; the caller holds mutex_
    // Whether the file holds frames worth keeping: after a failed write, only whole fragments
    // count. The caller holds mutex_.
    bool hasFrames() const { return writeErrno_ ? wholeUpTo_ > headerEnd_ : written_ > headerBytes_; }

    mutable std::mutex mutex_;
    QString path_;  // the name asked for, then the name taken
    bool named_ = false;
    ClaimName claimName_;
    int fd_ = -1;
    int writeErrno_ = 0;  // errno of the first failed write, for the message
    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;
    bool headerWritten_ = false;
    qint64 headerBytes_ = 0;
    qint64 written_ = 0;
    qint64 headerEnd_ = 0;  // file offset where the header ends
    qint64 wholeUpTo_ = 0;  // file offset where the last complete fragment ends
};

}  // namespace platform::media
