// Bytes as a scrolling capture: a small page of rows drawn from a few patterns (so that blank,
// repeated and look-alike rows are common), a fixed header and footer, and a series of frames cut
// from it at offsets the input chooses, some of another size, another pixel format or with a
// pixel changed, fed to the stitcher as the scrolling capture and `stitch` feed it. Whatever the
// frames, the statuses must agree with the height, and the result must be the frames' width and
// never pass the cap by more than one frame.
#include "scroll/ScrollStitcher.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPageRows = 640;
constexpr int kMaxFrames = 24;

void require(bool holds) {
    if (!holds) std::abort();
}

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    bool empty() const { return at_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

std::uint32_t mix(std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    return v ^ (v >> 16);
}

// Row pattern 0 is blank; the others are seeded noise, one colour per pixel.
void drawRow(QImage& image, int y, std::uint32_t pattern, std::uint32_t seed) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
        row[x] = pattern == 0 ? 0xffffffffU : (0xff000000U | mix(seed ^ (pattern * 0x9e3779b9U) ^ std::uint32_t(x)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const int width = 1 + in.next() % 48;
    const int height = 1 + in.next() % 96;
    const int maxHeight = 1 + (in.next() | in.next() << 8) % 700;
    const int ignoreRight = in.next() % 40;
    // 0: every row its own noise, so every movement is unambiguous and the result checkable.
    const std::uint32_t patterns = in.next();
    const int header = in.next() % (height / 2 + 1);
    const int footer = in.next() % (height / 2 + 1);
    const std::uint32_t seed = in.next() | in.next() << 8;

    QImage page(width, kPageRows + height, QImage::Format_RGB32);
    for (int y = 0; y < page.height(); ++y)
        drawRow(page, y, patterns == 0 ? 1 + std::uint32_t(y) : mix(seed + std::uint32_t(y)) % patterns, seed);
    bool exact = patterns == 0 && header == 0 && footer == 0;
    int firstOffset = -1;
    QImage chrome(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) drawRow(chrome, y, 1000 + std::uint32_t(y), ~seed);

    ScrollStitcher stitcher(maxHeight, ignoreRight);
    int offset = 0;
    int tallest = 0;
    for (int i = 0; i < kMaxFrames && !in.empty(); ++i) {
        offset = std::clamp(offset + int(int8_t(in.next())), 0, kPageRows);
        const uint8_t flags = in.next();
        const int rows = flags & 1 ? std::min(height + 1 + in.next() % 4, kPageRows) : height;
        QImage frame = page.copy(0, offset, width, rows);
        for (int y = 0; y < std::min(header, rows); ++y)
            std::memcpy(frame.scanLine(y), chrome.constScanLine(y), size_t(width) * 4);
        for (int y = std::max(0, rows - footer); y < rows; ++y)
            std::memcpy(frame.scanLine(y), chrome.constScanLine(height - 1 - (rows - 1 - y)), size_t(width) * 4);
        if (flags & 2) frame.setPixel(in.next() % width, in.next() % rows, 0xff000000U | in.next());
        if (flags & 4) frame = frame.convertToFormat(flags & 8 ? QImage::Format_ARGB32 : QImage::Format_RGB888);
        tallest = std::max(tallest, rows);
        if (firstOffset < 0) firstOffset = offset;
        if (flags & 2 || (i == 0 && rows != height)) exact = false;

        const bool started = stitcher.started();
        const int before = stitcher.height();
        const ScrollStitcher::Status status = stitcher.add(frame);
        using Kind = ScrollStitcher::Status::Kind;
        switch (status.kind) {
        case Kind::firstFrame: require(before == 0 && stitcher.height() == rows); break;
        case Kind::unchanged:
        case Kind::tooFast: require(stitcher.height() == before); break;
        case Kind::full: require(stitcher.height() >= maxHeight); break;
        case Kind::added:
            require(status.rows >= 0 && status.rows <= rows);
            if (started) require(stitcher.height() == before + status.rows);
            break;
        }
        // The cap holds from the first frame on; later steps pass it by less than one frame.
        if (before == 0) require(stitcher.height() <= maxHeight);
        require(stitcher.height() < maxHeight + tallest);
        require(stitcher.offset() >= 0 && stitcher.covered() >= 0);
    }

    const std::optional<QImage> result = stitcher.result();
    if (!stitcher.started() && stitcher.height() == 0) return 0;
    require(result && !result->isNull());
    require(result->width() == width);
    require(result->height() >= 1 && result->height() < maxHeight + tallest);
    // Unambiguous frames cut from one page give that page back, row for row, from the first frame on.
    if (exact) {
        const QImage got = result->convertToFormat(QImage::Format_RGB32);
        const QImage want = page.copy(0, firstOffset, width, got.height());
        for (int y = 0; y < got.height(); ++y)
            require(std::memcmp(got.constScanLine(y), want.constScanLine(y), size_t(width) * 4) == 0);
    }
    return 0;
}
