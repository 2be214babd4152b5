// End to end on a page like a real one: a long rendered document under a sticky title bar and a
// status bar, with a scroll bar whose thumb moves, captured at irregular scroll steps (pauses,
// single rows, large jumps, a jump too far, a scroll back up). The stitch must give back the
// whole page exactly.
#include "scroll/ScrollStitcher.h"

#include "TestPages.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>

#include <vector>

namespace {

using Status = ScrollStitcher::Status;
using Kind = Status::Kind;

struct Capture {
    std::vector<int> offsets;
    std::vector<Kind> expected;
    int lastAccepted = 0;
};

// Scroll positions as a person produces them, and what each frame must give. `compared` is the
// number of rows between the fixed bars; ordinary steps stay within 40 % of it, far inside what
// can be matched even when blank rows next to a bar shorten the compared range.
Capture scrollThrough(int documentHeight, int frameHeight, int compared, quint32 seed) {
    Capture c;
    int reference = 0;
    const auto visit = [&](int offset) {
        offset = std::clamp(offset, 0, documentHeight - frameHeight);
        Kind kind = Kind::added;
        if (c.offsets.empty()) kind = Kind::firstFrame;
        else if (offset == reference) kind = Kind::unchanged;
        else if (offset < reference || offset - reference >= compared) kind = Kind::tooFast;
        if (kind == Kind::added || kind == Kind::firstFrame) reference = offset;
        c.offsets.push_back(offset);
        c.expected.push_back(kind);
    };
    const int step = compared * 2 / 5;
    // A start with every kind of step in it: pauses, single rows, a scroll back up, a jump too
    // far and the way back.
    for (const int o :
         {0, 0, 37, 37, 120, 121, 121, 90, 121 + step, 121 + step + compared + 100, 121 + 2 * step, 122 + 2 * step})
        visit(o);
    QRandomGenerator rng(seed);
    int offset = reference;
    while (offset < documentHeight - frameHeight) {
        const int roll = rng.bounded(20);
        if (roll == 0) visit(offset);                             // a pause
        else if (roll == 1) visit(offset - 1 - rng.bounded(60));  // a little back up
        else if (roll == 2) visit(offset + compared + 150);       // far too fast
        else visit(offset += 1 + rng.bounded(step));
        if (c.expected.back() == Kind::tooFast) visit(offset);  // the user comes back
    }
    for (int i = 0; i < 3; ++i) visit(offset);  // the end of the page: nothing moves any more
    c.lastAccepted = reference;
    return c;
}

struct Page {
    const char* name;
    int width;
    int documentHeight;
    int frameHeight;
    int header;
    int footer;
    int scrollBar;
    int ignoreRight;
    quint32 seed;
};

class RealisticStitch : public testing::TestWithParam<Page> {};

TEST_P(RealisticStitch, GivesBackTheWholePage) {
    const Page& page = GetParam();
    const QImage document = testpages::renderedDocument(page.width, page.documentHeight, page.seed);
    const testpages::Chrome chrome = testpages::windowChrome(page.width, page.header, page.footer, page.scrollBar);
    const int compared = page.frameHeight - page.header - page.footer;
    const Capture capture = scrollThrough(page.documentHeight, page.frameHeight, compared, page.seed);

    ScrollStitcher stitcher(30000, page.ignoreRight);
    int added = 0;
    for (size_t i = 0; i < capture.offsets.size(); ++i) {
        const QImage frame = testpages::viewOf(document, capture.offsets[i], page.frameHeight, chrome);
        const Status status = stitcher.add(frame);
        EXPECT_EQ(toString(status).toStdString(), toString(Status{capture.expected[i], status.rows}).toStdString())
            << "frame " << i << " at offset " << capture.offsets[i];
        if (status.kind == Kind::added) ++added;
    }
    EXPECT_GT(added, 10);
    EXPECT_EQ(stitcher.offset(), capture.lastAccepted);

    const std::optional<QImage> result = stitcher.result();
    ASSERT_TRUE(result);
    const QImage expected = testpages::pageOf(document, capture.lastAccepted, page.frameHeight, chrome);
    const QString base = QDir(artifactsDir()).filePath(QString("scroll-%1").arg(page.name));
    result->save(base + "-stitched.png");
    expected.save(base + "-expected.png");
    // The scroll bar moved in every frame, so its columns are the one place frames disagree.
    const int columns = page.width - page.scrollBar;
    EXPECT_EQ(testpages::firstDifferentRow(*result, expected, columns), std::nullopt)
        << testpages::describeDifference(*result, expected, columns).toStdString() << "; see " << base.toStdString();
}

const Page kPages[] = {
    {"article", 900, 6000, 700, 56, 32, 12, 24, 1},
    {"article_at_scale_2", 1200, 9000, 1000, 112, 64, 24, 48, 2},
    {"narrow_chat_no_footer", 360, 4000, 480, 44, 0, 8, 24, 3},
    {"no_fixed_bars", 640, 3000, 400, 0, 0, 10, 24, 4},
};

INSTANTIATE_TEST_SUITE_P(Pages, RealisticStitch, testing::ValuesIn(kPages),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
