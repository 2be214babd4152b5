// Row fingerprints and the shift search, on images and fingerprint lists the tests make.
#include "scroll/ScrollStitcher.h"

#include "TestPages.h"

#include <gtest/gtest.h>

#include <QColor>

#include <vector>

namespace {

using Frame = ScrollStitcher::Frame;

QImage solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// FNV-1a of one byte from the 64-bit basis, as published with the algorithm: a pixel whose value
// R + 256·G + 65536·B is that byte hashes the same, since the fingerprint takes one step per pixel.
TEST(Fingerprint, IsFnv1aOverPixelValues) {
    struct Row {
        const char* name;
        QRgb pixel;
        std::uint64_t hash;
    };
    const Row rows[] = {
        {"black pixel hashes like the byte 0", qRgb(0, 0, 0), 0xaf63bd4c8601b7dfULL},
        {"red 0x61 hashes like the byte 'a'", qRgb(0x61, 0, 0), 0xaf63dc4c8601ec8cULL},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::optional<Frame> f = ScrollStitcher::analyze(solid(1, 1, r.pixel), 0);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->hashes.at(0), r.hash);
    }
    // Red, green and blue weigh differently: the same byte in another channel is another value.
    const auto hashOf = [](QRgb c) { return ScrollStitcher::analyze(solid(3, 1, c), 0)->hashes[0]; };
    EXPECT_NE(hashOf(qRgb(7, 0, 0)), hashOf(qRgb(0, 7, 0)));
    EXPECT_NE(hashOf(qRgb(0, 7, 0)), hashOf(qRgb(0, 0, 7)));
    // Pixel order matters: a row is not a set of colours.
    QImage ab(2, 1, QImage::Format_RGB32), ba(2, 1, QImage::Format_RGB32);
    ab.setPixel(0, 0, qRgb(1, 2, 3));
    ab.setPixel(1, 0, qRgb(4, 5, 6));
    ba.setPixel(0, 0, qRgb(4, 5, 6));
    ba.setPixel(1, 0, qRgb(1, 2, 3));
    EXPECT_NE(ScrollStitcher::analyze(ab, 0)->hashes[0], ScrollStitcher::analyze(ba, 0)->hashes[0]);
}

TEST(Fingerprint, EmptyImageHasNoFrame) {
    EXPECT_FALSE(ScrollStitcher::analyze(QImage(), 0));
    EXPECT_FALSE(ScrollStitcher::analyze(QImage(0, 10, QImage::Format_RGB32), 0));
}

TEST(Fingerprint, OneEntryPerRowForEveryHeight) {
    // Rows are fingerprinted in groups; heights that do not divide evenly must still be complete.
    const QImage noise = testpages::noiseDocument(13, 11, 5);
    for (int h = 1; h <= 11; ++h) {
        SCOPED_TRACE(h);
        const std::optional<Frame> f = ScrollStitcher::analyze(noise.copy(0, 0, 13, h), 0);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->height(), h);
        for (int y = 0; y < h; ++y) {
            const std::optional<Frame> single = ScrollStitcher::analyze(noise.copy(0, y, 13, 1), 0);
            EXPECT_EQ(f->hashes[size_t(y)], single->hashes[0]) << "row " << y;
        }
    }
}

TEST(Fingerprint, UniformRows) {
    QImage image = solid(40, 4, qRgb(200, 210, 220));
    image.setPixel(39, 1, qRgb(0, 0, 0));  // in the ignored right edge: row 1 stays uniform
    image.setPixel(5, 2, qRgb(0, 0, 0));   // in the fingerprinted part: row 2 is not
    image.setPixel(0, 3, qRgb(0, 0, 0));   // pixel 0 itself differs from the rest: not uniform
    const std::optional<Frame> f = ScrollStitcher::analyze(image, 10);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->uniform, (std::vector<std::uint8_t>{1, 1, 0, 0}));
}

// Pixels in the right-edge columns never change a fingerprint; at most a quarter of the width
// is left out, and columns left of the edge always count.
TEST(Fingerprint, RightEdgeIsLeftOut) {
    struct Row {
        const char* name;
        int width;
        int ignoreRight;
        int firstIgnoredColumn;  // == width: none ignored
    };
    const Row rows[] = {
        {"scroll bar of 24 columns in a wide frame", 400, 24, 376},
        {"more than a quarter asked: a quarter left out", 100, 40, 75},
        {"exactly a quarter", 100, 25, 75},
        {"nothing left out", 100, 0, 100},
        {"a frame too narrow to leave anything out", 3, 24, 3},
        {"a negative count leaves nothing out", 100, -5, 100},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QImage base = testpages::noiseDocument(r.width, 2, 9);
        const std::vector<std::uint64_t> hashes = ScrollStitcher::analyze(base, r.ignoreRight)->hashes;
        for (int x = std::max(0, r.firstIgnoredColumn - 2); x < r.width; ++x) {
            QImage changed = base;
            changed.setPixel(x, 1, ~changed.pixel(x, 1) | 0xff000000u);
            const std::vector<std::uint64_t> after = ScrollStitcher::analyze(changed, r.ignoreRight)->hashes;
            EXPECT_EQ(after[0], hashes[0]) << "column " << x;
            if (x >= r.firstIgnoredColumn) EXPECT_EQ(after[1], hashes[1]) << "ignored column " << x;
            else EXPECT_NE(after[1], hashes[1]) << "counted column " << x;
        }
    }
}

TEST(Fingerprint, FormatsAndTransparencyFingerprintAsDrawnOverBlack) {
    const QImage rgb = testpages::noiseDocument(30, 6, 3);
    const std::vector<std::uint64_t> reference = ScrollStitcher::analyze(rgb, 0)->hashes;
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                        QImage::Format_RGB888, QImage::Format_RGBX8888, QImage::Format_RGBA8888}) {
        SCOPED_TRACE(int(format));
        EXPECT_EQ(ScrollStitcher::analyze(rgb.convertToFormat(format), 0)->hashes, reference);
    }
    // Half-transparent white counts as the grey it gives over black.
    QImage translucent(4, 1, QImage::Format_ARGB32);
    translucent.fill(QColor(255, 255, 255, 128));
    const int level = translucent.convertToFormat(QImage::Format_ARGB32_Premultiplied).constBits()[0];
    ASSERT_GT(level, 100);
    ASSERT_LT(level, 160);
    QImage grey(4, 1, QImage::Format_RGB32);
    grey.fill(QColor(level, level, level));
    EXPECT_EQ(ScrollStitcher::analyze(translucent, 0)->hashes, ScrollStitcher::analyze(grey, 0)->hashes);
}

// --- shift search on fingerprint lists --------------------------------------------------------

// A frame of `rows` fingerprints taken from `content` starting at `top`; no row uniform.
Frame framed(const std::vector<std::uint64_t>& content, int top, int rows) {
    Frame f;
    f.hashes.assign(content.begin() + top, content.begin() + top + rows);
    f.uniform.assign(size_t(rows), 0);
    return f;
}

std::vector<std::uint64_t> distinctRows(int n) {
    std::vector<std::uint64_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[size_t(i)] = 0x9e3779b97f4a7c15ULL * std::uint64_t(i + 1);
    return v;
}

TEST(FindShift, MinimumOverlapDecidesTheLargestShift) {
    struct Row {
        const char* name;
        int rows;
        int largestFound;  // this shift is found, one more is not
    };
    const Row rows[] = {
        {"small region: 24 rows must overlap", 200, 176},
        {"287 rows: still 24", 287, 263},
        {"288 rows: a twelfth, 24", 288, 264},
        {"300 rows: a twelfth, 25", 300, 275},
        {"1800 rows: a twelfth, 150", 1800, 1650},
    };
    const std::vector<std::uint64_t> content = distinctRows(4000);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Frame prev = framed(content, 0, r.rows);
        EXPECT_EQ(ScrollStitcher::findShift(prev, framed(content, 1, r.rows), 0, r.rows), 1);
        EXPECT_EQ(ScrollStitcher::findShift(prev, framed(content, r.largestFound, r.rows), 0, r.rows), r.largestFound);
        EXPECT_EQ(ScrollStitcher::findShift(prev, framed(content, r.largestFound + 1, r.rows), 0, r.rows),
                  std::nullopt);
    }
}

TEST(FindShift, NothingForTooFewRowsOrBadRanges) {
    const std::vector<std::uint64_t> content = distinctRows(100);
    const Frame prev = framed(content, 0, 60), next = framed(content, 1, 60);
    EXPECT_EQ(ScrollStitcher::findShift(prev, next, 0, 25), std::nullopt) << "24 + 1 ≥ 25 rows";
    EXPECT_EQ(ScrollStitcher::findShift(prev, next, 0, 26), 1);
    EXPECT_EQ(ScrollStitcher::findShift(prev, next, 30, 30), std::nullopt);
    EXPECT_EQ(ScrollStitcher::findShift(prev, next, -1, 50), std::nullopt);
    EXPECT_EQ(ScrollStitcher::findShift(prev, next, 0, 61), std::nullopt);
}

TEST(FindShift, ContentScrolledUpIsNeverFound) {
    const std::vector<std::uint64_t> content = distinctRows(400);
    EXPECT_EQ(ScrollStitcher::findShift(framed(content, 100, 200), framed(content, 60, 200), 0, 200), std::nullopt);
}

TEST(FindShift, OnlyRowsInsideTheRangeAreCompared) {
    // Rows outside [from, to) of the new frame are garbage (a header and a footer); they must not count.
    const std::vector<std::uint64_t> content = distinctRows(600);
    const Frame prev = framed(content, 0, 300);
    Frame next = framed(content, 40, 300);
    for (int e = 0; e < 50; ++e) next.hashes[size_t(e)] = 7;
    for (int e = 260; e < 300; ++e) next.hashes[size_t(e)] = 8;
    EXPECT_EQ(ScrollStitcher::findShift(prev, next, 50, 260), 40);
    EXPECT_EQ(ScrollStitcher::findShift(prev, next, 0, 300), std::nullopt);
}

TEST(FindShift, UniformRowsProveNothing) {
    const std::vector<std::uint64_t> content = distinctRows(400);
    const Frame prev = framed(content, 0, 200);
    Frame next = framed(content, 30, 200);
    // All but 7 rows blank (and, as blank rows do, matching nothing in particular).
    for (int e = 0; e < 200; ++e)
        if (e % 20 != 0 || e >= 140) {
            next.uniform[size_t(e)] = 1;
            next.hashes[size_t(e)] = 1;
        }
    EXPECT_EQ(ScrollStitcher::findShift(prev, next, 0, 200), std::nullopt) << "7 telling rows";
    next.uniform[140] = 0;
    next.hashes[140] = content[170];
    EXPECT_EQ(ScrollStitcher::findShift(prev, next, 0, 200), 30) << "8 telling rows";
}

// The match ratio decides: at least 85 % of the compared rows.
TEST(FindShift, QualifyingRatio) {
    struct Row {
        const char* name;
        int corrupted;
        std::optional<int> expected;
    };
    const Row rows[] = {
        {"155 of 180 rows match (86 %)", 25, 20},
        {"153 of 180 rows match (85 %)", 27, 20},
        {"152 of 180 rows match (84 %)", 28, std::nullopt},
    };
    const std::vector<std::uint64_t> content = distinctRows(400);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Frame prev = framed(content, 0, 200);
        Frame next = framed(content, 20, 200);
        for (int i = 0; i < r.corrupted; ++i) next.hashes[size_t(i * 6)] = 0xdead0000ULL + std::uint64_t(i);
        EXPECT_EQ(ScrollStitcher::findShift(prev, next, 0, 200), r.expected);
    }
}

// Content repeating every 10 rows matches at 10, 20, 30 … rows. A larger shift has to be better
// by more than 0.001 to win, so near-ties go to the smaller movement; a nearly perfect match
// ends the search at once.
TEST(FindShift, TieRule) {
    struct Row {
        const char* name;
        int corruptBelow380;  // mismatches for every multiple of 10
        int corruptIn380s;    // mismatches for a shift of 10 only (rows 380…389)
        int expected;
    };
    const Row rows[] = {
        {"perfect repeat: the smallest shift", 0, 0, 10},
        {"20 better by 0.0009: a near tie, the smaller wins", 25, 1, 10},
        {"20 better by 0.0019: the larger wins", 10, 1, 20},
    };
    std::vector<std::uint64_t> repeating(800);
    for (size_t i = 0; i < repeating.size(); ++i) repeating[i] = 1000 + i % 10;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Frame prev = framed(repeating, 0, 400);
        Frame next = framed(repeating, 0, 400);
        for (int i = 0; i < r.corruptBelow380; ++i) next.hashes[size_t(i * 13)] = 5000 + std::uint64_t(i);
        for (int i = 0; i < r.corruptIn380s; ++i) next.hashes[size_t(380 + i)] = 6000 + std::uint64_t(i);
        EXPECT_EQ(ScrollStitcher::findShift(prev, next, 0, 400), r.expected);
    }
}

}  // namespace
