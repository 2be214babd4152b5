#include "store/Prefs.h"

#include "store/Folders.h"
#include "store/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>

QString extensionOf(ImageFormat format) { return format == ImageFormat::jpeg ? "jpg" : "png"; }

namespace Prefs {
namespace {

// The parsed document is kept only as long as the file on disk is the same file (device, inode,
// size and modification time); any write, ours or another process's, replaces the inode.
struct Cache {
    std::mutex lock;
    bool valid = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    QJsonObject doc;
    bool damagedInPlace = false;  // unparseable and could not be moved aside: never written over
    QString unreadable;           // why a store that is there cannot be read: never written over
    QString notice;
    bool noticeTaken = false;
};

Cache& cache() {
    static Cache c;
    return c;
}

// Moves an unparseable document aside under a name of its own (a second damaged file in the same
// second gets "-2", …) so that nothing the user had is lost, and remembers to say so once. When it
// cannot be moved it stays where it is, and writes are refused until it is mended or removed.
void quarantine(Cache& c, const QString& path, const QString& why) {
    const QString base = path + ".corrupt-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    // This starting error is what remains when all 1000 candidate names are taken.
    Result<QString> aside = Result<QString>::failure(QString::fromLocal8Bit(std::strerror(EEXIST)));
    for (int n = 1; n <= 1000; ++n) {
        const QString candidate = n == 1 ? base : QString("%1-%2").arg(base).arg(n);
        const int error = Folders::moveNoReplace(QFile::encodeName(path), QFile::encodeName(candidate));
        if (error == EEXIST) continue;
        aside = error == 0 ? Result<QString>(candidate)
                           : Result<QString>::failure(QString::fromLocal8Bit(std::strerror(error)));
        break;
    }
    c.damagedInPlace = !aside;
    const QString notice =
        aside
            ? QCoreApplication::translate(
                  "Prefs", "The preferences file could not be read (%1); it was moved to %2 and the defaults are used.")
                  .arg(why, *aside)
            : QCoreApplication::translate(
                  "Prefs",
                  "The preferences file %1 could not be read (%2) and could not be moved aside (%3); the defaults "
                  "are used and the file is left as it is, so settings cannot be saved until it is mended or removed.")
                  .arg(path, why, aside.error());
    // A document left in place is parsed, and its move tried, again at each load. Comparing the
    // texts keeps that from logging a warning per read and from making a notice already handed out
    // due again.
    if (notice == c.notice) return;  // the same file seen again: said once
    c.notice = notice;
    c.noticeTaken = false;
    qCWarning(lcPrefs, "%s", qUtf8Printable(c.notice));
}

// Tells once that the store is there but cannot be read, so that the defaults in use are no surprise.
void noteUnreadable(Cache& c, const QString& path, const QString& why) {
    c.valid = false;
    c.unreadable = why;
    const QString notice = QCoreApplication::translate("Prefs",
                                                       "The preferences file %1 cannot be read (%2); the defaults are "
                                                       "used, and settings are not saved until it can be read.")
                               .arg(path, why);
    qCDebug(lcPrefs, "%s", qUtf8Printable(notice));
    if (notice == c.notice) return;
    c.notice = notice;
    c.noticeTaken = false;
}

QString notAFile(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return QCoreApplication::translate("Prefs", "it is a folder, not a file");
    if (S_ISFIFO(st.st_mode)) return QCoreApplication::translate("Prefs", "it is a pipe, not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QCoreApplication::translate("Prefs", "it is a device, not a file");
    return QCoreApplication::translate("Prefs", "it is not a regular file");
}

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Reads the document; the caller holds the cache lock. Only a regular file is ever opened, and
// without blocking, so that a pipe or a device put in its place cannot hold up the caller.
QJsonObject load(Cache& c) {
    const QString path = storePath();
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    c.damagedInPlace = false;
    c.unreadable.clear();
    if (::stat(name.constData(), &st) != 0) {
        const int error = errno;
        c.valid = false;
        // A link to nothing is the user's, to be mended, not replaced by a file of ours.
        struct stat link {};
        if (error == ENOENT && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            noteUnreadable(c, path, QCoreApplication::translate("Prefs", "it is a link to a file that is not there"));
        // Otherwise nothing is stored yet: the defaults, and the first write makes the file.
        else if (error != ENOENT && error != ENOTDIR) noteUnreadable(c, path, errorText(error));
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        noteUnreadable(c, path, notAFile(st));
        return {};
    }
    if (c.valid && st.st_dev == c.dev && st.st_ino == c.ino && st.st_size == c.size &&
        st.st_mtim.tv_sec == c.mtime.tv_sec && st.st_mtim.tv_nsec == c.mtime.tv_nsec)
        return c.doc;

    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        noteUnreadable(c, path, errorText(errno));
        return {};
    }
    // The name may have been given to something else since the stat above.
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        const QString why = statted ? notAFile(st) : errorText(errno);
        ::close(fd);
        noteUnreadable(c, path, why);
        return {};
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        noteUnreadable(c, path, f.errorString());
        return {};
    }
    const QByteArray text = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        noteUnreadable(c, path, f.errorString());
        return {};
    }
    f.close();
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        quarantine(c, path,
                   err.error != QJsonParseError::NoError ? err.errorString()
                                                         : QCoreApplication::translate("Prefs", "not a JSON object"));
        c.valid = false;
        return {};
    }
    c.valid = true;
    c.dev = st.st_dev;
    c.ino = st.st_ino;
    c.size = st.st_size;
    c.mtime = st.st_mtim;
    c.doc = doc.object();
    qCDebug(lcPrefs, "read %lld keys from %s", qint64(c.doc.size()), qUtf8Printable(path));
    return c.doc;
}

Status notWritten(const QString& path, const QString& why) {
    qCDebug(lcPrefs, "not written: %s: %s", qUtf8Printable(path), qUtf8Printable(why));
    return Status::failure(
        QCoreApplication::translate("Prefs", "Cannot write the preferences file %1: %2.").arg(path, why));
}

Status update(const std::function<void(QJsonObject&)>& change) {
    const QString path = storePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return notWritten(path, QCoreApplication::translate("Prefs", "the folder %1 cannot be made").arg(folder));
    QLockFile lock(path + ".lock");
    lock.setStaleLockTime(5000);
    if (!lock.tryLock(5000))
        return notWritten(path, lock.error() == QLockFile::LockFailedError
                                    ? QCoreApplication::translate("Prefs", "another program holds its lock")
                                    : QCoreApplication::translate("Prefs", "its lock file cannot be made"));

    Cache& c = cache();
    std::lock_guard guard(c.lock);
    QJsonObject doc = load(c);
    if (c.damagedInPlace)
        return notWritten(path, QCoreApplication::translate(
                                    "Prefs", "it is damaged and is kept as it is until it is mended or removed"));
    if (!c.unreadable.isEmpty())
        return notWritten(path, QCoreApplication::translate(
                                    "Prefs", "it cannot be read (%1), and writing it would lose what it holds")
                                    .arg(c.unreadable));
    change(doc);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return notWritten(path, out.errorString());
    out.write(QJsonDocument(doc).toJson(QJsonDocument::Indented));
    if (!out.commit()) return notWritten(path, out.errorString());
    c.valid = false;
    return Done{};
}

}  // namespace

QString storePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/orvindel/defaults.json";
}

QJsonObject all() {
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    return load(c);
}

Status readable() {
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    load(c);
    if (c.unreadable.isEmpty()) return Done{};
    return Status::failure(QCoreApplication::translate("Prefs", "Cannot read the preferences file %1: %2.")
                               .arg(storePath(), c.unreadable));
}

QJsonValue value(const QString& name) { return all().value(name); }
bool contains(const QString& name) { return all().contains(name); }

bool read(const BoolKey& key, const QJsonValue& v) { return v.isBool() ? v.toBool() : key.fallback; }

qint64 read(const IntKey& key, const QJsonValue& v) {
    if (!v.isDouble()) return key.fallback;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d)) return key.fallback;
    if (d >= double(key.min) && d <= double(key.max)) return qint64(d);
    if (key.outside == Outside::fallback) return key.fallback;
    return d < double(key.min) ? key.min : key.max;
}

double limited(const RealKey& key, double value) {
    return std::isfinite(value) ? std::clamp(value, key.min, key.max) : key.fallback;
}

double read(const RealKey& key, const QJsonValue& v) {
    return v.isDouble() ? limited(key, v.toDouble()) : key.fallback;
}

QString read(const TextKey& key, const QJsonValue& v) {
    return v.isString() ? v.toString() : QString::fromUtf8(key.fallback);
}

bool get(const BoolKey& key) { return read(key, value(key.name)); }
qint64 get(const IntKey& key) { return read(key, value(key.name)); }
double get(const RealKey& key) { return read(key, value(key.name)); }
QString get(const TextKey& key) { return read(key, value(key.name)); }

Status setValue(const QString& name, const QJsonValue& v) {
    return update([&](QJsonObject& doc) { doc.insert(name, v); });
}
Status set(const BoolKey& key, bool v) { return setValue(key.name, v); }
Status set(const IntKey& key, qint64 v) { return setValue(key.name, v); }
Status set(const RealKey& key, double v) { return setValue(key.name, v); }
Status set(const TextKey& key, const QString& v) { return setValue(key.name, v); }
Status reset(const TextKey& key) { return remove(key.name); }
Status remove(const QString& name) {
    return update([&](QJsonObject& doc) { doc.remove(name); });
}

AfterCapture afterCapture() {
    switch (get(Keys::afterCapture)) {
    case 1: return AfterCapture::editor;
    case 2: return AfterCapture::nothing;
    default: return AfterCapture::preview;
    }
}

ImageFormat imageFormat() { return get(Keys::imageFormat) == "jpeg" ? ImageFormat::jpeg : ImageFormat::png; }

QString filePrefix() {
    // Part of a file name, never a path: separators become "-" however the value was stored.
    // Line breaks, tabs and other control characters become spaces: a name that spans lines
    // cannot be told apart in a listing, and breaks scripts that read file names one per line.
    QString p = get(Keys::filePrefix);
    for (QChar& ch : p)
        if (ch.category() == QChar::Other_Control || ch.category() == QChar::Separator_Line ||
            ch.category() == QChar::Separator_Paragraph)
            ch = ' ';
    p = p.trimmed();
    p.replace('/', '-').replace(':', '-');
    return p.isEmpty() ? QStringLiteral("Orvindel") : p;
}

int frameRate() { return get(Keys::frameRate) == 30 ? 30 : 60; }

QString screenshotName() { return filePrefix() + ' ' + Folders::timestamp() + '.' + extensionOf(imageFormat()); }

QString takeNotice() {
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    // The flag is set only for a notice that exists, so asking before any damage is found does not
    // use up a later one. A notice with a different text clears the flag in quarantine() and is
    // given out too.
    if (c.noticeTaken) return {};
    if (!c.notice.isEmpty()) c.noticeTaken = true;
    return c.notice;
}

namespace Keys {
QString hotkey(quint32 action) { return QStringLiteral("hotkey.%1").arg(action); }
}  // namespace Keys

}  // namespace Prefs
