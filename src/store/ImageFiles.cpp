#include "store/ImageFiles.h"

#include "base/FileNames.h"
#include "store/Folders.h"
#include "store/TempFile.h"
#include "imageio/PngEncoder.h"
#include "platform/Session.h"
#include "store/Prefs.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace ImageFiles {

Written Written::failure(const QString& sentence, const QString& cause, const QString& folder) {
    return Written(Result<QString>::failure(sentence), cause, folder);
}

namespace {

int dotsPerMeter(double scale) { return int(std::lround(72.0 * scale / 0.0254)); }

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString writeFailure(const QString& path, int error) {
    return QCoreApplication::translate("ImageFiles", "Cannot write %1: %2").arg(path, reason(error));
}

Written failedWrite(const QString& path, const QString& folder, int error) {
    return Written::failure(writeFailure(path, error), reason(error), folder);
}

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// The native path a write to `target` replaces: the target itself (a regular file, or nothing
// yet), or the file a symbolic link names, so the link stays and the file gets the new image.
// A dangling link is not followed: the file it names would appear wherever the link points.
struct Place {
    QByteArray path;
    std::optional<Written> refused;
};

Place replaceable(const QString& target) {
    const QByteArray native = FileNames::toNative(target);
    const auto refuse = [&](const QString& why) { return Place{{}, Written::failure(why, why)}; };
    const auto failed = [&](int error) {
        return Place{{}, Written::failure(writeFailure(target, error), reason(error), folderOf(target))};
    };
    const QString notRegular = QCoreApplication::translate("ImageFiles", "Not a regular file: %1").arg(target);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) return errno == ENOENT ? Place{native, {}} : failed(errno);
    if (S_ISREG(st.st_mode)) return Place{native, {}};
    if (!S_ISLNK(st.st_mode)) return refuse(notRegular);
    if (::stat(native.constData(), &st) != 0) {
        if (errno != ENOENT) return failed(errno);
        QByteArray points(4096, '\0');
        const ssize_t n = ::readlink(native.constData(), points.data(), size_t(points.size()));
        points.resize(n > 0 ? n : 0);
        return refuse(
            QCoreApplication::translate("ImageFiles", "Cannot write %1: it links to %2, which does not exist.")
                .arg(target, FileNames::fromNative(points)));
    }
    if (!S_ISREG(st.st_mode)) return refuse(notRegular);
    const std::unique_ptr<char, void (*)(void*)> real(::realpath(native.constData(), nullptr), std::free);
    if (!real) return failed(errno);
    return Place{QByteArray(real.get()), {}};
}

// Temporary file beside the target, then rename over whatever is there; a file replaced keeps
// its permissions.
Written writeReplacing(const QString& path, const Place& place, const QByteArray& data) {
    if (place.refused) return *place.refused;
    struct stat existing {};
    const mode_t mode = ::stat(place.path.constData(), &existing) == 0 && S_ISREG(existing.st_mode)
                            ? existing.st_mode & 07777
                            : mode_t(-1);
    TempFile temp(place.path);
    int error = temp.write(data, mode);
    if (error == 0) error = temp.replace(place.path);
    if (error != 0) return failedWrite(path, folderOf(path), error);
    return path;
}

}  // namespace

// Temporary file in the folder, then moved to the first free name: the finished file appears
// whole, and a name another process claimed meanwhile is never replaced.
Written writeNew(const QString& folder, const QString& fileName, const QByteArray& data) {
    const QString first = folder + "/" + fileName;
    TempFile temp(FileNames::toNative(first));
    if (const int error = temp.write(data, mode_t(-1))) return failedWrite(first, folder, error);
    int lastError = 0;
    Result<QString> path = Folders::claimUnique(folder, fileName, [&](const QByteArray& candidate) {
        lastError = temp.claim(candidate);
        return lastError;
    });
    if (!path)
        return Written::failure(path.error(), lastError != 0 && lastError != EEXIST ? reason(lastError) : path.error(),
                                folder);
    return *path;
}

// Level 2 keeps an X11 shot at half the time the X11 screenshot tools need, with files no larger
// than theirs. Wayland's tools write libpng's default level at several times our deflate cost, so
// there the compact level matches their file size and still ends well before them.
int pngLevel() {
    static const int level =
        platform::currentSession() == platform::SessionKind::Wayland ? PngEncoder::kCompactLevel : 2;
    return level;
}

QByteArray pngData(const QImage& image, double scale) {
    PngEncoder::Options options{72.0 * scale};
    options.level = pngLevel();
    return PngEncoder::encode(image, options);
}

QByteArray jpegData(const QImage& image, double scale, double quality) {
    if (image.isNull()) return {};
    QImage copy = image;
    copy.setDotsPerMeterX(dotsPerMeter(scale));
    copy.setDotsPerMeterY(dotsPerMeter(scale));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(std::clamp(int(std::lround(quality * 100)), 0, 100));
    // JPEG has no transparency: composite onto white rather than let it turn black.
    if (copy.hasAlphaChannel()) {
        QImage flat(copy.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        flat.setDotsPerMeterX(copy.dotsPerMeterX());
        flat.setDotsPerMeterY(copy.dotsPerMeterY());
        QPainter(&flat).drawImage(0, 0, copy);
        copy = flat;
    }
    if (!writer.write(copy)) return {};
    return out;
}

Status writeAtomically(const QString& path, const QByteArray& data, bool syncToDisk) {
    if (!syncToDisk) {
        const Written written = writeReplacing(path, replaceable(path), data);
        return written ? Status(Done{}) : Status::failure(written.error());
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(
            QCoreApplication::translate("ImageFiles", "Cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(data) != data.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return Status::failure(QCoreApplication::translate("ImageFiles", "Cannot write %1: %2").arg(path, why));
    }
    if (!file.commit())
        return Status::failure(
            QCoreApplication::translate("ImageFiles", "Cannot write %1: %2").arg(path, file.errorString()));
    return Done{};
}

namespace {

Result<QByteArray> encodeFor(const QImage& image, double scale, const QString& path) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return Result<QByteArray>::failure(QCoreApplication::translate("ImageFiles", "The image is empty."));
    const QString ext = QFileInfo(path).suffix().toLower();
    QByteArray data = (ext == "jpg" || ext == "jpeg") ? jpegData(image, scale, Prefs::get(Prefs::Keys::jpegQuality))
                                                      : pngData(image, scale);
    if (data.isEmpty())
        return Result<QByteArray>::failure(
            QCoreApplication::translate("ImageFiles", "Could not encode the image for %1.").arg(path));
    return data;
}

}  // namespace

Written writeUnique(const QImage& image, double scale, const QString& folder, const QString& fileName) {
    Result<QByteArray> data = encodeFor(image, scale, fileName);
    if (!data) return Written::failure(data.error(), data.error());
    return writeNew(folder, fileName, *data);
}

Written write(const QImage& image, double scale, const std::optional<QString>& target) {
    if (!target) return writeUnique(image, scale, Folders::screenshots(), Prefs::screenshotName());
    // Refused before the work of encoding, as it would be refused after it.
    const Place place = replaceable(*target);
    if (place.refused) return *place.refused;
    Result<QByteArray> data = encodeFor(image, scale, *target);
    if (!data) return Written::failure(data.error(), data.error());
    return writeReplacing(*target, place, *data);
}

Status checkTarget(const QString& target) {
    const Place place = replaceable(target);
    return place.refused ? Status::failure(place.refused->error()) : Status(Done{});
}

// The cause comes first: a status line cuts what does not fit, and a path is long.
QString saveReport(const Written& written) {
    if (written) return QCoreApplication::translate("ImageFiles", "Saved %1").arg(QFileInfo(*written).fileName());
    if (written.folder().isEmpty())
        return QCoreApplication::translate("ImageFiles", "Save failed: %1").arg(written.cause());
    return QCoreApplication::translate("ImageFiles", "Save failed: %1 (%2)").arg(written.cause(), written.folder());
}

}  // namespace ImageFiles
