#pragma once

#include <QImage>
#include <QSize>

// A new uninitialised ARGB32-premultiplied image for large output (the rendered export, the
// framed capture, a pixelated patch). Very large images are allocated on 2 MiB boundaries and the kernel is
// asked to back them with huge pages where it can: a 5K output otherwise costs tens of thousands
// of page faults, which on a busy machine take longer than all the drawing. A null image when
// the memory cannot be had.
namespace ImageBuffer {

QImage create(QSize size);

}  // namespace ImageBuffer
