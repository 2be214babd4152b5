// Windows from sway's layout tree: front-most first, only other programs' visible windows.
#include "platform/wayland/SwayWindowList.h"

#include <gtest/gtest.h>

TEST(SwayWindowTree, OtherProgramsVisibleWindowsFrontMostFirst) {
    // Trimmed from a real get_tree answer: one output, a workspace with two tiled windows (one of
    // them ours), two floating ones (listed bottom to top), and a hidden one on another workspace.
    const QByteArray tree = R"({"type":"root","nodes":[{"type":"output","nodes":[
        {"type":"workspace","nodes":[
            {"type":"con","pid":100,"visible":true,"fullscreen_mode":0,"rect":{"x":0,"y":0,"width":960,"height":1080}},
            {"type":"con","pid":7,"visible":true,"fullscreen_mode":0,"rect":{"x":960,"y":0,"width":960,"height":1080}}],
         "floating_nodes":[
            {"type":"floating_con","pid":101,"visible":true,"fullscreen_mode":0,"rect":{"x":10,"y":20,"width":300,"height":200}},
            {"type":"floating_con","pid":102,"visible":true,"fullscreen_mode":0,"rect":{"x":50,"y":60,"width":400,"height":300}}]},
        {"type":"workspace","nodes":[
            {"type":"con","pid":103,"visible":false,"fullscreen_mode":0,"rect":{"x":0,"y":0,"width":1920,"height":1080}}],
         "floating_nodes":[]}]}]})";
    const QList<QRect> rects = platform::wayland::windowRectsFromTree(tree, 7);
    const QList<QRect> expected{QRect(50, 60, 400, 300), QRect(10, 20, 300, 200), QRect(0, 0, 960, 1080)};
    EXPECT_EQ(rects, expected);
}

TEST(SwayWindowTree, AFullScreenWindowComesFirstAndBadInputGivesNone) {
    const QByteArray tree = R"({"type":"root","nodes":[{"type":"workspace","nodes":[
        {"type":"con","pid":100,"visible":true,"fullscreen_mode":0,"rect":{"x":0,"y":0,"width":800,"height":600}},
        {"type":"con","pid":101,"visible":true,"fullscreen_mode":1,"rect":{"x":0,"y":0,"width":1920,"height":1080}}],
        "floating_nodes":[]}]})";
    const QList<QRect> rects = platform::wayland::windowRectsFromTree(tree, 7);
    ASSERT_EQ(rects.size(), 2);
    EXPECT_EQ(rects.first(), QRect(0, 0, 1920, 1080));
    EXPECT_TRUE(platform::wayland::windowRectsFromTree("not json", 7).isEmpty());
    EXPECT_TRUE(platform::wayland::windowRectsFromTree("", 7).isEmpty());
}
