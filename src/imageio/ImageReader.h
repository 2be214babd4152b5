#pragma once

#include "base/Result.h"

#include <QImage>
#include <QString>

// Reading image files given by a person (the verbs' inputs): only regular files, so a FIFO or a
// device never blocks or streams forever, and with the decoders' own messages kept off standard
// error; a failure is one sentence that names the file. For the one-shot verbs: standard error is
// silenced for the whole process while a file is decoded.
namespace ImageReader {

// The image in `path`, or why not: "No such file: PATH", "Not a regular file: PATH",
// "Cannot read PATH: REASON".
Result<QImage> read(const QString& path);

// Device pixels per point recorded in the file: our captures store 72 dpi per point of scale.
// 96 dpi is what many programs write for "unknown", so it counts as 1, as does a missing or
// implausible resolution (outside 1 … 8).
double recordedScale(const QImage& image);

}  // namespace ImageReader
