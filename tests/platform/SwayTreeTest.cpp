// Windows from sway's layout tree: front-most first, only other programs' visible windows.
#include "platform/wayland/SwayHelperWindows.h"
#include "platform/wayland/SwayIpc.h"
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

// The window a clicked tile hands the keyboard focus back to: the most recently focused window of
// the tile's workspace that is none of our helpers, followed down through split containers.
TEST(SwayFocusBack, TheWindowFocusedBeforeTheHelperOnItsWorkspace) {
    // A workspace whose focus order is: our tile (just clicked), our toast, a split container
    // (whose last focused child is 21), a floating window of another program; another workspace
    // with a tile of ours over another program's window.
    const QByteArray tree = R"({"type":"root","nodes":[{"type":"output","nodes":[
        {"type":"workspace","id":2,"focus":[30,31,10,40],"nodes":[
            {"type":"con","id":10,"focus":[21,20],"nodes":[
                {"type":"con","id":20,"pid":100,"name":"editor","nodes":[],"focus":[]},
                {"type":"con","id":21,"pid":101,"name":"terminal","nodes":[],"focus":[]}]}],
         "floating_nodes":[
            {"type":"floating_con","id":30,"pid":7,"name":"orvindel-helper clickable 4","nodes":[],"focus":[]},
            {"type":"floating_con","id":31,"pid":7,"name":"orvindel-helper passive 3","nodes":[],"focus":[]},
            {"type":"floating_con","id":40,"pid":102,"name":"viewer","nodes":[],"focus":[]}]},
        {"type":"workspace","id":3,"focus":[51,50],"nodes":[
            {"type":"con","id":50,"pid":103,"name":"elsewhere","nodes":[],"focus":[]}],"floating_nodes":[
            {"type":"floating_con","id":51,"pid":7,"name":"orvindel-helper clickable 8","nodes":[],"focus":[]}]}]}]})";
    using platform::wayland::previousFocus;
    struct Case {
        const char* title;
        qint64 expected;
    };
    for (const Case& c : {Case{"orvindel-helper clickable 4", 21},  // through the split, not the toast
                          Case{"orvindel-helper clickable 99", 0},  // a window not in the tree
                          Case{"orvindel-helper clickable 8", 50}}) {  // its own workspace's
        SCOPED_TRACE(c.title);
        EXPECT_EQ(previousFocus(tree, c.title), c.expected);
    }
    EXPECT_EQ(previousFocus("not json", "orvindel-helper clickable 4"), 0);
}

// What goes into a sway command as a quoted string cannot end the string or add a command.
TEST(SwayQuoting, QuotesBackslashesAndSeparatorsCannotEscape) {
    struct Case {
        const char* text;
        const char* quoted;
    };
    for (const Case& c : {Case{"orvindel-helper passive 3", R"("orvindel-helper passive 3")"},
                          Case{R"(a"; exec rm -rf ~)", R"("a\"  exec rm -rf ~")"},
                          Case{R"(back\slash)", R"("back\\slash")"},
                          Case{"two\nlines, and more", R"("two lines  and more")"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::wayland::swayQuoted(QString::fromUtf8(c.text)), QString::fromUtf8(c.quoted));
    }
}
