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

#include <sys/stat.h>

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
    if (notice == c.notice) return;  // the same file seen again: said once
    c.notice = notice;
    c.noticeTaken = false;
    qCWarning(lcPrefs, "%s", qUtf8Printable(c.notice));
}

// Reads the document; the caller holds the cache lock.
QJsonObject load(Cache& c) {
    const QString path = storePath();
    struct stat st {};
    c.damagedInPlace = false;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        c.valid = false;
        return {};
    }
    if (c.valid && st.st_dev == c.dev && st.st_ino == c.ino && st.st_size == c.size &&
        st.st_mtim.tv_sec == c.mtime.tv_sec && st.st_mtim.tv_nsec == c.mtime.tv_nsec)
        return c.doc;

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        c.valid = false;
        return {};
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    f.close();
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

bool update(const std::function<void(QJsonObject&)>& change) {
    const QString path = storePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QLockFile lock(path + ".lock");
    lock.setStaleLockTime(5000);
    if (!lock.tryLock(5000)) {
        qCDebug(lcPrefs, "not written: could not take %s.lock (error %d)", qUtf8Printable(path), int(lock.error()));
        return false;
    }

    Cache& c = cache();
    std::lock_guard guard(c.lock);
    QJsonObject doc = load(c);
    if (c.damagedInPlace) return false;
    change(doc);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        qCDebug(lcPrefs, "not written: %s: %s", qUtf8Printable(path), qUtf8Printable(out.errorString()));
        return false;
    }
    out.write(QJsonDocument(doc).toJson(QJsonDocument::Indented));
    if (!out.commit()) {
        qCDebug(lcPrefs, "not written: %s: %s", qUtf8Printable(path), qUtf8Printable(out.errorString()));
        return false;
    }
    c.valid = false;
    return true;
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

QJsonValue value(const QString& key) { return all().value(key); }
bool contains(const QString& key) { return all().contains(key); }

bool boolean(const QString& key, bool defaultValue) {
    const QJsonValue v = value(key);
    return v.isBool() ? v.toBool() : defaultValue;
}

qint64 integer(const QString& key, qint64 defaultValue) {
    const QJsonValue v = value(key);
    if (!v.isDouble()) return defaultValue;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) return defaultValue;
    return static_cast<qint64>(d);
}

double number(const QString& key, double defaultValue) {
    const QJsonValue v = value(key);
    return v.isDouble() && std::isfinite(v.toDouble()) ? v.toDouble() : defaultValue;
}

QString string(const QString& key, const QString& defaultValue) {
    const QJsonValue v = value(key);
    return v.isString() ? v.toString() : defaultValue;
}

QJsonObject dictionary(const QString& key) { return value(key).toObject(); }

bool set(const QString& key, const QJsonValue& v) {
    return update([&](QJsonObject& doc) { doc.insert(key, v); });
}
bool setBool(const QString& key, bool v) { return set(key, v); }
bool setInt(const QString& key, qint64 v) { return set(key, v); }
bool setDouble(const QString& key, double v) { return set(key, v); }
bool setString(const QString& key, const QString& v) { return set(key, v); }
bool remove(const QString& key) {
    return update([&](QJsonObject& doc) { doc.remove(key); });
}

AfterCapture afterCapture() {
    switch (integer("afterCapture", 0)) {
    case 1: return AfterCapture::editor;
    case 2: return AfterCapture::nothing;
    default: return AfterCapture::preview;
    }
}

ImageFormat imageFormat() { return string("imageFormat") == "jpeg" ? ImageFormat::jpeg : ImageFormat::png; }

double jpegQuality() { return number("jpegQuality", 0.9); }

QString filePrefix() {
    // Part of a file name, never a path: separators become "-" however the value was stored.
    QString p = string("filePrefix").trimmed();
    p.replace('/', '-').replace(':', '-');
    return p.isEmpty() ? QStringLiteral("Orvindel") : p;
}

int frameRate() {
    const qint64 r = integer("frameRate", 60);
    return r == 30 || r == 60 ? int(r) : 60;
}

double strokeWidth() {
    const double w = number("strokeWidth", 3);
    return w > 0 ? w : 3;
}

double textSize() {
    const double s = number("textSize", 22);
    return s > 0 ? s : 22;
}

QString screenshotName() { return filePrefix() + ' ' + Folders::timestamp() + '.' + extensionOf(imageFormat()); }

QString takeNotice() {
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    if (c.noticeTaken) return {};
    if (!c.notice.isEmpty()) c.noticeTaken = true;
    return c.notice;
}

}  // namespace Prefs
