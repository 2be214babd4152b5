#pragma once

#include <QByteArray>
#include <QImage>

// A PNG encoder fast enough for whole-screen captures: rows are filtered and deflated in parallel
// bands (each band a zlib stream piece ended with a sync flush and primed with the previous
// band's last 32 KiB, as pigz does), so one file is one ordinary zlib stream that any reader takes.
//
// Not libpng (QImageWriter, QImage::save): it filters and deflates on one thread. 1080p photograph
// of bench/imageio, AMD EPYC (KVM), pinned to 1 / 2 cores: level 2 takes 38 / 20 ms for 3029 KiB,
// libpng at zlib level 2 148 ms for 3037 KiB, at its default 832 ms for 2944 KiB; kCompactLevel
// takes 321 / 161 ms for 2907 KiB.
namespace PngEncoder {

struct Options {
    double pixelsPerInch = 72;  // recorded in pHYs
    int level = 2;              // deflate level (1-3 ISA-L's, others zlib's): 2 already beats common tools' files
};

// The level for files no larger than libpng writes at its defaults (level 6, Z_FILTERED), even for
// photographs: with the better of zlib's two strategies for each band, 0.5-7 % smaller on Debian's
// wallpapers (level 6 was up to 0.2 % larger on some), about 3 times the deflate time of level 5.
constexpr int kCompactLevel = 7;

// PNG bytes (8-bit RGB, or RGBA when the image has an alpha channel); empty for a null image.
QByteArray encode(const QImage& image, const Options& options);
inline QByteArray encode(const QImage& image, double pixelsPerInch) { return encode(image, Options{pixelsPerInch}); }

}  // namespace PngEncoder
