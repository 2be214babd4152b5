// The Shortcuts pane on Qt's offscreen platform: duplicates between actions, the marks of
// shortcuts the system refused, and restoring the defaults.
#include "settings/ShortcutField.h"
#include "settings/ShortcutsPane.h"
#include "shell/HotKeys.h"
#include "store/Prefs.h"
#include "support/TempHome.h"

#include <QPushButton>

#include <gtest/gtest.h>

// Not in an anonymous namespace: the tests derive from it, and a unity build compiles this file
// as an included one, where a base of internal linkage draws -Wsubobject-linkage.
class Shortcuts : public ::testing::Test {
protected:
    // The list of failed shortcuts belongs to the whole process, so it is emptied before and after
    // each test to keep one test's marks out of the next. The pane is already built when this body
    // runs; a test that sets failures of its own has to call refreshWarnings() before it looks at
    // the marks.
    Shortcuts() {
        HotKeys::setFailedShortcuts({});
        QObject::connect(pane.get(), &ShortcutsPane::shortcutsChanged, [this] { ++registrations; });
        QObject::connect(pane.get(), &ShortcutsPane::recordingChanged, [this](bool on) { recording.append(on); });
    }
    ~Shortcuts() override { HotKeys::setFailedShortcuts({}); }
    // Gives null if no row has the action. The tests use the result directly and rely on there
    // being one row for each action, which the first test below checks.
    ShortcutField* field(ShortcutAction a) {
        for (ShortcutField* f : pane->fields())
            if (f->action() == a) return f;
        return nullptr;
    }
    TempHome home;
    int registrations = 0;
    QList<bool> recording;
    // Declared last, so it is built after `home` and destroyed before the counters that the
    // lambdas connected to its signals write to.
    std::unique_ptr<ShortcutsPane> pane = std::make_unique<ShortcutsPane>();
};

TEST_F(Shortcuts, OneRowPerActionInOrder) {
    ASSERT_EQ(pane->fields().size(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pane->fields()[i]->action(), kShortcutActions[size_t(i)]);
    EXPECT_EQ(field(ShortcutAction::scroll)->text(), "Ctrl+Shift+6");
}

// Two actions conflict when key code and modifiers both match; the character is ignored, so "&" on
// the key of "1" is still refused. An action never conflicts with itself. Scroll's default is key
// code 22 with 0x1200, and since it is removed first, area may take exactly those keys.
TEST_F(Shortcuts, CombinationsOtherActionsUseAreRefused) {
    ASSERT_TRUE(Shortcut::save(std::nullopt, ShortcutAction::scroll).ok());
    const struct {
        const char* name;
        Shortcut candidate;
        ShortcutAction action;
        bool refused;
    } cases[] = {
        {"full screen's keys for record area", Shortcut{18, 0x1200, "1"}, ShortcutAction::recordArea, true},
        {"same key and modifiers, other key text", Shortcut{18, 0x1200, "&"}, ShortcutAction::recordArea, true},
        {"an action's own keys again", Shortcut{18, 0x1200, "1"}, ShortcutAction::fullScreen, false},
        {"same key, other modifiers", Shortcut{18, 0x1800, "1"}, ShortcutAction::recordArea, false},
        {"same modifiers, other key", Shortcut{25, 0x1200, "9"}, ShortcutAction::recordArea, false},
        {"a removed shortcut frees its keys", Shortcut{22, 0x1200, "6"}, ShortcutAction::area, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers from what is stored: the removal was saved behind the pane's back, and the pane
        // has not been reloaded.
        const std::optional<QString> answer = ShortcutsPane::conflict(c.candidate, c.action);
        EXPECT_EQ(answer.has_value(), c.refused);
        if (answer) {
            EXPECT_EQ(*answer, "Already used");
        }
    }

    // Through the field: refused at once, nothing changes.
    ShortcutField* recordArea = field(ShortcutAction::recordArea);
    recordArea->click();
    recordArea->handle(KeyPress{18, Qt::ControlModifier | Qt::ShiftModifier, "1"});
    // The same rule reached through the field. A refusal shows the message and leaves the field
    // recording, with nothing stored and no request to register again.
    EXPECT_EQ(recordArea->text(), "Already used");
    EXPECT_TRUE(recordArea->isRecording());
    EXPECT_EQ(Shortcut::load(ShortcutAction::recordArea), Shortcut::defaultFor(ShortcutAction::recordArea));
    EXPECT_EQ(registrations, 0);
}

TEST_F(Shortcuts, ChangesReRegisterAndRefreshTheMarks) {
    HotKeys::setFailedShortcuts({ShortcutAction::ocr});
    pane->refreshWarnings();
    for (ShortcutAction a : kShortcutActions)
        EXPECT_EQ(!pane->warning(a)->isHidden(), a == ShortcutAction::ocr) << int(a);

    // The delegate re-registers and finds the new combination free.
    QObject::connect(pane.get(), &ShortcutsPane::shortcutsChanged, [] { HotKeys::setFailedShortcuts({}); });
    ShortcutField* ocr = field(ShortcutAction::ocr);
    ocr->click();
    ocr->handle(KeyPress{25, Qt::ControlModifier | Qt::AltModifier, "9"});
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(ocr->text(), "Ctrl+Alt+9");
    EXPECT_TRUE(pane->warning(ShortcutAction::ocr)->isHidden());
    EXPECT_EQ(recording, (QList<bool>{true, false}));
}

// Order matters when recording passes from one field to another. If area's "false" arrived after
// ocr's "true", the global shortcuts would be registered again while ocr is still listening.
TEST_F(Shortcuts, StartingOneFieldEndsAnother) {
    field(ShortcutAction::area)->click();
    field(ShortcutAction::ocr)->click();
    EXPECT_FALSE(field(ShortcutAction::area)->isRecording());
    EXPECT_TRUE(field(ShortcutAction::ocr)->isRecording());
    // The last word to the delegate is "recording": the shortcuts stay released.
    EXPECT_EQ(recording.last(), true);
    pane->stopAll();
    EXPECT_EQ(recording.last(), false);
}

TEST_F(Shortcuts, RestoreDefaultsWhileRecording) {
    ASSERT_TRUE(Shortcut::save(Shortcut{25, 0x1800, "9"}, ShortcutAction::fullScreen).ok());
    ASSERT_TRUE(Shortcut::save(std::nullopt, ShortcutAction::area).ok());
    // The two saves above bypassed the pane, so its fields show the old texts until it reloads.
    pane->reload();
    EXPECT_EQ(field(ShortcutAction::area)->text(), "None");
    ShortcutField* full = field(ShortcutAction::fullScreen);
    full->click();
    pane->findChild<QPushButton*>("restoreDefaults")->click();
    EXPECT_FALSE(full->isRecording());
    EXPECT_EQ(recording, (QList<bool>{true, false}));
    // One signal for the whole restore, not one for each row.
    EXPECT_EQ(registrations, 1);
    for (ShortcutAction a : kShortcutActions) {
        // Restoring erases the preferences instead of writing the defaults into them. The expected
        // text works because an action's raw value is also the digit of its default: 3 gives
        // Ctrl+Shift+3.
        EXPECT_FALSE(Prefs::contains(QString("hotkey.%1").arg(int(a)))) << int(a);
        EXPECT_EQ(field(a)->text(), QString("Ctrl+Shift+%1").arg(int(a)));
    }
}
