#include "imageio/ImageReader.h"

#include "base/FileNames.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ImageReader {
namespace {

// Qt's image plug-ins report damaged data through Qt's message log ("qt.gui.imageio: …"), and
// the PNG library prints its own errors straight to standard error ("libpng error: …"), on top of
// the error the reader returns; the caller says it once, in its words. Both are kept off standard
// error while one file is decoded.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

class SilentStderr {
public:
    SilentStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
        previous_ = qInstallMessageHandler(quiet);
    }
    ~SilentStderr() {
        qInstallMessageHandler(previous_);
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    SilentStderr(const SilentStderr&) = delete;
    SilentStderr& operator=(const SilentStderr&) = delete;

private:
    int saved_ = -1;
    QtMessageHandler previous_ = nullptr;
};

QString tooLarge(const QString& path, QSize size) {
    return QCoreApplication::translate("ImageReader", "%1 is %2×%3 pixels; images up to %4 megapixels can be read.")
        .arg(path, QString::number(size.width()), QString::number(size.height()), QString::number(kMaxMegapixels));
}

bool withinLimit(QSize size) { return qint64(size.width()) * qint64(size.height()) <= kMaxPixels; }

// Qt's own cap on one decoded image, in MiB: `bytesPerPixel` for each of the pixels we accept.
int allocationLimit(int bytesPerPixel) { return int(kMaxPixels * bytesPerPixel / (1024 * 1024)) + 1; }

// The size in the header decides before a pixel is decoded, so a file that merely claims to be
// huge takes no memory. Where a format does not tell its size up front, Qt's own allocation check
// holds the same line at four bytes a pixel; 16-bit colour takes eight.
Result<QImage> decodeWithinLimit(QIODevice& device, const QString& name, const char* format = nullptr) {
    QImageReader reader(&device, format);
    const QSize size = reader.size();
    if (size.isValid() && !withinLimit(size)) return Result<QImage>::failure(tooLarge(name, size));
    reader.setAllocationLimit(allocationLimit(size.isValid() ? 8 : 4));
    const QImage image = reader.read();
    if (image.isNull())
        return Result<QImage>::failure(
            QCoreApplication::translate("ImageReader", "Cannot read %1: %2").arg(name, reader.errorString()));
    if (!withinLimit(image.size())) return Result<QImage>::failure(tooLarge(name, image.size()));
    return image;
}

}  // namespace

Result<QImage> read(const QString& path) {
    const QByteArray name = FileNames::toNative(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Result<QImage>::failure(QCoreApplication::translate("ImageReader", "No such file: %1").arg(path));
        return Result<QImage>::failure(QCoreApplication::translate("ImageReader", "Cannot read %1: %2")
                                           .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!S_ISREG(st.st_mode))
        return Result<QImage>::failure(QCoreApplication::translate("ImageReader", "Not a regular file: %1").arg(path));
    // Opened by its bytes: QFile would encode the name again, and lose what is not UTF-8.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        return Result<QImage>::failure(QCoreApplication::translate("ImageReader", "Cannot read %1: %2")
                                           .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    const SilentStderr silent;
    return decodeWithinLimit(file, path);
}

QImage decode(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Result<QImage> image = decodeWithinLimit(buffer, QString(), format);
    return image ? *image : QImage();
}

double recordedScale(const QImage& image) {
    const int dpm = image.dotsPerMeterX();
    if (dpm <= 0) return 1.0;
    const double dpi = dpm * 0.0254;
    if (std::abs(dpi - 96) < 0.5) return 1.0;
    const double s = std::round(dpi / 72.0 * 100) / 100;
    return s >= 1 && s <= 8 ? s : 1.0;
}

}  // namespace ImageReader
