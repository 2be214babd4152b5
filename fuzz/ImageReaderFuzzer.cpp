// Bytes as an image file handed to a verb: read as the verbs read it, then, when it decodes, put
// through what they do with an input image before the slow parts (recognition): its recorded
// scale, redact's conversion and cover, stitch's fingerprints and backdrop's frame. A read that
// succeeds must give an image within the stated limit; a failure must be one line naming the file.
#include "annotations/Backdrop.h"
#include "annotations/Renderer.h"
#include "imageio/ImageReader.h"
#include "scroll/ScrollStitcher.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// The processing is linear in the pixels: larger images would only measure memory bandwidth.
constexpr qint64 kProcessedPixels = 256 * 256;

void require(bool holds) {
    if (!holds) std::abort();
}

QString inputPath() {
    static QTemporaryDir dir;
    require(dir.isValid());
    static const QString path = dir.filePath("input.img");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = inputPath();
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    const Result<QImage> read = ImageReader::read(path);
    if (!read) {
        require(read.error().contains(path) && !read.error().contains('\n'));
        return 0;
    }
    const QImage& image = *read;
    require(!image.isNull() && qint64(image.width()) * image.height() <= ImageReader::kMaxPixels);
    if (qint64(image.width()) * image.height() > kProcessedPixels) return 0;

    const double scale = ImageReader::recordedScale(image);
    require(scale >= 1 && scale <= 8);

    QImage covered = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    require(covered.size() == image.size());
    const Renderer::Patch patch =
        Renderer::pixelate(covered, QRectF(0, 0, image.width() / 2.0 + 1, image.height() / 2.0 + 1), 8 * scale);
    require(patch.image.isNull() || QRectF(QPointF(0, 0), image.size()).contains(patch.rect));

    const std::optional<ScrollStitcher::Frame> frame = ScrollStitcher::analyze(image, int(24 * scale));
    require(frame && frame->height() == image.height() && frame->uniform.size() == size_t(image.height()));

    Backdrop backdrop;
    backdrop.padding = 4;
    backdrop.radius = 3;
    const QImage framed = backdrop.apply(image, scale);
    require(framed.width() >= image.width() && framed.height() >= image.height());
    return 0;
}
