// The shortcut field on Qt's offscreen platform: which key presses are taken, what is stored, and
// that nothing keeps listening once recording ends.
#include "settings/ShortcutField.h"
#include "store/Prefs.h"
#include "support/TempHome.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// These are the key codes that Shortcut keeps and stores, not Qt key values: Qt::Key_A is 0x41
// while kA is 0. Zero is therefore a real key and cannot be used to mean "no key".
constexpr qint64 kA = 0, kFive = 23, kF5 = 96, kF12 = 111, kF13 = 105, kSpace = 49, kLeft = 123, kBackspace = 51,
                 kForwardDelete = 117, kEscape = 53, kInsert = 114, kKeypad1 = 83;

using V = ShortcutField::Verdict;

}  // namespace

TEST(ShortcutField, WhichKeyPressesMakeAShortcut) {
    // Each row is judged from the key and its modifiers alone. Shift and the keypad flag do not
    // make a plain key acceptable, while F5, F12 and F13 need no modifier. Backspace, Forward
    // Delete and Escape have their special meaning only when pressed bare: adding Ctrl or Alt
    // turns them into ordinary combinations, and Shift+Backspace falls between the two and is
    // refused.
    const struct {
        const char* name;
        qint64 key;
        Qt::KeyboardModifiers mods;
        V verdict;
    } cases[] = {
        {"a letter alone needs a modifier", kA, Qt::NoModifier, V::needsModifier},
        {"Shift alone is not enough", kA, Qt::ShiftModifier, V::needsModifier},
        {"Ctrl", kA, Qt::ControlModifier, V::combination},
        {"Alt", kA, Qt::AltModifier, V::combination},
        {"Super", kA, Qt::MetaModifier, V::combination},
        {"Ctrl+Shift", kFive, Qt::ControlModifier | Qt::ShiftModifier, V::combination},
        {"a keypad flag does not count as a modifier", kA, Qt::KeypadModifier, V::needsModifier},
        {"F5 alone", kF5, Qt::NoModifier, V::combination},
        {"F12 alone", kF12, Qt::NoModifier, V::combination},
        {"Shift+F5", kF5, Qt::ShiftModifier, V::combination},
        {"Space alone is no function key", kSpace, Qt::NoModifier, V::needsModifier},
        {"an arrow alone", kLeft, Qt::NoModifier, V::needsModifier},
        {"Backspace removes", kBackspace, Qt::NoModifier, V::remove},
        {"Forward Delete removes", kForwardDelete, Qt::NoModifier, V::remove},
        {"Alt+Backspace is a combination", kBackspace, Qt::AltModifier, V::combination},
        {"Shift+Backspace is refused, not a removal", kBackspace, Qt::ShiftModifier, V::needsModifier},
        {"Escape cancels", kEscape, Qt::NoModifier, V::cancel},
        {"Ctrl+Escape is a combination", kEscape, Qt::ControlModifier, V::combination},
        {"F13 alone", kF13, Qt::NoModifier, V::combination},
        {"Insert alone is no function key", kInsert, Qt::NoModifier, V::needsModifier},
        {"a keypad digit alone", kKeypad1, Qt::KeypadModifier, V::needsModifier},
        {"Ctrl+keypad digit", kKeypad1, Qt::ControlModifier | Qt::KeypadModifier, V::combination},
    };
    // The key text is left empty, so a verdict cannot depend on it. The rows share this one line,
    // so the row's name is what tells a failure apart.
    for (const auto& c : cases) EXPECT_EQ(ShortcutField::judge(KeyPress{c.key, c.mods, {}}), c.verdict) << c.name;
}

// Records what the field reports to its owner, so that tests can check the number and order of the
// calls as well as the final text. The callbacks are set after construction, so nothing the field
// does while being built is counted.
class Field : public ::testing::Test {
protected:
    Field() : field(ShortcutAction::recordScreen) {
        field.onChange = [this] { ++changes; };
        field.onRecordingChange = [this](bool on) { recordingCalls.append(on); };
    }
    // Declared before the field, so it is set up before the field is built and outlives it.
    TempHome home;
    ShortcutField field;
    int changes = 0;
    QList<bool> recordingCalls;
};

// Follows one recording from start to end. The modifiers 0x300 are Shift (0x200) plus Super
// (0x100), and the text lists Shift before Super whatever order the flags were given in. One
// accepted press must give exactly one change and one true/false pair of recording calls.
TEST_F(Field, ACombinationIsStoredAndShown) {
    EXPECT_EQ(field.text(), "Ctrl+Shift+5");
    field.click();
    EXPECT_TRUE(field.isRecording());
    EXPECT_EQ(field.text(), "Type shortcut…");
    field.handle(KeyPress{kFive, Qt::MetaModifier | Qt::ShiftModifier, "5"});
    EXPECT_FALSE(field.isRecording());
    EXPECT_EQ(Shortcut::load(ShortcutAction::recordScreen), (Shortcut{kFive, 0x300, "5"}));
    EXPECT_EQ(field.text(), "Shift+Super+5");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(recordingCalls, (QList<bool>{true, false}));
}

// The press carries "A", the stored text is "a", and the display turns it back into a capital.
// 0x1800 is Ctrl (0x1000) plus Alt (0x800).
TEST_F(Field, KeyTextIsStoredInLowerCase) {
    field.start();
    field.handle(KeyPress{kA, Qt::ControlModifier | Qt::AltModifier, "A"});
    EXPECT_EQ(Shortcut::load(ShortcutAction::recordScreen), (Shortcut{kA, 0x1800, "a"}));
    EXPECT_EQ(field.text(), "Ctrl+Alt+A");
}

TEST_F(Field, RefusalsKeepRecordingAndStoreNothing) {
    // This validator refuses the A key whatever its modifiers. A bare A must still show the text
    // about a missing modifier, which proves that the verdict on the key press comes before the
    // validator is asked.
    field.validate = [](const Shortcut& s) -> std::optional<QString> {
        if (s.keyCode == kA) return QString("Already used");
        return std::nullopt;
    };
    field.start();
    field.handle(KeyPress{kA, Qt::NoModifier, "a"});
    EXPECT_EQ(field.text(), ShortcutField::needsModifierText());
    EXPECT_TRUE(field.isRecording());
    field.handle(KeyPress{kA, Qt::ControlModifier, "a"});
    EXPECT_EQ(field.text(), "Already used");
    EXPECT_TRUE(field.isRecording());
    // Asks for the raw preference because Shortcut::load cannot tell the difference: with nothing
    // stored it returns the default.
    EXPECT_FALSE(Prefs::contains("hotkey.5"));
    EXPECT_EQ(changes, 0);
    // Still listening: the next acceptable press is taken.
    field.handle(KeyPress{kF5, Qt::NoModifier, ""});
    // The press had no text, so the name F5 has to come from the key code.
    EXPECT_EQ(field.text(), "F5");
    EXPECT_EQ(changes, 1);
}

// Covers the two ways out of recording that leave the shortcut alone. The calls pair up as
// true/false for start and Escape, then true/false for the two clicks, so a cancelled recording is
// still reported as ended.
TEST_F(Field, EscapeAndASecondClickCancelWithoutStoring) {
    field.start();
    field.handle(KeyPress{kEscape, Qt::NoModifier, ""});
    EXPECT_FALSE(field.isRecording());
    field.click();
    field.click();
    EXPECT_FALSE(field.isRecording());
    EXPECT_EQ(field.text(), "Ctrl+Shift+5");
    EXPECT_FALSE(Prefs::contains("hotkey.5"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(recordingCalls, (QList<bool>{true, false, true, false}));
}

// A removal is stored and counts as a change. An erased preference would not do, since loading
// would then return the default instead of nothing.
TEST_F(Field, BackspaceRemovesTheShortcut) {
    field.start();
    field.handle(KeyPress{kBackspace, Qt::NoModifier, ""});
    EXPECT_EQ(Shortcut::load(ShortcutAction::recordScreen), std::nullopt);
    EXPECT_EQ(field.text(), "None");
    EXPECT_EQ(changes, 1);
}

TEST_F(Field, KeysReachOtherWidgetsOnlyWhileNotRecording) {
    QLineEdit other;
    // sendEvent hands the press straight to the line edit, so no focus is needed, yet event
    // filters on the application still see it first. Only lower-case letters work here: 'x'
    // becomes Qt::Key_A + 23, which is Qt::Key_X.
    const auto type = [&](char c) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(&other, &press);
    };
    field.start();
    type('x');
    EXPECT_EQ(other.text(), "") << "a key typed while recording went past the field";
    field.stop();
    type('y');
    EXPECT_EQ(other.text(), "y") << "the field still takes keys after recording stopped";
    // Destroyed while recording: the listener goes with it and the shortcuts come back.
    bool released = false;
    {
        ShortcutField gone(ShortcutAction::area);
        // Starting calls this with true, which leaves `released` false. Only the call with false,
        // made as the field is destroyed at the end of the block, can set it.
        gone.onRecordingChange = [&](bool on) { released = !on; };
        gone.start();
    }
    EXPECT_TRUE(released);
    type('z');
    EXPECT_EQ(other.text(), "yz");
}
