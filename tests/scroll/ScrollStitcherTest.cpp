// The stitching rules, on pages the tests make: frames are cut from a tall document at known
// scroll positions, and the stitched image must be that document again, row for row.
#include "scroll/ScrollStitcher.h"

#include "TestPages.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

using Status = ScrollStitcher::Status;
using testpages::Chrome;

constexpr int kWidth = 96;
constexpr int kIgnore = 24;

std::string text(const Status& s) { return toString(s).toStdString(); }

void expectImage(const std::optional<QImage>& actual, const QImage& expected, int columns = kWidth) {
    ASSERT_TRUE(actual);
    EXPECT_EQ(testpages::firstDifferentRow(*actual, expected, columns), std::nullopt)
        << testpages::describeDifference(*actual, expected, columns).toStdString();
}

// A scroll story: the region is `height` rows tall, noise header and footer of the given rows sit
// over the content, and the content is scrolled to each offset in turn.
struct Story {
    const char* name;
    int height;
    int header;
    int footer;
    std::vector<int> offsets;
    std::vector<Status> expected;
};

class StitchStory : public testing::TestWithParam<Story> {};

TEST_P(StitchStory, GivesTheStatusesAndThePage) {
    const Story& story = GetParam();
    const int longest = *std::max_element(story.offsets.begin(), story.offsets.end());
    const QImage document = testpages::noiseDocument(kWidth, longest + story.height, 42);
    const Chrome chrome = testpages::noiseChrome(kWidth, story.header, story.footer, 7);

    ScrollStitcher stitcher(30000, kIgnore);
    std::optional<int> lastAccepted;
    QImage firstFrame;
    ASSERT_EQ(story.offsets.size(), story.expected.size());
    for (size_t i = 0; i < story.offsets.size(); ++i) {
        const QImage frame = testpages::viewOf(document, story.offsets[i], story.height, chrome);
        if (i == 0) firstFrame = frame;
        const Status status = stitcher.add(frame);
        EXPECT_EQ(text(status), text(story.expected[i])) << "frame " << i << " at offset " << story.offsets[i];
        if (status.kind == Status::Kind::added) lastAccepted = story.offsets[i];
    }
    const std::optional<QImage> result = stitcher.result();
    if (!lastAccepted) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->cacheKey(), firstFrame.cacheKey()) << "the first frame itself comes back";
        return;
    }
    // The page as seen from where the capture began.
    const int start = story.offsets[0];
    const QImage seen = document.copy(0, start, kWidth, document.height() - start);
    EXPECT_EQ(stitcher.offset(), *lastAccepted - start);
    expectImage(result, testpages::pageOf(seen, *lastAccepted - start, story.height, chrome));
}

const Story kStories[] = {
    {"never moves", 200, 0, 0, {0, 0, 0}, {Status::firstFrame(), Status::unchanged(), Status::unchanged()}},
    {"one row", 200, 0, 0, {0, 1}, {Status::firstFrame(), Status::added(1)}},
    {"seventeen rows", 200, 0, 0, {0, 17}, {Status::firstFrame(), Status::added(17)}},
    {"largest shift with 24 rows overlapping", 200, 0, 0, {0, 176}, {Status::firstFrame(), Status::added(176)}},
    {"one row further is too fast", 200, 0, 0, {0, 177}, {Status::firstFrame(), Status::tooFast()}},
    {"tall region: a twelfth must overlap", 600, 0, 0, {0, 550}, {Status::firstFrame(), Status::added(550)}},
    {"tall region one row too far", 600, 0, 0, {0, 551}, {Status::firstFrame(), Status::tooFast()}},
    {"irregular steps",
     200,
     0,
     0,
     {0, 5, 60, 61, 200, 350, 350},
     {Status::firstFrame(), Status::added(5), Status::added(55), Status::added(1), Status::added(139),
      Status::added(150), Status::unchanged()}},
    {"scrolled back up, then down again",
     200,
     0,
     0,
     {0, 100, 60, 150},
     {Status::firstFrame(), Status::added(100), Status::tooFast(), Status::added(50)}},
    {"scrolled too far, then back within reach",
     200,
     0,
     0,
     {0, 100, 300, 250},
     {Status::firstFrame(), Status::added(100), Status::tooFast(), Status::added(150)}},
    {"scrolled up right away, then down",
     200,
     0,
     0,
     {40, 10, 90},
     {Status::firstFrame(), Status::tooFast(), Status::added(50)}},
    {"header and footer over several steps",
     600,
     60,
     40,
     {0, 100, 250, 251, 251, 700, 1159},
     {Status::firstFrame(), Status::added(100), Status::added(150), Status::added(1), Status::unchanged(),
      Status::added(449), Status::added(459)}},
    {"header and footer, step one row too long", 600, 60, 40, {0, 460}, {Status::firstFrame(), Status::tooFast()}},
    {"header of exactly 40 % is fixed",
     600,
     240,
     0,
     {0, 50, 380},
     {Status::firstFrame(), Status::added(50), Status::added(330)}},
    {"footer of exactly 40 % is fixed", 600, 0, 240, {0, 50}, {Status::firstFrame(), Status::added(50)}},
    {"a header taller than 40 % is content that did not move",
     600,
     241,
     0,
     {0, 50},
     {Status::firstFrame(), Status::tooFast()}},
    {"a footer taller than 40 % is content that did not move",
     600,
     0,
     241,
     {0, 50},
     {Status::firstFrame(), Status::tooFast()}},
};

INSTANTIATE_TEST_SUITE_P(Rules, StitchStory, testing::ValuesIn(kStories), [](const auto& test) {
    std::string name = test.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// One step of 100 rows in a 600-row region with a 60-row header and a 40-row footer.
TEST(ScrollStitcher, HeaderAndFooterAreKeptOnce) {
    const QImage document = testpages::noiseDocument(kWidth, 800, 1);
    const Chrome chrome = testpages::noiseChrome(kWidth, 60, 40, 2);
    ScrollStitcher stitcher(30000, kIgnore);
    const QImage first = testpages::viewOf(document, 0, 600, chrome);
    const QImage second = testpages::viewOf(document, 100, 600, chrome);
    ASSERT_EQ(stitcher.add(first), Status::firstFrame());
    ASSERT_EQ(stitcher.add(second), Status::added(100));
    EXPECT_EQ(stitcher.offset(), 100);
    EXPECT_EQ(stitcher.covered(), 660);
    EXPECT_EQ(stitcher.lastBottomFixed(), 40);
    EXPECT_EQ(stitcher.height(), 660);

    const std::optional<QImage> result = stitcher.result();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->height(), 700);
    // The first frame down to its footer, the 100 new rows, then the footer once.
    EXPECT_EQ(testpages::firstDifferentRow(result->copy(0, 0, kWidth, 560), first.copy(0, 0, kWidth, 560), kWidth),
              std::nullopt);
    EXPECT_EQ(testpages::firstDifferentRow(result->copy(0, 560, kWidth, 100), second.copy(0, 460, kWidth, 100), kWidth),
              std::nullopt);
    EXPECT_EQ(testpages::firstDifferentRow(result->copy(0, 660, kWidth, 40), chrome.footer, kWidth), std::nullopt);
}

TEST(ScrollStitcher, NothingBeforeTheFirstFrame) {
    ScrollStitcher stitcher(30000, kIgnore);
    EXPECT_FALSE(stitcher.result());
    EXPECT_EQ(stitcher.add(QImage()), Status::unchanged()) << "an empty image is not a first frame";
    EXPECT_FALSE(stitcher.result());
    EXPECT_EQ(stitcher.add(testpages::noiseDocument(10, 10, 1)), Status::firstFrame());
}

// A frame of another size than the reference is ignored, and leaves everything as it was.
TEST(ScrollStitcher, FrameOfAnotherSizeIsUnchanged) {
    const QImage document = testpages::noiseDocument(kWidth + 1, 600, 3);
    const struct {
        const char* name;
        int width;
        int height;
    } rows[] = {
        {"one pixel wider", kWidth + 1, 200},
        {"one pixel narrower", kWidth - 1, 200},
        {"one pixel taller", kWidth, 201},
        {"one pixel shorter", kWidth, 199},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ScrollStitcher stitcher(30000, kIgnore);
        ASSERT_EQ(stitcher.add(document.copy(0, 0, kWidth, 200)), Status::firstFrame());
        ASSERT_EQ(stitcher.add(document.copy(0, 30, kWidth, 200)), Status::added(30));
        EXPECT_EQ(stitcher.add(document.copy(0, 60, r.width, r.height)), Status::unchanged());
        EXPECT_EQ(stitcher.offset(), 30);
        EXPECT_EQ(stitcher.height(), 230);
        EXPECT_EQ(stitcher.add(document.copy(0, 60, kWidth, 200)), Status::added(30)) << "the stitch goes on";
        expectImage(stitcher.result(), document.copy(0, 0, kWidth, 260));
    }
}

TEST(ScrollStitcher, IdenticalFrameChangesNothing) {
    const QImage document = testpages::noiseDocument(kWidth, 600, 4);
    ScrollStitcher stitcher(30000, kIgnore);
    stitcher.add(document.copy(0, 0, kWidth, 200));
    stitcher.add(document.copy(0, 40, kWidth, 200));
    const std::size_t bytes = stitcher.retainedBytes();
    EXPECT_EQ(stitcher.add(document.copy(0, 40, kWidth, 200)), Status::unchanged());
    EXPECT_EQ(stitcher.offset(), 40);
    EXPECT_EQ(stitcher.covered(), 240);
    EXPECT_EQ(stitcher.height(), 240);
    EXPECT_EQ(stitcher.retainedBytes(), bytes);
}

// Only the ignored right edge changed (a scroll bar fading in, say): nothing moved.
TEST(ScrollStitcher, ChangesInTheIgnoredColumnsChangeNothing) {
    const QImage document = testpages::noiseDocument(kWidth, 600, 5);
    ScrollStitcher stitcher(30000, kIgnore);
    const QImage frame = document.copy(0, 0, kWidth, 200);
    stitcher.add(frame);
    QImage edge = frame;
    QPainter(&edge).fillRect(kWidth - kIgnore, 0, kIgnore, 200, Qt::red);
    EXPECT_EQ(stitcher.add(edge), Status::unchanged());
    QImage scrolled = document.copy(0, 25, kWidth, 200);
    QPainter(&scrolled).fillRect(kWidth - kIgnore, 0, kIgnore, 200, Qt::blue);
    EXPECT_EQ(stitcher.add(scrolled), Status::added(25));
    expectImage(stitcher.result(), document.copy(0, 0, kWidth, 225), kWidth - kIgnore);
}

// Mostly blank content with `lines` single-row lines ten rows apart, scrolled by ten rows.
TEST(ScrollStitcher, FewerThanEightTellingRowsIsTooFast) {
    for (const int lines : {7, 8}) {
        SCOPED_TRACE(lines);
        QImage document(kWidth, 400, QImage::Format_RGB32);
        document.fill(Qt::white);
        const QImage noise = testpages::noiseDocument(kWidth, lines, 6);
        for (int i = 0; i < lines; ++i)
            std::memcpy(document.scanLine(80 + 10 * i), noise.constScanLine(i), size_t(kWidth) * 4);
        ScrollStitcher stitcher(30000, kIgnore);
        stitcher.add(document.copy(0, 0, kWidth, 200));
        const Status status = stitcher.add(document.copy(0, 10, kWidth, 200));
        if (lines < 8) {
            EXPECT_EQ(status, Status::tooFast());
        } else {
            EXPECT_EQ(status, Status::added(10));
            expectImage(stitcher.result(), document.copy(0, 0, kWidth, 210));
        }
    }
}

// A step that shows nothing below what is covered: the movement is accepted, nothing appended.
TEST(ScrollStitcher, StepWithNothingNewAddsZeroRows) {
    // Content that ends in blank rows: near the end those rows look like a footer that stays.
    QImage document(kWidth, 500, QImage::Format_RGB32);
    document.fill(Qt::white);
    const QImage noise = testpages::noiseDocument(kWidth, 300, 8);
    for (int y = 0; y < 300; ++y) std::memcpy(document.scanLine(y), noise.constScanLine(y), size_t(kWidth) * 4);

    ScrollStitcher stitcher(30000, kIgnore);
    stitcher.add(document.copy(0, 0, kWidth, 200));
    ASSERT_EQ(stitcher.add(document.copy(0, 150, kWidth, 200)), Status::added(150));
    ASSERT_EQ(stitcher.height(), 350);
    EXPECT_EQ(stitcher.add(document.copy(0, 160, kWidth, 200)), Status::added(0));
    EXPECT_EQ(stitcher.offset(), 160) << "the reference moves on";
    EXPECT_EQ(stitcher.covered(), 350);
    EXPECT_EQ(stitcher.height(), 350);
    EXPECT_EQ(stitcher.lastBottomFixed(), 50);
    // The strips end at row 350 and the last frame reaches row 360: the bottom band brings only
    // the 10 rows below the strips, not its 50 fixed rows, 40 of which are stitched already.
    expectImage(stitcher.result(), document.copy(0, 0, kWidth, 360));
}

// Frames of any pixel format stitch alike; the result keeps their pixels.
TEST(ScrollStitcher, FramesOfOtherFormats) {
    const QImage document = testpages::noiseDocument(kWidth, 600, 9);
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                                        QImage::Format_ARGB32, QImage::Format_RGB888, QImage::Format_RGBX8888}) {
        SCOPED_TRACE(int(format));
        ScrollStitcher stitcher(30000, kIgnore);
        for (const int offset : {0, 33, 90})
            stitcher.add(document.copy(0, offset, kWidth, 200).convertToFormat(format));
        EXPECT_EQ(stitcher.offset(), 90);
        expectImage(stitcher.result(), document.copy(0, 0, kWidth, 290));
    }
}

// The cap is checked before and after each step and never crops: the step that reaches it keeps
// all its rows, and the footer still goes at the bottom.
TEST(ScrollStitcher, HeightCap) {
    const struct {
        const char* name;
        int maxHeight;
        int footer;
        int fullAtStep;  // 100 rows per step
        int resultHeight;
    } rows[] = {
        {"reached exactly", 1000, 0, 8, 1000},
        {"crossed within a step: the whole step is kept", 950, 0, 8, 1000},
        {"with a footer: the footer goes on top of the cap", 1000, 30, 9, 1100},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QImage document = testpages::noiseDocument(kWidth, 2000, 10);
        const Chrome chrome = testpages::noiseChrome(kWidth, 0, r.footer, 11);
        ScrollStitcher stitcher(r.maxHeight, kIgnore);
        ASSERT_EQ(stitcher.add(testpages::viewOf(document, 0, 200, chrome)), Status::firstFrame());
        int step = 1;
        for (; step < 15; ++step) {
            const Status s = stitcher.add(testpages::viewOf(document, 100 * step, 200, chrome));
            if (s == Status::full()) break;
            ASSERT_EQ(s, Status::added(100)) << "step " << step;
        }
        EXPECT_EQ(step, r.fullAtStep);
        const int heightAtCap = stitcher.height();
        // Once full, every later frame is full too and nothing grows.
        EXPECT_EQ(stitcher.add(testpages::viewOf(document, 100 * step + 50, 200, chrome)), Status::full());
        EXPECT_EQ(stitcher.height(), heightAtCap);
        EXPECT_EQ(stitcher.offset(), 100 * step);
        const std::optional<QImage> result = stitcher.result();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->height(), r.resultHeight);
        expectImage(result, testpages::pageOf(document, 100 * step, 200, chrome));
    }
}

// A first frame that reaches the cap completes the capture; one taller than the cap keeps its top
// rows only, so that no stitched image is ever taller than the cap plus one frame.
TEST(ScrollStitcher, HeightCapHoldsForTheFirstFrame) {
    const struct {
        const char* name;
        int frameHeight;
        Status status;
        int resultHeight;
    } rows[] = {
        {"one row below the cap", 999, Status::firstFrame(), 999},
        {"exactly the cap", 1000, Status::full(), 1000},
        {"one row over the cap", 1001, Status::full(), 1000},
        {"five times the cap", 5000, Status::full(), 1000},
    };
    const QImage document = testpages::noiseDocument(kWidth, 6000, 13);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ScrollStitcher stitcher(1000, kIgnore);
        EXPECT_EQ(stitcher.add(document.copy(0, 0, kWidth, r.frameHeight)), r.status);
        EXPECT_EQ(stitcher.height(), r.resultHeight);
        expectImage(stitcher.result(), document.copy(0, 0, kWidth, r.resultHeight));
        if (r.status == Status::full()) {
            EXPECT_EQ(stitcher.add(document.copy(0, 50, kWidth, r.resultHeight)), Status::full());
            EXPECT_EQ(stitcher.height(), r.resultHeight);
        }
    }
}

// A 30000-row capture keeps about one copy of the result plus the frames it works with, not one
// whole frame per band.
TEST(ScrollStitcher, MemoryStaysNearOneCopyOfTheResult) {
    constexpr int width = 400, frameHeight = 1800, step = 600;
    const QImage document = testpages::noiseDocument(width, 30000 + 2 * frameHeight, 12);
    ScrollStitcher stitcher(30000, kIgnore);
    Status status = Status::unchanged();
    int offset = 0;
    for (; status != Status::full(); offset += step) {
        status = stitcher.add(document.copy(0, offset, width, frameHeight));
        ASSERT_NE(status, Status::tooFast());
    }
    const std::size_t frameBytes = std::size_t(width) * frameHeight * 4;
    const std::size_t resultBytes = std::size_t(width) * stitcher.height() * 4;
    EXPECT_GE(stitcher.height(), 30000);
    EXPECT_LE(stitcher.retainedBytes(), resultBytes + 2 * frameBytes)
        << "retained " << stitcher.retainedBytes() / 1e6 << " MB for a result of " << resultBytes / 1e6 << " MB";
    expectImage(stitcher.result(), document.copy(0, 0, width, offset - step + frameHeight), width);
}

}  // namespace
