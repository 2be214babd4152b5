#include "store/ImageFiles.h"

#include "base/FileNames.h"
#include "store/Folders.h"
#include "imageio/PngEncoder.h"
#include "platform/Session.h"
#include "store/Prefs.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cmath>

namespace ImageFiles {
namespace {

int dotsPerMeter(double scale) { return int(std::lround(72.0 * scale / 0.0254)); }

QString writeFailure(const QString& path, int error) {
    return QCoreApplication::translate("ImageFiles", "Cannot write %1: %2")
        .arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

// The bytes in a new temporary file beside `path`, not waited for on the disk; returns its name.
Result<QByteArray> writeTemporary(const QString& path, const QByteArray& data) {
    const QByteArray target = FileNames::toNative(path);
    const QFileInfo info(path);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = FileNames::toNative(info.path() + "/." + info.fileName() + "." +
                                 QString::number(QRandomGenerator::global()->generate(), 36));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return Result<QByteArray>::failure(writeFailure(path, errno));
    }
    if (fd < 0) return Result<QByteArray>::failure(writeFailure(path, EEXIST));
    const auto fail = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.constData());
        return Result<QByteArray>::failure(writeFailure(path, error));
    };
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd, existing.st_mode & 07777);
    const char* at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
        at += n;
        left -= n;
    }
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    return temp;
}

// Temporary file beside the target, then rename over whatever is there.
Status writeReplacing(const QString& path, const QByteArray& data) {
    Result<QByteArray> temp = writeTemporary(path, data);
    if (!temp) return Status::failure(temp.error());
    if (::rename(temp->constData(), FileNames::toNative(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temp->constData());
        return Status::failure(writeFailure(path, error));
    }
    return Done{};
}

}  // namespace

// Temporary file in the folder, then moved to the first free name: the finished file appears
// whole, and a name another process claimed meanwhile is never replaced.
Result<QString> writeNew(const QString& folder, const QString& fileName, const QByteArray& data) {
    const QString first = folder + "/" + fileName;
    Result<QByteArray> temp = writeTemporary(first, data);
    if (!temp) return Result<QString>::failure(temp.error());
    Result<QString> path = Folders::claimUnique(
        folder, fileName, [&](const QByteArray& candidate) { return Folders::moveNoReplace(*temp, candidate); });
    if (!path) ::unlink(temp->constData());
    return path;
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
    if (!syncToDisk) return writeReplacing(path, data);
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
    QByteArray data =
        (ext == "jpg" || ext == "jpeg") ? jpegData(image, scale, Prefs::get(Prefs::Keys::jpegQuality)) : pngData(image, scale);
    if (data.isEmpty())
        return Result<QByteArray>::failure(
            QCoreApplication::translate("ImageFiles", "Could not encode the image for %1.").arg(path));
    return data;
}

}  // namespace

Result<QString> writeUnique(const QImage& image, double scale, const QString& folder, const QString& fileName) {
    Result<QByteArray> data = encodeFor(image, scale, fileName);
    if (!data) return Result<QString>::failure(data.error());
    return writeNew(folder, fileName, *data);
}

Result<QString> write(const QImage& image, double scale, const std::optional<QString>& target) {
    if (!target) return writeUnique(image, scale, Folders::screenshots(), Prefs::screenshotName());
    Result<QByteArray> data = encodeFor(image, scale, *target);
    if (!data) return Result<QString>::failure(data.error());
    if (Status s = writeAtomically(*target, *data, /*syncToDisk=*/false); !s)
        return Result<QString>::failure(s.error());
    return *target;
}

QString saveReport(const Result<QString>& written) {
    return written ? QCoreApplication::translate("ImageFiles", "Saved %1").arg(QFileInfo(*written).fileName())
                   : QCoreApplication::translate("ImageFiles", "Save failed: %1").arg(written.error());
}

}  // namespace ImageFiles
