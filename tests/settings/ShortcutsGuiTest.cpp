// The Shortcuts pane of the settings window on the session's real X server: keys typed into its
// fields through XTest as a person types them, the global shortcuts meanwhile, and combinations
// another X client holds.
#include "settings/SettingsSession.h"
#include "settings/ShortcutField.h"
#include "settings/ShortcutsPane.h"
#include "shell/HotKeys.h"
#include "support/HeldByAnotherClient.h"
#include "support/TempHome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace settingsgui;

// Changes a shortcut from key press to screenshot: the old keys are released while recording, the
// new ones are stored, and afterwards only the new ones capture. The clipboard holds plain text
// from the start, so an image appearing there can only mean that a capture happened.
TEST_F(SettingsGui, RecordingANewFullScreenShortcut) {
    openTab(2);
    ShortcutField* full = field(ShortcutAction::fullScreen);
    ASSERT_EQ(full->text(), "Ctrl+Shift+1");

    // While the field records, the old keys reach the field instead of taking a screenshot.
    takeClipboardWithText();
    // A real click needs the field on screen, which is why the tab is opened first.
    click(full);
    ASSERT_TRUE(full->isRecording());
    // The number is the action's raw value, the same one that appears in hotkey.1.
    EXPECT_FALSE(HotKeys::isRegistered(1));
    key("ctrl+shift+1");
    // A fixed wait, because the absence of a screenshot cannot be waited for. Shortening it could
    // let a late capture go unnoticed.
    QTest::qWait(800);
    EXPECT_FALSE(clipboardHasImage()) << "a screenshot was taken while recording a shortcut";
    EXPECT_FALSE(full->isRecording()) << "its own keys again are accepted";
    EXPECT_TRUE(HotKeys::isRegistered(1));

    click(full);
    ASSERT_TRUE(full->isRecording());
    key("ctrl+alt+9");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !full->isRecording(); }, 2000));
    EXPECT_EQ(full->text(), "Ctrl+Alt+9");
    // Read back through the program's own command, so this checks the stored dictionary and not
    // what the field shows. Key code 25 is the 9 key, and 0x1800 is Ctrl (0x1000) plus Alt
    // (0x800).
    const QJsonObject stored = QJsonDocument::fromJson(storedText("hotkey.1").toUtf8()).object();
    EXPECT_EQ(stored, (QJsonObject{{"k", 25}, {"m", 0x1800}, {"c", "9"}})) << storedText("hotkey.1").toStdString();

    // The old combination no longer captures; the new one does, without the window in the picture.
    key("ctrl+shift+1");
    QTest::qWait(800);
    EXPECT_FALSE(clipboardHasImage()) << "the old combination still captures";
    key("ctrl+alt+9");
    ASSERT_TRUE(QTest::qWaitFor(clipboardHasImage, 5000)) << "the new combination does not capture";
    const QImage shot = clipboardImage();
    // The window's geometry is in logical pixels and the picture in device pixels: at a ratio of
    // 2, a centre of (400, 300) is looked up at (800, 600). The colour expected there is the one
    // SetUp gave the root window, so finding it under the middle of the open window shows that the
    // window was left out.
    const QPoint middle = window->frameGeometry().center() * dpr();
    ASSERT_TRUE(shot.rect().contains(middle));
    EXPECT_EQ(shot.pixelColor(middle).name(), "#d0d8e0") << "the settings window is in the capture";
}

// Presses keys that give no usable character, or that have a twin on the main block, and checks
// that the field names them from the key code. The rows run one after another on the same field,
// so each replaces the combination the row before it stored.
TEST_F(SettingsGui, KeysWithoutACharacterAreNamedInTheField) {
    const struct {
        const char* typed;  // X key names, as xdotool takes them
        qint64 keyCode;
        const char* shown;
    } cases[] = {
        {"ctrl+Escape", 53, "Ctrl+Esc"},       {"alt+BackSpace", 51, "Alt+Backspace"},
        {"ctrl+Delete", 117, "Ctrl+Del"},      {"ctrl+shift+Insert", 114, "Ctrl+Shift+Ins"},
        {"ctrl+KP_End", 83, "Ctrl+Num+1"},  // the keypad's 1 with Num Lock off
        {"alt+KP_Enter", 76, "Alt+Num+Enter"}, {"ctrl+KP_Multiply", 67, "Ctrl+Num+*"},
    };
    openTab(2);
    ShortcutField* scroll = field(ShortcutAction::scroll);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        click(scroll);
        // A click toggles recording. If an earlier row had left the field recording, this click
        // would cancel it, so the asserts end the whole test rather than let later rows run out of
        // step.
        ASSERT_TRUE(scroll->isRecording());
        key(c.typed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !scroll->isRecording(); }, 2000)) << scroll->text().toStdString();
        EXPECT_EQ(scroll->text(), QString(c.shown));
        // Checked before the next line dereferences the result, which is empty for a removed or
        // unreadable shortcut.
        ASSERT_TRUE(Shortcut::load(ShortcutAction::scroll));
        EXPECT_EQ(Shortcut::load(ShortcutAction::scroll)->keyCode, c.keyCode);
    }
}

// Closes the window in the middle of a recording, through the window manager's message rather than
// a direct call, and checks that the recording ends, the stored text returns and the global
// shortcuts are registered again.
TEST_F(SettingsGui, ClosingWhileRecordingStopsItAndLeavesNoListener) {
    openTab(2);
    ShortcutField* area = field(ShortcutAction::area);
    click(area);
    ASSERT_TRUE(area->isRecording());
    // Without this the later check would prove nothing: the shortcut must really have been
    // released before its return can be seen.
    ASSERT_FALSE(HotKeys::isRegistered(2));
    ASSERT_TRUE(closeWindow(window->winId(), [&] { return !window->isVisible(); }));
    EXPECT_FALSE(area->isRecording());
    EXPECT_EQ(area->text(), "Ctrl+Shift+2");
    EXPECT_TRUE(HotKeys::isRegistered(2)) << "the global shortcuts did not come back";

    // Keys typed into another window of the program reach it.
    QLineEdit other;
    other.setWindowTitle("typing here");
    other.resize(300, 40);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 5000));
    // The line edit belongs to this same process, so a listener left on the application would
    // swallow these letters. The area field's text is checked afterwards to show that they did not
    // end up there either.
    tool("xdotool", {"type", "--delay", "20", "ok"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.text() == "ok"; }, 2000)) << other.text().toStdString();
    EXPECT_EQ(area->text(), "Ctrl+Shift+2");
}

// Does not use the SettingsGui fixture, whose SetUp starts the delegate before the test body runs.
// Here the other client has to hold its keys first, so that the delegate's own registration of the
// ocr default, Ctrl+Shift+3, is the one that fails.
TEST(SettingsHeldKeys, CombinationHeldByAnotherClientShowsAsFailed) {
    TempHome home;
    const HeldByAnotherClient other("3");
    ASSERT_TRUE(other.connected());
    ASSERT_GT(other.keycode(), 0);
    {
        AppDelegate delegate;
        delegate.start();
        SettingsWindowController* window = showSettings(delegate);
        ASSERT_NE(window, nullptr);
        window->tabs()->setCurrentIndex(2);
        QTest::qWait(100);
        ShortcutsPane* pane = window->shortcuts();
        // isVisible() is true only if the parents are shown too, so the Shortcuts tab has to be
        // the current one before the marks are compared.
        for (ShortcutAction a : kShortcutActions)
            EXPECT_EQ(pane->warning(a)->isVisible(), a == ShortcutAction::ocr) << int(a);
        // The pixel ratio is part of the name, as in settings-held-shortcut-2x.png, so runs at
        // different scales do not overwrite each other's picture.
        window->grab().save(artifactsDir() + QString("/settings-held-shortcut-%1x.png").arg(dpr()));

        // Another combination for that action is free: the mark goes.
        ShortcutField* ocr = nullptr;
        for (ShortcutField* f : pane->fields())
            if (f->action() == ShortcutAction::ocr) ocr = f;
        click(ocr);
        ASSERT_TRUE(ocr->isRecording());
        key("ctrl+alt+3");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ocr->isRecording(); }, 2000));
        EXPECT_EQ(ocr->text(), "Ctrl+Alt+3");
        EXPECT_FALSE(pane->warning(ShortcutAction::ocr)->isVisible());
        // Recording the new combination must also have registered the shortcuts again. Hiding the
        // mark alone would leave the ocr action in this list.
        EXPECT_TRUE(HotKeys::failedShortcuts().isEmpty());
        window->close();
    }
}

namespace {

// The warnings the program writes on standard error while this object lives.
class Warnings {
public:
    // The handler is a plain function pointer, so the lambda can capture nothing and has to
    // collect into the static list. That list outlives the object and is cleared here, so a test
    // does not see lines from an earlier one. The previous handler is not called while this one is
    // installed.
    Warnings() {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtWarningMsg && context.category && QByteArray(context.category).startsWith("orvindel."))
                lines().append(text);
        });
    }
    // Puts back the handler found at construction, so nested objects of this type must end in
    // reverse order of their creation.
    ~Warnings() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }

private:
    QtMessageHandler previous_;
};

}  // namespace

// Takes a combination that none of the defaults use, so the pane starts without a message and the
// conflict arises only when the keys are typed. The test then follows the mark, the message in the
// pane and the warning on standard error until a free combination is chosen.
TEST(SettingsHeldKeys, TypingACombinationAnotherProgramHoldsSaysSo) {
    TempHome home;
    const HeldByAnotherClient other("7");
    ASSERT_TRUE(other.connected());
    ASSERT_GT(other.keycode(), 0);
    // Created before the delegate, so that warnings from its start are collected too and the
    // handler stays in place until the delegate is gone.
    const Warnings warnings;
    AppDelegate delegate;
    delegate.start();
    SettingsWindowController* window = showSettings(delegate);
    ASSERT_NE(window, nullptr);
    window->tabs()->setCurrentIndex(2);
    QTest::qWait(100);
    ShortcutsPane* pane = window->shortcuts();
    auto* held = pane->findChild<QLabel*>("heldShortcuts");
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(held->isVisible()) << held->text().toStdString();
    ShortcutField* full = pane->fields().first();
    ASSERT_EQ(full->action(), ShortcutAction::fullScreen);

    // The keys reach the field although the other program holds them.
    click(full);
    ASSERT_TRUE(full->isRecording());
    key("ctrl+shift+7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !full->isRecording(); }, 2000)) << "the field never saw the keys";
    EXPECT_EQ(full->text(), "Ctrl+Shift+7");
    EXPECT_TRUE(pane->warning(ShortcutAction::fullScreen)->isVisible());
    EXPECT_TRUE(held->isVisible()) << "the pane does not say that the combination is taken";
    EXPECT_TRUE(held->text().contains("Ctrl+Shift+7")) << held->text().toStdString();
    EXPECT_TRUE(held->text().contains("Capture full screen")) << held->text().toStdString();
    window->grab().save(artifactsDir() + QString("/settings-typed-held-shortcut-%1x.png").arg(dpr()));

    // Standard error says it once, naming the shortcut and the action.
    const QStringList said = Warnings::lines().filter("Ctrl+Shift+7");
    // Has to be an assert, since first() on the next line needs a list that is not empty.
    ASSERT_EQ(said.size(), 1) << Warnings::lines().join('\n').toStdString();
    EXPECT_TRUE(said.first().contains("Capture full screen")) << said.first().toStdString();

    // A free combination: the mark and the message go.
    click(full);
    key("ctrl+shift+1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !full->isRecording(); }, 2000));
    EXPECT_FALSE(pane->warning(ShortcutAction::fullScreen)->isVisible());
    EXPECT_FALSE(held->isVisible());
    // The list is not cleared in between, so the count covers the second recording as well:
    // registering the shortcuts again must not repeat the old warning.
    EXPECT_EQ(Warnings::lines().filter("Ctrl+Shift+7").size(), 1) << "said more than once";
    window->close();
}
