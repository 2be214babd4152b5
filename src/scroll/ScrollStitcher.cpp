#include "scroll/ScrollStitcher.h"

#include <QColorSpace>
#include <QPainter>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

constexpr std::uint64_t kFnvBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
// From about a quarter of a 1600 × 1800 frame on, a second thread pays for starting it.
constexpr qsizetype kParallelPixels = 640 * 1024;

// A pixel 0xAARRGGBB as the value R + 256·G + 65536·B that the fingerprints are made of.
inline std::uint32_t colourValue(std::uint32_t argb) { return qbswap(argb) >> 8; }

inline std::uint64_t fnvStep(std::uint64_t h, std::uint32_t argb) { return (h ^ colourValue(argb)) * kFnvPrime; }

// Fingerprints four rows at once: FNV-1a is one long chain of multiplications per row, and
// interleaving independent rows keeps the multiplier busy instead of waiting on each result.
// The chains are plain locals so that they stay in registers.
void fingerprintFourRows(const QImage& pixels, int y, int columns, std::uint64_t* hashes) {
    const auto* r0 = reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(y));
    const auto* r1 = reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(y + 1));
    const auto* r2 = reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(y + 2));
    const auto* r3 = reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(y + 3));
    std::uint64_t h0 = kFnvBasis, h1 = kFnvBasis, h2 = kFnvBasis, h3 = kFnvBasis;
    int x = 0;
    for (; x + 2 <= columns; x += 2) {  // two pixels a round: half the loop overhead
        h0 = fnvStep(fnvStep(h0, r0[x]), r0[x + 1]);
        h1 = fnvStep(fnvStep(h1, r1[x]), r1[x + 1]);
        h2 = fnvStep(fnvStep(h2, r2[x]), r2[x + 1]);
        h3 = fnvStep(fnvStep(h3, r3[x]), r3[x + 1]);
    }
    for (; x < columns; ++x) {
        h0 = fnvStep(h0, r0[x]);
        h1 = fnvStep(h1, r1[x]);
        h2 = fnvStep(h2, r2[x]);
        h3 = fnvStep(h3, r3[x]);
    }
    hashes[y] = h0;
    hashes[y + 1] = h1;
    hashes[y + 2] = h2;
    hashes[y + 3] = h3;
}

void fingerprintRow(const QImage& pixels, int y, int columns, std::uint64_t* hashes) {
    const auto* r = reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(y));
    std::uint64_t h = kFnvBasis;
    for (int x = 0; x < columns; ++x) h = fnvStep(h, r[x]);
    hashes[y] = h;
}

// Whether every pixel has the colour of pixel 0 (the alpha byte takes no part). Most rows of a
// page differ within a few pixels, so the early exit makes this cheap except on blank rows.
bool isUniform(const QImage& pixels, int y, int columns) {
    const auto* r = reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(y));
    const std::uint32_t first = r[0];
    int x = 1;
    // Eight pixels a round: one branch for all of them.
    for (; x + 8 <= columns; x += 8) {
        std::uint32_t d = 0;
        for (int i = 0; i < 8; ++i) d |= r[x + i] ^ first;
        if (d & 0x00ffffffU) return false;
    }
    for (; x < columns; ++x)
        if ((r[x] ^ first) & 0x00ffffffU) return false;
    return true;
}

// The image as opaque-or-premultiplied 0xAARRGGBB pixels in sRGB: what a frame looks like drawn
// over black. Screen grabs are RGB32 already and pass through without a copy.
QImage sRgbPixels(const QImage& image) {
    QImage pixels = image;
    const QColorSpace space = pixels.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        pixels = pixels.convertedToColorSpace(QColorSpace::SRgb);
    if (pixels.format() != QImage::Format_RGB32 && pixels.format() != QImage::Format_ARGB32_Premultiplied)
        pixels = pixels.convertToFormat(pixels.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                 : QImage::Format_RGB32);
    return pixels;
}

}  // namespace

ScrollStitcher::ScrollStitcher(int maxHeight, int ignoreRight)
    : maxHeight_(maxHeight), ignoreRight_(std::max(0, ignoreRight)) {}

std::optional<ScrollStitcher::Frame> ScrollStitcher::analyze(const QImage& image, int ignoreRight) {
    const int w = image.width(), h = image.height();
    if (image.isNull() || w < 1 || h < 1) return std::nullopt;
    const QImage pixels = sRgbPixels(image);
    if (pixels.isNull() || pixels.width() != w || pixels.height() != h) return std::nullopt;

    const int columns = std::max(1, w - std::min(std::max(ignoreRight, 0), w / 4));
    Frame frame{image, std::vector<std::uint64_t>(size_t(h)), std::vector<std::uint8_t>(size_t(h))};
    const auto rows = [&](int begin, int end) {
        int y = begin;
        for (; y + 4 <= end; y += 4) {
            fingerprintFourRows(pixels, y, columns, frame.hashes.data());
            for (int i = y; i < y + 4; ++i)
                frame.uniform[size_t(i)] = isUniform(pixels, i, columns) ? 1 : 0;  // rows still in cache
        }
        for (; y < end; ++y) {
            fingerprintRow(pixels, y, columns, frame.hashes.data());
            frame.uniform[size_t(y)] = isUniform(pixels, y, columns) ? 1 : 0;
        }
    };
    // A large frame is shared with a helper thread: the capture loop waits half as long.
    if (qsizetype(columns) * h >= kParallelPixels) {
        const int half = (h / 2) & ~3;
        std::future<void> bottom;
        try {
            bottom = std::async(std::launch::async, rows, half, h);
        } catch (const std::system_error&) {
            rows(0, h);
            return frame;
        }
        rows(0, half);
        bottom.get();
    } else {
        rows(0, h);
    }
    return frame;
}

std::optional<int> ScrollStitcher::findShift(const Frame& prev, const Frame& next, int from, int to) {
    if (from < 0 || to > std::min(prev.height(), next.height()) || from >= to) return std::nullopt;
    const int n = to - from;
    const int minOverlap = minimumOverlap(n);
    if (minOverlap + 1 >= n) return std::nullopt;
    const int largestShift = n - minOverlap;

    // Blank rows match anything and prove nothing, so only the others are ever compared.
    std::vector<int> telling;
    telling.reserve(size_t(n));
    for (int e = from; e < to; ++e)
        if (!next.uniform[size_t(e)]) telling.push_back(e);

    std::optional<int> best;
    double bestRatio = 0;
    for (int s = 1; s <= largestShift; ++s) {
        const int end = to - s;
        const double tolerated = 0.2 * double(end - from);
        int compared = 0, matched = 0, mismatched = 0;
        bool hopeless = false;
        for (const int e : telling) {
            if (e >= end) break;
            ++compared;
            if (prev.hashes[size_t(e + s)] == next.hashes[size_t(e)]) {
                ++matched;
            } else if (++mismatched > 12 && mismatched > tolerated) {
                hopeless = true;  // even a perfect rest could not reach the ratio any more
                break;
            }
        }
        if (hopeless || compared < 8 || matched < 8) continue;
        const double ratio = double(matched) / double(compared);
        if (ratio < 0.85) continue;
        // A larger movement must be clearly better: near-ties go to the smaller one.
        if (!best || ratio > bestRatio + 0.001) {
            best = s;
            bestRatio = ratio;
            if (ratio > 0.995) return best;
        }
    }
    return best;
}

ScrollStitcher::Status ScrollStitcher::add(const QImage& image) {
    adoptTrimmedBands();
    // The cap holds from the first frame on: a taller one keeps its top rows, as a page that
    // reaches the cap keeps its top.
    const bool cut = !prev_ && maxHeight_ > 0 && image.height() > maxHeight_;
    std::optional<Frame> frame = analyze(cut ? image.copy(0, 0, image.width(), maxHeight_) : image, ignoreRight_);
    if (!frame) return Status::unchanged();
    if (!prev_) {
        height_ = frame->height();
        first_ = frame;
        prev_ = std::move(frame);
        return height_ >= maxHeight_ ? Status::full() : Status::firstFrame();
    }
    if (image.size() != prev_->image.size()) return Status::unchanged();
    if (frame->hashes == prev_->hashes) return Status::unchanged();
    if (height_ >= maxHeight_) return Status::full();

    // Rows equal at the top and the bottom of both frames are fixed (toolbar, status bar) unless
    // they take more than 40 % of the frame: then it is the content that barely moved.
    const int h = frame->height();
    int top = 0;
    while (top < h && frame->hashes[size_t(top)] == prev_->hashes[size_t(top)]) ++top;
    int bottom = 0;
    while (bottom < h - top && frame->hashes[size_t(h - 1 - bottom)] == prev_->hashes[size_t(h - 1 - bottom)]) ++bottom;
    const int limit = 2 * h / 5;
    const int header = top <= limit ? top : 0;
    const int footer = bottom <= limit ? bottom : 0;

    const int to = h - footer;
    const std::optional<int> shift = findShift(*prev_, *frame, header, to);
    // The reference stays, so a later frame that overlaps it again continues without a seam.
    if (!shift) return Status::tooFast();

    if (!started_) {
        started_ = true;
        appendRows(prev_->image, 0, to);  // the reference is the first frame here, header included
        covered_ = to;
    }
    offset_ += *shift;
    const int firstNew = covered_ - offset_;
    int rows = 0;
    if (firstNew < to) {
        const int start = std::max(header, firstNew);
        appendRows(frame->image, start, to);
        covered_ = offset_ + to;
        rows = to - start;
    }
    lastBottomFixed_ = footer;
    trimBandsOf(prev_->image);  // the old reference is needed for its band's rows only
    prev_ = std::move(frame);
    if (height_ >= maxHeight_) return Status::full();
    return Status::added(rows);
}

void ScrollStitcher::appendRows(const QImage& image, int from, int to) {
    if (from >= to) return;
    strips_.push_back(Band{image, from, to - from, {}});
    height_ = 0;
    for (const Band& b : strips_) height_ += b.rows;
}

void ScrollStitcher::trimBandsOf(const QImage& frame) {
    // The first frame is kept for the whole capture anyway, and its band is most of it.
    if (first_ && frame.cacheKey() == first_->image.cacheKey()) return;
    for (auto band = strips_.rbegin(); band != strips_.rend(); ++band) {
        if (band->image.cacheKey() != frame.cacheKey() || band->trimmed.valid()) continue;
        const QImage source = band->image;  // implicitly shared: the helper reads, nobody writes
        const QRect rows(0, band->top, source.width(), band->rows);
        try {
            band->trimmed = std::async(std::launch::async, [source, rows] { return source.copy(rows); });
        } catch (const std::system_error&) {
            band->trimmed = {};  // no thread to spare: the band keeps sharing its frame
        }
    }
}

void ScrollStitcher::adoptTrimmedBands() {
    for (Band& band : strips_) {
        if (!band.trimmed.valid() || band.trimmed.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            continue;
        QImage own = band.trimmed.get();
        if (own.isNull()) continue;  // out of memory: the band keeps sharing its frame
        band.image = std::move(own);
        band.top = 0;
    }
}

std::optional<QImage> ScrollStitcher::result() const {
    if (!first_) return std::nullopt;
    if (!started_) return first_->image;

    // Bands still being trimmed are read from their frames: the same pixels.
    struct Piece {
        const QImage* image;
        int top;
        int rows;
    };
    std::vector<Piece> bands;
    bands.reserve(strips_.size() + 1);
    for (const Band& b : strips_) bands.push_back({&b.image, b.top, b.rows});
    if (lastBottomFixed_ > 0) {
        // The footer as it looked last. After a step that brought nothing new because the fixed
        // bottom grew (blank rows above a status bar), the top of that band is already in the
        // strips: it starts below what is covered, or those rows would appear twice.
        const int h = prev_->image.height();
        const int top = std::max(h - lastBottomFixed_, covered_ - offset_);
        if (top < h) bands.push_back({&prev_->image, top, h - top});
    }
    qsizetype total = 0;
    for (const Piece& b : bands) total += b.rows;
    if (total <= 0 || total > std::numeric_limits<int>::max()) return std::nullopt;

    // Opaque frames give an opaque result: the same pixels without an alpha channel to store.
    const QImage& model = first_->image;
    const QImage::Format format = model.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage out(model.width(), int(total), format);
    if (out.isNull()) return std::nullopt;
    out.setColorSpace(model.colorSpace().isValid() ? model.colorSpace() : QColorSpace(QColorSpace::SRgb));
    out.setDevicePixelRatio(model.devicePixelRatio());

    int y = 0;
    const size_t rowBytes = size_t(model.width()) * 4;
    for (const Piece& b : bands) {
        if (b.image->format() == format) {
            for (int r = 0; r < b.rows; ++r)
                std::memcpy(out.scanLine(y + r), b.image->constScanLine(b.top + r), rowBytes);
        } else {
            QPainter painter(&out);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QRect(0, y, model.width(), b.rows), *b.image, QRect(0, b.top, model.width(), b.rows));
        }
        y += b.rows;
    }
    return out;
}

std::size_t ScrollStitcher::retainedBytes() {
    for (Band& band : strips_)
        if (band.trimmed.valid()) band.trimmed.wait();
    adoptTrimmedBands();
    std::size_t bytes = 0;
    QSet<qint64> counted;
    const auto count = [&](const QImage& image) {
        if (!image.isNull() && !counted.contains(image.cacheKey())) {
            counted.insert(image.cacheKey());
            bytes += size_t(image.sizeInBytes());
        }
    };
    for (const std::optional<Frame>* f : {&first_, &prev_}) {
        if (!*f) continue;
        count((*f)->image);
        bytes += (*f)->hashes.size() * sizeof(std::uint64_t) + (*f)->uniform.size();
    }
    for (const Band& b : strips_) count(b.image);
    return bytes;
}

QString toString(const ScrollStitcher::Status& status) {
    using Kind = ScrollStitcher::Status::Kind;
    switch (status.kind) {
    case Kind::firstFrame: return "firstFrame";
    case Kind::unchanged: return "unchanged";
    case Kind::tooFast: return "tooFast";
    case Kind::full: return "full";
    case Kind::added: return QString("added(%1)").arg(status.rows);
    }
    return {};
}
