/*
 * Allocates premultiplied ARGB images: small ones through QImage itself, larger ones in a
 * huge-page-aligned block that the returned QImage owns and frees through its cleanup callback.
 */
#include "annotations/ImageBuffer.h"

#include <cstdlib>
#include <limits>

#include <sys/mman.h>

namespace ImageBuffer {
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kWorthIt = std::size_t(2) << 20;  // below one huge page there is nothing to gain

#ifdef MADV_HUGEPAGE
// The result is ignored because this is only a hint: if refused, the buffer still works with
// ordinary pages.
void adviseHugePages(void* data, std::size_t bytes) { madvise(data, bytes, MADV_HUGEPAGE); }
#else
void adviseHugePages(void*, std::size_t) {}
#endif

void release(void* data) { std::free(data); }

}  // namespace

QImage create(QSize size) {
    if (size.width() <= 0 || size.height() <= 0) return {};
    const std::size_t stride = std::size_t(size.width()) * 4;
    // Dividing first keeps the product below from wrapping round.
    if (std::size_t(size.height()) > std::numeric_limits<std::size_t>::max() / stride) return {};
    const std::size_t bytes = stride * std::size_t(size.height());
    if (bytes < kWorthIt || stride > std::size_t(std::numeric_limits<qsizetype>::max()))
        return QImage(size, QImage::Format_ARGB32_Premultiplied);
    // aligned_alloc wants a multiple of the alignment: 5120 × 2880 needs 28.125 huge pages, so 29.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* data = std::aligned_alloc(kHugePage, rounded);
    if (!data) return {};
    adviseHugePages(data, rounded);
    QImage img(static_cast<uchar*>(data), size.width(), size.height(), qsizetype(stride),
               QImage::Format_ARGB32_Premultiplied, release, data);
    // A null image never took ownership, so release will not run.
    if (img.isNull()) std::free(data);
    return img;
}

}  // namespace ImageBuffer
