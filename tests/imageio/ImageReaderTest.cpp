// Reading the files a person hands to the verbs: images up to the stated limit read whole, far
// beyond what Qt reads by default; a file over it is refused by the size in its header, with a
// message that names the limit, before any pixel memory is taken.
#include "imageio/ImageReader.h"
#include "support/TempHome.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

std::uint32_t crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xffffffffU;
    for (const char c : bytes) {
        crc ^= std::uint8_t(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

QImage small() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// A real 8 × 8 PNG whose header claims `width` × `height`: the header's checksum is right, and
// the first 40 bytes of its pixel data follow (not even one row of the claimed size).
QByteArray pngClaiming(quint32 width, quint32 height) {
    QByteArray png = encoded(small(), "png");
    const qsizetype ihdr = png.indexOf("IHDR");
    qToBigEndian(width, png.data() + ihdr + 4);
    qToBigEndian(height, png.data() + ihdr + 8);
    qToBigEndian(crc32(png.mid(ihdr, 4 + 13)), png.data() + ihdr + 4 + 13);
    return png.left(png.indexOf("IDAT") + 40);
}

// A real 8 × 8 baseline JPEG whose frame header claims `width` × `height`, cut after its scan header.
QByteArray jpegClaiming(quint16 width, quint16 height) {
    QByteArray jpeg = encoded(small(), "jpeg");
    const qsizetype sof = jpeg.indexOf("\xff\xc0");
    qToBigEndian(height, jpeg.data() + sof + 5);
    qToBigEndian(width, jpeg.data() + sof + 7);
    return jpeg.left(jpeg.indexOf("\xff\xda") + 30);
}

// A real 8 × 8 BMP whose header claims `width` × `height`, with the pixels of the small one.
QByteArray bmpClaiming(qint32 width, qint32 height) {
    QByteArray bmp = encoded(small(), "bmp");
    qToLittleEndian(width, bmp.data() + 18);
    qToLittleEndian(height, bmp.data() + 22);
    return bmp;
}

// Black and white pixels decode at one bit each: the largest image there is costs 50 MB.
QByteArray monoPng(int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    return encoded(image, "png");
}

QByteArray rgbPng(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return encoded(image, "png");
}

// 16 bits a channel decode at eight bytes a pixel.
QByteArray deepPng(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA64);
    image.fill(QColor(10, 20, 30, 40));
    return encoded(image, "png");
}

TEST(ImageReader, SizesUpToTheLimitAreReadAndLargerOnesRefusedByTheHeader) {
    TempHome home;
    const QString overLimit = "%1 is %2 pixels; images up to 400 megapixels can be read.";
    struct Row {
        const char* name;
        std::function<QByteArray()> bytes;
        QSize readsAs;  // valid: the image reads, at this size
        QString says;   // otherwise: the message, %1 the path
    };
    const Row rows[] = {
        {"exactly the limit", [] { return monoPng(20000, 20000); }, QSize(20000, 20000), {}},
        {"a stitched page, beyond Qt's default", [] { return rgbPng(1920, 20500); }, QSize(1920, 20500), {}},
        {"16-bit colour, eight bytes a pixel", [] { return deepPng(4000, 10000); }, QSize(4000, 10000), {}},
        {"one row over the limit", [] { return pngClaiming(20000, 20001); }, {}, overLimit.arg("%1", "20000×20001")},
        {"PNG claiming 50000 × 50000",
         [] { return pngClaiming(50000, 50000); },
         {},
         overLimit.arg("%1", "50000×50000")},
        {"JPEG claiming 65000 × 65000",
         [] { return jpegClaiming(65000, 65000); },
         {},
         overLimit.arg("%1", "65000×65000")},
        {"a header within the limit over 40 bytes of pixels",
         [] { return pngClaiming(19999, 19999); },
         {},
         "Cannot read %1: "},
        // Sizes their decoders refuse before we are asked.
        {"the largest size a PNG can claim",
         [] { return pngClaiming(0x7fffffff, 0x7fffffff); },
         {},
         "Cannot read %1: "},
        {"BMP claiming 30000 × 30000", [] { return bmpClaiming(30000, 30000); }, {}, "Cannot read %1: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = home.file(QString(row.name).replace(' ', '-') + ".img");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.bytes());
        file.close();

        const Result<QImage> read = ImageReader::read(path);
        if (row.readsAs.isValid()) {
            ASSERT_TRUE(read) << read.error().toStdString();
            EXPECT_EQ(read->size(), row.readsAs);
        } else {
            ASSERT_FALSE(read);
            EXPECT_TRUE(read.error().startsWith(row.says.arg(path))) << read.error().toStdString();
            EXPECT_FALSE(read.error().contains('\n')) << read.error().toStdString();
        }
    }
}

}  // namespace
