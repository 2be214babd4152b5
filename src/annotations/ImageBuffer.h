#pragma once

#include <QImage>
#include <QSize>

// A new uninitialised ARGB32-premultiplied image for large output (the rendered export, the
// framed capture, a pixelated patch). Very large images are allocated on 2 MiB boundaries and the
// kernel is asked to back them with huge pages where it can, which QImage's own allocation does
// not: a 5K output faulted in by one copy takes 45 ms and 14,400 page faults that way, 7.6 ms and
// 31 here (bench/annotations, AMD EPYC under KVM, huge pages on request, 2 cores pinned). A null
// image when the memory cannot be had.
namespace ImageBuffer {

QImage create(QSize size);

}  // namespace ImageBuffer
