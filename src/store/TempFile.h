#pragma once

#include <QByteArray>

#include <sys/types.h>

// A file written beside the name it is meant for and put there whole, so that nobody ever sees
// half of it under that name. Where the file system allows, it has no name at all until then
// (O_TMPFILE): a process killed while writing leaves nothing behind. Elsewhere it is a hidden
// ".NAME.tmp-PID-XXXX" beside the target, and such files of writers that are gone are removed
// whenever another one is made in that folder. Paths are native bytes; failures are errno values.
class TempFile {
public:
    // Nothing is made yet; `target` is the path the file is meant for (its folder is used).
    explicit TempFile(QByteArray target);
    ~TempFile();  // a file not put in place goes
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Makes the file and writes all of `data`, with `mode` (less the umask for a new file).
    // 0 or the errno.
    int write(const QByteArray& data, mode_t mode);
    // Puts the written file at `path` unless something is there: 0, EEXIST, or another errno.
    int claim(const QByteArray& path);
    // Puts the written file at `path` over whatever file is there: 0 or the errno.
    int replace(const QByteArray& path);

    // Removes our hidden temporaries in `folder` whose writer is gone (see the class comment).
    static void removeStale(const QByteArray& folder);
    // The hidden name for a temporary of `target`, as a writer with `pid` makes it.
    static QByteArray hiddenName(const QByteArray& target, qint64 pid);

private:
    int makeNamed();
    void close();

    QByteArray target_;
    QByteArray folder_;
    QByteArray named_;  // the hidden name while there is one
    int fd_ = -1;       // open until the file is in place: an unnamed file is linked through it
};
