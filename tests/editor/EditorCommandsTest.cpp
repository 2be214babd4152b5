/*
 * Checks the editor's key commands, status messages and list of open editors inside the process,
 * without sending input through the X server. Keys go in through command(), whose result tells
 * whether the editor took the key or left it to the text field, and the effect is read from the
 * toolbar, the canvas or the status text. The fixture opens a white 300 × 200 editor at scale 1
 * for each test. Open editors are kept in a list that outlasts a test, so the teardown closes what
 * is left.
 */
#include "editor/CanvasView.h"
#include "editor/EditorToolbar.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindowController.h"
#include "store/Prefs.h"
#include "support/TempHome.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class EditorCommands : public ::testing::Test {
protected:
    void SetUp() override {
        QImage img(300, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        editor = EditorWindowController::open(img, 1.0);
    }
    void TearDown() override {
        // Closing an editor takes it out of the list, so the loop walks over a copy.
        for (EditorWindowController* e : QList(EditorWindowController::openEditors())) e->window()->close();
        QTest::qWait(10);
    }
    TempHome home;
    EditorWindowController* editor = nullptr;
};

TEST_F(EditorCommands, SizeKeysStepTheActiveSizeAndThePopupFollows) {
    struct Row {
        const char* key;
        bool shift;
        QString shown;
    } rows[] = {{"=", false, "28 pt"}, {"+", true, "36 pt"}, {"-", false, "28 pt"}, {"-", false, "22 pt"}};
    EXPECT_EQ(editor->toolbar()->sizePopup()->currentText(), "22 pt");
    EXPECT_EQ(editor->toolbar()->sizePopup()->count(), 11);
    EXPECT_EQ(editor->toolbar()->strokePopup()->currentText(), "3 pt");
    EXPECT_EQ(editor->toolbar()->strokePopup()->count(), 8);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_TRUE(editor->command(r.key, r.shift));
        EXPECT_EQ(editor->toolbar()->sizePopup()->currentText(), r.shown);
    }
    // A stroke width off the list gets its own item in order.
    editor->canvas()->setStrokeWidth(5);
    // Index 4 is the place after the four listed widths below 5.
    EXPECT_EQ(editor->toolbar()->strokePopup()->itemText(4), "5 pt");
    EXPECT_EQ(editor->toolbar()->strokePopup()->currentIndex(), 4);
}

TEST_F(EditorCommands, TextKeysGoToTheFieldWhileTyping) {
    CanvasView& c = *editor->canvas();
    c.beginText(QPointF(50, 50));
    ASSERT_TRUE(c.isTyping());
    for (const char* key : {"c", "v", "x", "a", "z"}) EXPECT_FALSE(editor->command(key, false)) << key;
    EXPECT_TRUE(c.isTyping());
    c.textField()->setText("kept");
    EXPECT_FALSE(editor->command("q", false));
    // Ctrl+B still works and moves the field with the picture.
    const QPoint before = c.textField()->pos();
    EXPECT_TRUE(editor->command("b", false));
    EXPECT_NE(c.textField()->pos(), before);
    EXPECT_EQ(editor->statusText(), "Background on");
}

// The first message would end at 3000 ms and the second, shown at 1500 ms, at 4500 ms. The check
// at 3200 ms falls between the two, and the last wait reaches to 5700 ms.
TEST_F(EditorCommands, ANewerMessageStaysItsFullThreeSeconds) {
    editor->flash("first");
    QTest::qWait(1500);
    editor->flash("second");
    QTest::qWait(1700);  // the first message's timer has fired
    EXPECT_EQ(editor->statusText(), "second");
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->statusText().isEmpty(); }, 2500));
}

TEST_F(EditorCommands, OpenEditorsAreKeptUntilClosedAndTitledWithThePixelSize) {
    EXPECT_EQ(editor->window()->windowTitle(), "Orvindel — 300 × 200 px");
    QImage other(40, 30, QImage::Format_RGB32);
    other.fill(Qt::black);
    EditorWindowController* second = EditorWindowController::open(other, 2.0);
    EXPECT_EQ(EditorWindowController::openEditors().size(), 2);
    second->window()->close();
    EXPECT_EQ(EditorWindowController::openEditors().size(), 1);
    EXPECT_EQ(EditorWindowController::openEditors().first(), editor);
    // Escape with nothing selected closes the window.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent() delivers the key before it returns, so the list can be checked on the next line
    // without waiting.
    QApplication::sendEvent(editor->canvas(), &escape);
    EXPECT_TRUE(EditorWindowController::openEditors().isEmpty());
}

}  // namespace
