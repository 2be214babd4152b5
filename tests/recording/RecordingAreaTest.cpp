/*
 * Checks with fixed numbers how a requested area becomes the pixels to grab and the size of the
 * movie, without a screen or a recorder. Areas go in as points from the bottom-left corner; the
 * source comes out in desktop pixels from the top-left, cut to the screen, and the output size is
 * made even. One table covers the evening alone and a second the whole calculation, while the last
 * test looks at the flipped rectangle in points, before scaling.
 */
#include "recording/RecordingArea.h"

#include <gtest/gtest.h>

using recording::evenPixels;
using recording::recordingArea;

// The video format used, yuv420p, shares one colour sample among 2 x 2 pixels, so both sides must
// be even and at least 2. For 204.9 the fraction goes and 204 stays; 5 drops to 4, and -3 is
// raised to 2.
TEST(EvenPixels, IntegerPartAtLeastTwoAndEven) {
    struct Row {
        const char* name;
        double pixels;
        int expected;
    };
    const Row rows[] = {
        {"odd five drops to four", 5, 4},
        {"three drops to two", 3, 2},
        {"one is raised to two", 1, 2},
        {"zero is raised to two", 0, 2},
        {"fraction is cut before evening", 202.6, 202},
        {"fraction below an odd number", 204.9, 204},
        {"even stays", 1920, 1920},
        {"negative is raised to two", -3, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(evenPixels(r.pixels), r.expected);
    }
}

TEST(RecordingAreaRules, Table) {
    struct Row {
        const char* name;
        QSizeF screen;  // points
        double scale;
        QRect native;                // the screen in desktop pixels
        std::optional<QRectF> rect;  // bottom-left origin
        bool whole;
        // Still in points with a bottom-left origin, with sizes rounded up: 101.3 x 50.5 becomes
        // 102 x 51. Not compared for whole-screen rows.
        QRect integral;
        QRect nativeSource;
        QSize output;
    };
    // In the second-monitor row, the area's top is at 980 + 100 = 1080, the top of the screen, so
    // y is 0 and x gets the monitor's offset of 1920. Past the right edge, 1900 + 100 is cut at
    // 1920, which leaves 20 pixels.
    const Row rows[] = {
        {"whole screen at scale 1",
         {1920, 1080},
         1,
         {0, 0, 1920, 1080},
         std::nullopt,
         true,
         {},
         {0, 0, 1920, 1080},
         {1920, 1080}},
        {"whole screen at scale 2",
         {960, 540},
         2,
         {0, 0, 1920, 1080},
         std::nullopt,
         true,
         {},
         {0, 0, 1920, 1080},
         {1920, 1080}},
        {"area as large as the screen is the whole screen",
         {960, 540},
         2,
         {0, 0, 1920, 1080},
         QRectF(0, 0, 960, 540),
         true,
         {},
         {0, 0, 1920, 1080},
         {1920, 1080}},
        {"fractional area at scale 2 is made integral first",
         {960, 540},
         2,
         {0, 0, 1920, 1080},
         QRectF(10, 10, 101.3, 50.5),
         false,
         {10, 10, 102, 51},
         {20, 2 * (540 - 61), 204, 102},
         {204, 102}},
        {"odd area at scale 1 keeps its pixels, the movie is one smaller",
         {1920, 1080},
         1,
         {0, 0, 1920, 1080},
         QRectF(100, 200, 101, 51),
         false,
         {100, 200, 101, 51},
         {100, 1080 - 251, 101, 51},
         {100, 50}},
        {"smallest allowed area",
         {1920, 1080},
         1,
         {0, 0, 1920, 1080},
         QRectF(0, 0, 32, 32),
         false,
         {0, 0, 32, 32},
         {0, 1048, 32, 32},
         {32, 32}},
        {"second monitor on the right: desktop pixels are offset",
         {1920, 1080},
         1,
         {1920, 0, 1920, 1080},
         QRectF(0, 1080 - 100, 300, 100),
         false,
         {0, 980, 300, 100},
         {1920, 0, 300, 100},
         {300, 100}},
        {"area past the right edge records the part on screen",
         {1920, 1080},
         1,
         {0, 0, 1920, 1080},
         QRectF(1900, 0, 100, 100),
         false,
         {1900, 0, 100, 100},
         {1900, 980, 20, 100},
         {20, 100}},
        {"area off the screen records nothing",
         {1920, 1080},
         1,
         {0, 0, 1920, 1080},
         QRectF(3000, 0, 100, 100),
         false,
         {3000, 0, 100, 100},
         {},
         {100, 100}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto a = recordingArea(r.screen, r.scale, r.native, r.rect);
        EXPECT_EQ(a.wholeScreen, r.whole);
        if (!r.whole) {
            EXPECT_EQ(a.integralRect, r.integral);
        }
        // For an area off the screen only emptiness counts; neither the position of the empty
        // rectangle nor the output size is compared.
        if (r.nativeSource.isEmpty()) {
            EXPECT_TRUE(a.nativeSource.isEmpty());
        } else {
            EXPECT_EQ(a.nativeSource, r.nativeSource);
            EXPECT_EQ(a.outputSize, r.output);
        }
    }
}

TEST(RecordingAreaRules, SourceIsFlippedToTheTopLeftOrigin) {
    // (10, 10) from the bottom-left of a 540-point-high screen, 51 high: its top edge is 61 points
    // up, so 479 points down from the top.
    const auto a = recordingArea({960, 540}, 2, {0, 0, 1920, 1080}, QRectF(10, 10, 101.3, 50.5));
    // These are points, not yet scaled: 479 times 2 is 958, the same top edge the table expects as
    // 2 * (540 - 61).
    EXPECT_EQ(a.sourcePoints, QRect(10, 479, 102, 51));
}
