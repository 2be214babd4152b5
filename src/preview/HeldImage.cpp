#include "preview/HeldImage.h"

#include "imageio/ImageReader.h"
#include "store/ImageFiles.h"

#include <QtConcurrent>

HeldImage::HeldImage(const QImage& image, double scale, QObject* parent)
    : QObject(parent), image_(image), scale_(scale), size_(image.size()), colorSpace_(image.colorSpace()) {
    connect(&packed_, &QFutureWatcherBase::finished, this, [this] { take(packed_.result()); });
}

HeldImage::~HeldImage() {
    // The worker holds its own copy of the image; waiting keeps it from outliving the program.
    if (packing_.isRunning()) packing_.waitForFinished();
}

void HeldImage::pack() {
    if (image_.isNull() || packing_.isRunning() || !png_.isEmpty()) return;
    const QImage image = image_;
    const double scale = scale_;
    packing_ = QtConcurrent::run([image, scale] { return ImageFiles::pngData(image, scale); });
    packed_.setFuture(packing_);
}

void HeldImage::take(const QByteArray& png) {
    // An image that did not encode stays as it is: nothing is dropped that cannot be had again.
    if (png.isEmpty()) return;
    png_ = png;
    image_ = QImage();
}

QImage HeldImage::image() const {
    if (!image_.isNull()) return image_;
    // A stitched page can be more than Qt decodes by default.
    QImage decoded = ImageReader::decode(png_, "PNG");
    // Straight alpha from the file back to the form our drawing code uses (exact for 8 bits).
    if (decoded.hasAlphaChannel()) decoded.convertTo(QImage::Format_ARGB32_Premultiplied);
    decoded.setColorSpace(colorSpace_);
    return decoded;
}

QByteArray HeldImage::png() const {
    if (!png_.isEmpty()) return png_;
    return ImageFiles::pngData(image_, scale_);
}
