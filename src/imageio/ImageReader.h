#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Reading image files given by a person (the verbs' inputs): only regular files, so a FIFO or a
// device never blocks or streams forever, and with the decoders' own messages kept off standard
// error; a failure is one sentence that names the file. For the one-shot verbs: standard error is
// silenced for the whole process while a file is decoded.
namespace ImageReader {

// The largest image read. It holds everything Orvindel writes itself with room to spare: a
// scrolling capture stops at 30000 rows plus one frame, so an 8K screen (7680 × 4320 pixels)
// gives at most 7680 × 34319 ≈ 264 megapixels, and the widest background around it ≈ 291.
// At four bytes a pixel the largest image takes 1.6 GB.
constexpr qint64 kMaxMegapixels = 400;
constexpr qint64 kMaxPixels = kMaxMegapixels * 1000 * 1000;

// The image in `path`, or why not: "No such file: PATH", "Not a regular file: PATH",
// "PATH is W×H pixels; images up to 400 megapixels can be read." (judged from the file's header,
// before any pixel memory is taken), "Cannot read PATH: REASON".
Result<QImage> read(const QString& path);

// Image bytes Orvindel made itself (a capture held as PNG), held to the same limit; the
// decoders' messages are left alone. A null image when they do not decode.
QImage decode(const QByteArray& bytes, const char* format);

// Device pixels per point recorded in the file: our captures store 72 dpi per point of scale.
// 96 dpi is what many programs write for "unknown", so it counts as 1, as does a missing or
// implausible resolution (outside 1 … 8).
double recordedScale(const QImage& image);

}  // namespace ImageReader
