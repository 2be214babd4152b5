/*
 * Checks the rules for preview tiles as tables of inputs and expected results: thumbnail size,
 * place in the stack, click against drag, and swipe distance. Each row runs under its own trace
 * name, so a failure tells which case broke. Only the swipe carries state from call to call, so
 * every row gets a fresh one and begins it before adding deltas.
 */
#include "preview/TileRules.h"

#include <gtest/gtest.h>

using namespace TileRules;

TEST(TileRules, ThumbSize) {
    struct Row {
        const char* name;
        QSize pixels, tile;
    };
    // The scale is the smaller of 230/width and 150/height, and the minimums apply afterwards. For
    // 50 by 40 it is 3.75, giving 187.5 by 150, rounded to 188.
    const Row rows[] = {
        {"very wide capture: full width, height raised to 70", {4000, 200}, {230, 70}},
        {"tiny capture is enlarged to fill the box", {50, 40}, {188, 150}},
        {"no thumbnail", {0, 0}, {230, 130}},
        {"zero height counts as none", {300, 0}, {230, 130}},
        {"full HD screen fits the width", {1920, 1080}, {230, 129}},
        {"tall narrow capture: width raised to 120", {100, 1000}, {120, 150}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(thumbSize(r.pixels), r.tile);
    }
}

TEST(TileRules, SlotsStackUpwardsPerScreen) {
    const QRect available(0, 0, 1920, 1050);
    const QRect right(1920, 0, 1280, 1024);
    struct Row {
        const char* name;
        QList<Placed> stack;
        qsizetype index;
        QRect expected;
    };
    const QList<Placed> three = {{0, {230, 129}}, {0, {230, 70}}, {0, {188, 150}}};
    const QList<Placed> mixed = {{0, {230, 129}}, {1, {230, 70}}, {0, {188, 150}}, {1, {230, 130}}};
    // Tops follow from the tiles below on the same screen: 1050 - 20 - 129 = 901 for the first,
    // then 901 - 12 - 70 = 819.
    const Row rows[] = {
        {"first tile 20 points in from the bottom-right", three, 0, {1670, 901, 230, 129}},
        {"second sits 12 points above the first", three, 1, {1670, 819, 230, 70}},
        {"third is right-aligned with its own width", three, 2, {1712, 657, 188, 150}},
        {"a tile on the other screen takes no room", mixed, 2, {1712, 739, 188, 150}},
        {"the other screen stacks on its own", mixed, 3, {2950, 792, 230, 130}},
        {"first on the other screen", mixed, 1, {2950, 934, 230, 70}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QRect area = r.stack[r.index].screen == 0 ? available : right;
        EXPECT_EQ(slot(area, r.stack, r.index), r.expected);
    }
}

TEST(TileRules, ClickVersusDrag) {
    struct Row {
        const char* name;
        QPointF to;
        bool drag;
    };
    // The straight-line distance must exceed 4: 3 and 3 give about 4.24, though neither axis
    // reaches 4.
    const Row rows[] = {
        {"no movement", {100, 100}, false},
        {"3-point wobble is a click", {103, 100}, false},
        {"exactly 4 points is still a click", {100, 96}, false},
        {"3 and 3 points diagonally is a drag", {103, 103}, true},
        {"5 points starts a drag", {95, 100}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(startsDrag({100, 100}, r.to), r.drag);
    }
}

TEST(TileRules, SwipeAccumulatesOneGesture) {
    struct Row {
        const char* name;
        QList<double> deltas;
        // Signed sum after the last delta; the step that passes 60 either way leaves zero.
        double total;
        bool dismissed;
    };
    const Row rows[] = {
        {"40 left then 30 right is 10, no dismissal", {-40, 30}, -10, false},
        {"exactly 60 does not dismiss", {30, 30}, 60, false},
        {"61 to the right dismisses", {30, 31}, 0, true},
        {"61 to the left dismisses", {-61}, 0, true},
        {"many small steps add up", {-10, -10, -10, -10, -10, -10, -2}, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Swipe s;
        s.begin();
        bool dismissed = false;
        // The call stands left of the "or" so that deltas after a dismissal are still added.
        for (double d : r.deltas) dismissed = s.add(d) || dismissed;
        EXPECT_EQ(dismissed, r.dismissed);
        EXPECT_DOUBLE_EQ(s.total(), r.total);
    }
}
