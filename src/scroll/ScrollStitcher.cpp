#include "scroll/ScrollStitcher.h"

#include <QColorSpace>
#include <QPainter>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::uint64_t kFnvBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// A pixel 0xAARRGGBB as the value R + 256·G + 65536·B that the fingerprints are made of.
inline std::uint32_t colourValue(std::uint32_t argb) { return qbswap(argb) >> 8; }

// Fingerprints N rows at once: FNV-1a is one long chain of multiplications per row, so
// interleaving independent rows keeps the multiplier busy instead of waiting on each result.
template <int N>
void fingerprintRows(const QImage& pixels, int y, int columns, std::uint64_t* hashes, std::uint8_t* uniform) {
    const std::uint32_t* row[N];
    std::uint64_t h[N];
    std::uint32_t firstPixel[N];
    std::uint32_t differs[N];
    for (int i = 0; i < N; ++i) {
        row[i] = reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(y + i));
        h[i] = kFnvBasis;
        firstPixel[i] = row[i][0];
        differs[i] = 0;
    }
    for (int x = 0; x < columns; ++x) {
        for (int i = 0; i < N; ++i) {
            const std::uint32_t p = row[i][x];
            h[i] = (h[i] ^ colourValue(p)) * kFnvPrime;
            differs[i] |= p ^ firstPixel[i];
        }
    }
    for (int i = 0; i < N; ++i) {
        hashes[y + i] = h[i];
        uniform[y + i] = (differs[i] & 0x00ffffffU) == 0 ? 1 : 0;  // the alpha byte takes no part
    }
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
    int y = 0;
    for (; y + 4 <= h; y += 4) fingerprintRows<4>(pixels, y, columns, frame.hashes.data(), frame.uniform.data());
    for (; y < h; ++y) fingerprintRows<1>(pixels, y, columns, frame.hashes.data(), frame.uniform.data());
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
    std::optional<Frame> frame = analyze(image, ignoreRight_);
    if (!frame) return Status::unchanged();
    if (!prev_) {
        first_ = frame;
        prev_ = std::move(frame);
        height_ = image.height();
        return Status::firstFrame();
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
    while (bottom < h - top && frame->hashes[size_t(h - 1 - bottom)] == prev_->hashes[size_t(h - 1 - bottom)])
        ++bottom;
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
    prev_ = std::move(frame);
    if (height_ >= maxHeight_) return Status::full();
    return Status::added(rows);
}

void ScrollStitcher::appendRows(const QImage& image, int from, int to) {
    if (from >= to) return;
    const int rows = to - from;
    // The first frame is kept for the whole session anyway, so its band shares its pixels. Later
    // bands keep a copy of their own rows only: sharing a whole frame for a band of a few hundred
    // rows would hold every frame of a long capture in memory, several times the result.
    Band band{image, from, rows};
    if (!(first_ && image.cacheKey() == first_->image.cacheKey())) {
        QImage own = image.copy(0, from, image.width(), rows);
        if (!own.isNull()) band = Band{std::move(own), 0, rows};  // out of memory: keep the frame instead
    }
    strips_.push_back(std::move(band));
    height_ = 0;
    for (const Band& b : strips_) height_ += b.rows;
}

std::optional<QImage> ScrollStitcher::result() const {
    if (!first_) return std::nullopt;
    if (!started_) return first_->image;

    std::vector<Band> bands = strips_;
    if (lastBottomFixed_ > 0) {
        // The footer as it looked last. After a step that brought nothing new because the fixed
        // bottom grew (blank rows above a status bar), the top of that band is already in the
        // strips: it starts below what is covered, or those rows would appear twice.
        const int h = prev_->image.height();
        const int top = std::max(h - lastBottomFixed_, covered_ - offset_);
        if (top < h) bands.push_back({prev_->image, top, h - top});
    }
    qsizetype total = 0;
    for (const Band& b : bands) total += b.rows;
    if (total <= 0 || total > std::numeric_limits<int>::max()) return std::nullopt;

    // Opaque frames give an opaque result: the same pixels without an alpha channel to store.
    const QImage& model = first_->image;
    const QImage::Format format =
        model.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage out(model.width(), int(total), format);
    if (out.isNull()) return std::nullopt;
    out.setColorSpace(model.colorSpace().isValid() ? model.colorSpace() : QColorSpace(QColorSpace::SRgb));
    out.setDevicePixelRatio(model.devicePixelRatio());

    int y = 0;
    const size_t rowBytes = size_t(model.width()) * 4;
    for (const Band& b : bands) {
        if (b.image.format() == format) {
            for (int r = 0; r < b.rows; ++r) std::memcpy(out.scanLine(y + r), b.image.constScanLine(b.top + r), rowBytes);
        } else {
            QPainter painter(&out);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QRect(0, y, model.width(), b.rows), b.image, QRect(0, b.top, model.width(), b.rows));
        }
        y += b.rows;
    }
    return out;
}

std::size_t ScrollStitcher::retainedBytes() const {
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
