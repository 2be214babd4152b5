/*
 * Checks the size arithmetic of the editor without opening a window: stepping a text size up or
 * down, building a popup list around the current value, and choosing the first window size. The
 * functions take plain values and return plain values, so each table row stands alone.
 */
#include "editor/EditorSizes.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorSizes, TextSizeKeysStepAlongTheLadder) {
    struct Row {
        // Between entries a step goes to the nearest neighbour: 23 goes up to 28 and down to 22.
        // Above 96 steps are 16; below 12 they are 2, held at 8, so 9 goes down to 8. 22.4 counts
        // as 22.
        double from, up, down;
    } rows[] = {{22, 28, 18}, {23, 28, 22}, {96, 112, 80}, {112, 128, 96},
                {12, 14, 10}, {9, 12, 8},   {8, 12, 8},    {22.4, 28, 18}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        EXPECT_EQ(EditorSizes::textSizeUp(r.from), r.up);
        EXPECT_EQ(EditorSizes::textSizeDown(r.from), r.down);
    }
}

TEST(EditorSizes, PopupListsInsertAValueOffTheLadder) {
    struct Row {
        const char* name;
        const QList<int>& ladder;
        double value;
        QList<int> sizes;
        int selected;
    } rows[] = {
        {"text 22 on the list", EditorSizes::textSizes(), 22, {12, 14, 16, 18, 22, 28, 36, 48, 64, 80, 96}, 4},
        {"22.4 selects 22 without a new item",
         EditorSizes::textSizes(),
         22.4,
         {12, 14, 16, 18, 22, 28, 36, 48, 64, 80, 96},
         4},
        {"112 after the last", EditorSizes::textSizes(), 112, {12, 14, 16, 18, 22, 28, 36, 48, 64, 80, 96, 112}, 11},
        {"stroke 3", EditorSizes::strokeSizes(), 3, {1, 2, 3, 4, 6, 8, 12, 16}, 2},
        {"stroke 5 between 4 and 6", EditorSizes::strokeSizes(), 5, {1, 2, 3, 4, 5, 6, 8, 12, 16}, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const EditorSizes::Menu m = EditorSizes::menuFor(r.ladder, r.value);
        EXPECT_EQ(m.sizes, r.sizes);
        EXPECT_EQ(m.selected, r.selected);
    }
}

TEST(EditorSizes, InitialWindowSize) {
    struct Row {
        const char* name;
        QSize pixels;
        double scale, extra;
        // The window needs 32 more points across and 80 more down than the picture: 1000 × 400
        // gives 1032 × 480. For the 5K row the width is 0.85 · 1512 = 1285.2, the zoom (1285.2 -
        // 32) / 2560 = 0.4895, and the height 1440 · 0.4895 + 80 = 784.9.
        QSizeF visible, content;
    } rows[] = {
        {"a small capture gets 980 × 308", {200, 100}, 2, 0, {1440, 875}, {980, 308}},
        {"a 5K capture shrinks to 85 % of the screen", {5120, 2880}, 2, 0, {1512, 944}, {1285.2, 784.9}},
        {"the automatic background adds twice its padding", {1000, 400}, 1, 112, {1920, 1080}, {1144, 592}},
        {"the same without it", {1000, 400}, 1, 0, {1920, 1080}, {1032, 480}},
        {"natural size when it fits", {1000, 500}, 1, 0, {1920, 1080}, {1032, 580}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QSizeF s = EditorSizes::initialContentSize(r.pixels, r.scale, r.extra, r.visible);
        EXPECT_NEAR(s.width(), r.content.width(), 0.1);
        EXPECT_NEAR(s.height(), r.content.height(), 0.1);
    }
}

}  // namespace
