#include "store/TempFile.h"

#include "store/Folders.h"

#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

// A writer stops touching its temporary only when it is done or gone; one that was not written to
// for this long, by a process that no longer runs, is left over. The second limit covers a process
// number that was given out again since.
constexpr time_t kStaleSeconds = 60;
constexpr time_t kAbandonedSeconds = 24 * 3600;

const QByteArray kMarker = ".tmp-";

bool procLinks() {
    // Linking an unnamed file into place goes through its /proc entry (linkat with AT_EMPTY_PATH
    // would need a capability that users lack).
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// The writer's process number when `name` is one of our hidden temporaries, else 0.
qint64 writerOf(const char* name) {
    const QByteArray n(name);
    if (!n.startsWith('.')) return 0;
    const qsizetype at = n.lastIndexOf(kMarker);
    if (at <= 1) return 0;
    const QList<QByteArray> parts = n.mid(at + kMarker.size()).split('-');
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty() || parts[1].size() > 7) return 0;
    for (char c : parts[0])
        if (c < '0' || c > '9') return 0;
    for (char c : parts[1])
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return 0;
    bool ok = false;
    const qint64 pid = parts[0].toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

}  // namespace

TempFile::TempFile(QByteArray target) : target_(std::move(target)), folder_(folderOf(target_)) {}

TempFile::~TempFile() {
    close();
    if (!named_.isEmpty()) ::unlink(named_.constData());
}

void TempFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

QByteArray TempFile::hiddenName(const QByteArray& target, qint64 pid) {
    const QByteArray folder = folderOf(target);
    const qsizetype slash = target.lastIndexOf('/');
    // Cut so that the hidden name stays within a file name's 255 bytes for any target's name.
    const QByteArray base = (slash < 0 ? target : target.mid(slash + 1)).left(200);
    return (folder == "/" ? QByteArray() : folder) + "/." + base + kMarker + QByteArray::number(pid) + "-" +
           QByteArray::number(QRandomGenerator::global()->bounded(1u << 30), 36);
}

int TempFile::makeNamed() {
    removeStale(folder_);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = hiddenName(target_, ::getpid());
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            named_ = name;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int TempFile::write(const QByteArray& data, mode_t mode) {
    if (procLinks()) fd_ = ::open(folder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // File systems without unnamed files (and a folder that cannot be written: the named file
    // says why as well) take a hidden name.
    if (fd_ < 0)
        if (const int error = makeNamed()) return error;
    if (mode != mode_t(-1)) ::fchmod(fd_, mode);
    const char* at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, at, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        at += n;
        left -= n;
    }
    // A named file is finished here; an unnamed one stays open, as it is linked through its fd.
    if (!named_.isEmpty()) {
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) return errno;
    }
    return 0;
}

int TempFile::claim(const QByteArray& path) {
    if (!named_.isEmpty()) {
        const int error = Folders::moveNoReplace(named_, path);
        if (error == 0) named_.clear();
        return error;
    }
    if (fd_ < 0) return EBADF;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) != 0) return errno;
    close();
    return 0;
}

int TempFile::replace(const QByteArray& path) {
    if (named_.isEmpty()) {
        // No file system call puts an unnamed file over another: it gets a hidden name for the
        // moment of the rename, which leaves a window of two calls instead of the whole write.
        if (fd_ < 0) return EBADF;
        removeStale(folder_);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
        for (int attempt = 0; attempt < 16 && named_.isEmpty(); ++attempt) {
            const QByteArray name = hiddenName(target_, ::getpid());
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) named_ = name;
            else if (errno != EEXIST) return errno;
        }
        if (named_.isEmpty()) return EEXIST;
        close();
    }
    if (::rename(named_.constData(), path.constData()) != 0) return errno;
    named_.clear();
    return 0;
}

void TempFile::removeStale(const QByteArray& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir) return;
    const time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] != '.' || !std::strstr(entry->d_name, kMarker.constData())) continue;
        const qint64 pid = writerOf(entry->d_name);
        if (pid == 0) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        const time_t idle = now - st.st_mtime;
        const bool writerGone = ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        if ((writerGone && idle >= kStaleSeconds) || idle >= kAbandonedSeconds)
            ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}
