/*
 * Checks how a shortcut passes between its stored dictionary, its value in memory and the text
 * shown to the user. Loading and saving go through the preference hotkey.N, where N is the
 * action's raw value from 1 to 6 and the dictionary holds key code "k", modifiers "m" and
 * character "c". Display and menu texts are derived from the value alone, so that test needs no
 * preferences. The last test settles which action owns a combination stored for several. Tests
 * that store something use a temporary home of their own, and the tables take a new one for each
 * row.
 */
#include "shell/Shortcut.h"
#include "store/Prefs.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

// Only a missing preference gives the default. A removal and a malformed dictionary both load as
// no shortcut, so damaged data never brings the default keys back. The number rows guard against
// silent conversion: 4294967296 is 2^32, which cut to 32 bits would become 0, the valid code of
// the A key, and 20.5 would become 20.
TEST(Shortcut, LoadFromStoredDictionaries) {
    struct Case {
        const char* name;
        std::optional<QJsonValue> stored;  // hotkey.3; nothing stored when empty
        std::optional<Shortcut> expected;
    } cases[] = {
        {"nothing stored gives the default", std::nullopt, Shortcut{20, 0x1200, "3"}},
        {"a stored binding", QJsonObject{{"k", 0}, {"m", 0x900}, {"c", "a"}}, Shortcut{0, 0x900, "a"}},
        {"removed by the user", QJsonObject{{"k", -1}, {"m", 0}, {"c", ""}}, std::nullopt},
        {"key as a number is no shortcut", QJsonObject{{"k", 20}, {"m", 0x1200}, {"c", 3}}, std::nullopt},
        {"missing modifiers", QJsonObject{{"k", 20}, {"c", "3"}}, std::nullopt},
        {"key code as text", QJsonObject{{"k", "20"}, {"m", 0x1200}, {"c", "3"}}, std::nullopt},
        {"key code beyond 32 bits", QJsonObject{{"k", 4294967296.0}, {"m", 0x1200}, {"c", "3"}}, std::nullopt},
        {"negative modifiers", QJsonObject{{"k", 20}, {"m", -512}, {"c", "3"}}, std::nullopt},
        {"fractional key code", QJsonObject{{"k", 20.5}, {"m", 0x1200}, {"c", "3"}}, std::nullopt},
        {"not a dictionary", QJsonValue("ctrl+shift+3"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        // Written as raw JSON because Shortcut::save takes a Shortcut and could not produce the
        // malformed rows.
        if (c.stored) storePref("hotkey.3", *c.stored);
        EXPECT_EQ(Shortcut::load(ShortcutAction::ocr), c.expected);
    }
}

TEST(Shortcut, SaveRemoveAndReset) {
    TempHome home;
    ASSERT_TRUE(Shortcut::save(std::nullopt, ShortcutAction::area).ok());
    EXPECT_EQ(Shortcut::load(ShortcutAction::area), std::nullopt);
    // A removal is kept as key code -1 rather than by erasing the entry, since a missing entry
    // means the default.
    EXPECT_EQ(Prefs::value("hotkey.2").toObject(), (QJsonObject{{"k", -1}, {"m", 0}, {"c", ""}}));
    ASSERT_TRUE(Shortcut::save(Shortcut{122, 0x100, "f"}, ShortcutAction::scroll).ok());
    EXPECT_EQ(Shortcut::load(ShortcutAction::scroll), (Shortcut{122, 0x100, "f"}));
    ASSERT_TRUE(Shortcut::resetAll().ok());
    for (ShortcutAction a : kShortcutActions) EXPECT_EQ(Shortcut::load(a), Shortcut::defaultFor(a));
    // The loop above compares load() with defaultFor(), which would still agree if a default
    // changed by mistake. These literal values pin some of them down.
    EXPECT_EQ(Shortcut::load(ShortcutAction::area), (Shortcut{19, 0x1200, "2"}));
    EXPECT_EQ(Shortcut::load(ShortcutAction::recordScreen)->keyCode, 23);
    EXPECT_EQ(Shortcut::load(ShortcutAction::scroll)->keyCode, 22);
}

// The display lists modifiers as Ctrl, Alt, Shift, Super: 0x1b00 is 0x1000 + 0x800 + 0x200 +
// 0x100. Qt's portable text puts Meta first, hence the different order in the menu column. The key
// code can overrule the character: code 96 is shown as F5 although its text is "x", and keypad
// minus is shown as Num+- and gets no menu keys although "-" is a single character.
TEST(Shortcut, DisplayAndMenuKeys) {
    struct Case {
        const char* name;
        Shortcut shortcut;
        QString display;
        QString menu;  // portable text of the menu's key sequence; empty for none
    } cases[] = {
        {"default area", {19, 0x1200, "2"}, "Ctrl+Shift+2", "Ctrl+Shift+2"},
        {"all modifiers in fixed order", {0, 0x1b00, "a"}, "Ctrl+Alt+Shift+Super+A", "Meta+Ctrl+Alt+Shift+A"},
        {"option command F1", {122, 0x900, ""}, "Alt+Super+F1", ""},
        {"function key is not in the menu", {96, 0x1200, "x"}, "Ctrl+Shift+F5", ""},
        {"space", {49, 0x1000, " "}, "Ctrl+Space", ""},
        {"return", {36, 0x1000, "\r"}, "Ctrl+Return", ""},
        {"left arrow", {123, 0x800, ""}, "Alt+Left", ""},
        {"alt super a", {0, 0x900, "a"}, "Alt+Super+A", "Meta+Alt+A"},
        {"two-character key", {0, 0x1000, "ab"}, "Ctrl+AB", ""},
        // Keys that give no character (or a control character, which is not kept) are named.
        {"escape", {53, 0x1000, ""}, "Ctrl+Esc", ""},
        {"backspace", {51, 0x800, ""}, "Alt+Backspace", ""},
        {"forward delete", {117, 0x1000, ""}, "Ctrl+Del", ""},
        {"insert", {114, 0x1200, ""}, "Ctrl+Shift+Ins", ""},
        {"F13", {105, 0x1000, ""}, "Ctrl+F13", ""},
        {"keypad digit", {83, 0x1000, ""}, "Ctrl+Num+1", ""},
        {"keypad 9", {92, 0x800, ""}, "Alt+Num+9", ""},
        {"keypad enter", {76, 0x1000, ""}, "Ctrl+Num+Enter", ""},
        // A keypad key that does give a character is still told from its main-block twin.
        {"keypad asterisk", {67, 0x800, "*"}, "Alt+Num+*", ""},
        {"keypad minus", {78, 0x1000, "-"}, "Ctrl+Num+-", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shortcut.display(), c.display);
        EXPECT_EQ(menuKeySequence(c.shortcut).toString(QKeySequence::PortableText), c.menu);
    }
    EXPECT_TRUE(menuKeySequence(std::nullopt).isEmpty());
    EXPECT_EQ(Shortcut::carbon(Qt::ControlModifier | Qt::ShiftModifier), 0x1200);
    // The keypad flag adds nothing: Alt (0x800) plus Super (0x100) is 0x900.
    EXPECT_EQ(Shortcut::carbon(Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier), 0x900);
    // 0 and 7 lie just outside the valid raw values, 1 to 6.
    EXPECT_EQ(shortcutActionFromRaw(0), std::nullopt);
    EXPECT_EQ(shortcutActionFromRaw(7), std::nullopt);
    EXPECT_EQ(shortcutActionFromRaw(6), ShortcutAction::scroll);
}

// When several actions store the same keys, the first in the order of kShortcutActions owns them
// and the later ones are reported. In the last row ocr and scroll both take 19 with 0x1200, which
// is area's default, so area keeps it without having anything stored. A removed action owns
// nothing, which leaves its keys to the next one.
TEST(Shortcut, SameKeysOnTwoActionsBelongToTheEarlierOne) {
    struct Case {
        const char* name;
        std::vector<std::pair<ShortcutAction, std::optional<Shortcut>>> stored;
        std::vector<ShortcutAction> held;  // the actions whose keys an earlier action owns
    } cases[] = {
        {"the defaults are all distinct", {}, {}},
        {"area set to the full-screen keys",
         {{ShortcutAction::area, Shortcut{18, 0x1200, "1"}}},
         {ShortcutAction::area}},
        {"the character does not matter, key code and modifiers do",
         {{ShortcutAction::scroll, Shortcut{20, 0x1200, "x"}}},
         {ShortcutAction::scroll}},
        {"other modifiers are other keys", {{ShortcutAction::area, Shortcut{18, 0x1800, "1"}}}, {}},
        {"the earlier one removed: the later one owns its keys",
         {{ShortcutAction::fullScreen, std::nullopt}, {ShortcutAction::area, Shortcut{18, 0x1200, "1"}}},
         {}},
        {"three on one combination: the first keeps it",
         {{ShortcutAction::ocr, Shortcut{19, 0x1200, "2"}}, {ShortcutAction::scroll, Shortcut{19, 0x1200, "2"}}},
         {ShortcutAction::ocr, ShortcutAction::scroll}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        // Saving does not refuse duplicates, so such a state can be stored and has to be resolved
        // when it is read.
        for (const auto& [action, shortcut] : c.stored) ASSERT_TRUE(Shortcut::save(shortcut, action).ok());
        std::vector<ShortcutAction> held;
        // Collected in the order of kShortcutActions, so the expected lists in the table must
        // follow that order too.
        for (ShortcutAction a : kShortcutActions)
            if (Shortcut::heldByEarlierAction(a)) held.push_back(a);
        EXPECT_EQ(held, c.held);
    }
}
