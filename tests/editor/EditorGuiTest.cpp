// The editor's tools, commands and window on the session's real X server.
#include "EditorGuiSession.h"

#include "annotations/Renderer.h"
#include "app/InstanceChannel.h"
#include "capture/CaptureController.h"
#include "platform/ScreenGrabber.h"
#include "editor/CanvasView.h"
#include "editor/EditorToolbar.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindowController.h"
#include "shell/Toast.h"
#include "store/Folders.h"
#include "store/Prefs.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Runs the program as a process of its own, so the test cannot look into its editor and recognises
// it by its window title alone. That is also why it does without the Editor fixture.
TEST(EditorFromCapture, AreaShortcutWithReturnOpensTheEditorOnTheScreen) {
    TempHome home;
    // Stored before the program starts, so that the setting is there when it reads its
    // preferences.
    storePref("afterCapture", 1);
    QProcess tray;
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    // Repeats the ping until the new process answers it; a shortcut pressed earlier would find
    // nobody listening.
    ASSERT_TRUE(QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000));
    xdo({"key", "ctrl+shift+2"});
    QTest::qWait(700);
    xdo({"key", "Return"});
    // Return without a drag takes the whole screen, and the title counts pixels: a screen of 1280
    // × 800 at a ratio of 1.5 must read 1920 × 1200.
    const QSize pixels = QGuiApplication::primaryScreen()->geometry().size() * dpr();
    const QString title = QString("Orvindel — %1 × %2 px").arg(pixels.width()).arg(pixels.height());
    QString found;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !(found = QString::fromUtf8(run("xdotool", {"search", "--name", title})).trimmed()).isEmpty();
        },
        8000))
        << title.toStdString();
    // Asks the program to quit first and kills it only if it is still running 8 s later, so that
    // it does not linger into the following tests.
    InstanceChannel::forward("quit", 2000);
    if (!QTest::qWaitFor([&] { return tray.state() == QProcess::NotRunning; }, 8000)) tray.kill();
    tray.waitForFinished(2000);
}

// Builds one document step by step, so the later counts rest on the earlier steps: five drags, one
// step marker, then one text. The end compares the screen with a fresh painting of the same
// canvas.
TEST_F(Editor, DraggingWithEachToolMakesItsAnnotationAndToolLettersSwitch) {
    open(plainFixture(dpr()));
    const double s = dpr();
    // The points are multiplied by the ratio to become image pixels. kindIndex is the position of
    // the expected type in the annotation's variant, so reordering that variant means changing
    // these rows.
    struct Row {
        const char* letter;
        Tool tool;
        QPointF from, to;
        int kindIndex;
    } rows[] = {
        {"a", Tool::arrow, {40, 300}, {200, 220}, 0},      {"r", Tool::rect, {240, 300}, {340, 220}, 1},
        {"h", Tool::highlight, {380, 300}, {560, 260}, 2}, {"b", Tool::pixelate, {40, 180}, {160, 100}, 3},
        {"p", Tool::pen, {200, 180}, {320, 60}, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.letter);
        xdo({"key", r.letter});
        EXPECT_EQ(canvas().tool(), r.tool);
        const qsizetype before = canvas().document().items().size();
        drag(r.from * s, r.to * s);
        // The annotation arrives through the event loop after the mouse button is released.
        // Stopping here on failure keeps last() from being read on an empty list or on the
        // previous row's item.
        ASSERT_TRUE(QTest::qWaitFor([&] { return canvas().document().items().size() == before + 1; }, 3000));
        EXPECT_EQ(int(canvas().document().items().last().kind.index()), r.kindIndex);
        saveArtefact(QString("tool-%1").arg(r.letter));
    }
    // A step marker by a click, and a text typed with the keyboard.
    xdo({"key", "n"});
    click(QPointF(420, 120) * s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas().document().items().size() == 6; }, 3000));
    EXPECT_TRUE(std::holds_alternative<kind::Step>(canvas().document().items().last().kind));
    xdo({"key", "t"});
    click(QPointF(420, 60) * s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas().isTyping(); }, 3000));
    saveArtefact("typing-placeholder");
    xdo({"type", "--delay", "20", "Hello"});
    saveArtefact("typing");
    // A swatch clicked while typing recolours the text and leaves the keys with it.
    QList<QToolButton*> swatches;
    // The swatches are told apart from other buttons by their size of 18 × 18, so a new swatch
    // size has to be changed here too. Index 3 must mean the same colour in this list as in
    // swatchColors().
    for (QToolButton* b : editor->window()->findChildren<QToolButton*>())
        if (b->size() == QSize(18, 18)) swatches.append(b);
    ASSERT_EQ(swatches.size(), 6);
    const QPoint blue = swatches[3]->mapToGlobal(swatches[3]->rect().center()) * dpr();
    xdo({"mousemove", QString::number(blue.x()), QString::number(blue.y())});
    xdo({"click", "1"});
    // Typed without another click into the field: had the swatch taken the keyboard focus, the
    // text would end up as "Hello" without the mark.
    xdo({"type", "--delay", "20", "!"});
    xdo({"key", "Return"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas().isTyping(); }, 3000));
    const auto* text = std::get_if<kind::Text>(&canvas().document().items().last().kind);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "Hello!");
    EXPECT_EQ(canvas().document().items().last().color, EditorToolbar::swatchColors()[3]);
    saveArtefact("every-tool");

    // What the window shows after all those partial repaints is what a full repaint draws.
    QTest::qWait(200);
    // grabWindow() reads what is really on the screen, while grab() makes the canvas paint itself
    // anew. An area that a partial repaint forgot shows up as a difference between them.
    const QImage shown =
        editor->window()->screen()->grabWindow(canvas().winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage full = canvas().grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), full.size());
    int differing = 0, worst = 0;
    QRect where;
    // Only the part of the canvas that is on the screen can be read back from it.
    const QRect onScreen =
        QRect(canvas().mapToGlobal(QPoint(0, 0)), canvas().size()).intersected(canvas().screen()->geometry());
    // The visible part in the canvas's own device pixels. At a ratio of 2, a canvas of 800 × 500
    // at (600, 100) on a 1280 × 800 screen has 680 × 500 visible, which makes (0, 0) of 1360 ×
    // 1000 here.
    const QRect visible =
        QRect(canvas().mapFromGlobal(onScreen.topLeft()) * dpr(), onScreen.size() * dpr()).intersected(full.rect());
    for (int y = visible.top(); y <= visible.bottom(); ++y)
        for (int x = visible.left(); x <= visible.right(); ++x)
            if (shown.pixel(x, y) != full.pixel(x, y)) {
                // The count decides the test; the box around the differing pixels and the largest
                // channel difference are gathered for the failure message.
                ++differing;
                where |= QRect(x, y, 1, 1);
                const QRgb a = shown.pixel(x, y), b = full.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
    EXPECT_EQ(differing, 0) << where.x() << "," << where.y() << " " << where.width() << "x" << where.height()
                            << " worst " << worst;

    // Ctrl+Z takes the text away again.
    xdo({"key", "ctrl+z"});
    // Seven items less one: typing and recolouring have to go away together in a single undo.
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas().document().items().size() == 6; }, 3000));
}

TEST_F(Editor, CopyPutsExactlyTheFinishedImageOnTheClipboardAndSaveWritesIt) {
    open(plainFixture(dpr()));
    const double s = dpr();
    // No tool is chosen before this drag, so it relies on the tool a new editor starts with making
    // an annotation.
    drag(QPointF(60, 60) * s, QPointF(300, 260) * s);
    xdo({"key", "r"});
    drag(QPointF(320, 60) * s, QPointF(500, 200) * s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas().document().items().size() == 2; }, 3000));
    // Without the background first, then with it. "Background on" replaces the first copy message,
    // so the second wait for "Copied to clipboard" cannot be met by the old one.
    for (bool withBackdrop : {false, true}) {
        SCOPED_TRACE(withBackdrop);
        if (withBackdrop) {
            xdo({"key", "ctrl+b"});
            ASSERT_TRUE(waitForStatus("Background on"));
            // A style of 0 or more is a background, a negative one means none.
            EXPECT_GE(canvas().backdrop().style, 0);
        }
        xdo({"key", "ctrl+c"});
        ASSERT_TRUE(waitForStatus("Copied to clipboard"));
        const QImage copied = clipboardImage();
        const QImage expected = expectedFinished();
        ASSERT_FALSE(copied.isNull());
        ASSERT_EQ(copied.size(), expected.size());
        // PNG loses nothing, so after bringing both to one pixel format the test can ask for
        // equality without a tolerance.
        const QImage a = copied.convertToFormat(QImage::Format_ARGB32),
                     b = expected.convertToFormat(QImage::Format_ARGB32);
        int diff = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) diff += a.pixel(x, y) != b.pixel(x, y);
        EXPECT_EQ(diff, 0);
    }
    saveArtefact("status-message");
    xdo({"key", "ctrl+b"});
    ASSERT_TRUE(waitForStatus("Background off"));
    EXPECT_LT(canvas().backdrop().style, 0);

    xdo({"key", "ctrl+s"});
    ASSERT_TRUE(waitForStatus("Saved "));
    // The test's home starts without screenshots, so exactly one file proves that the copies above
    // wrote none. Its name is read from the folder and then looked for in the status text.
    const QStringList files = QDir(Folders::screenshots()).entryList({"*.png"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(editor->statusText(), "Saved " + files[0]);
    // The background was switched off above, so the file is compared with the annotated picture
    // without a frame.
    const QImage written(Folders::screenshots() + "/" + files[0]);
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32),
              expectedFinished().convertToFormat(QImage::Format_ARGB32));
}

// Both halves use one editor: a save under a chosen name that works, then a plain save that must
// fail without losing the window or the drawing.
TEST_F(Editor, SaveAsDialogWritesTheChosenNameAndAFolderThatCannotBeWrittenSaysSaveFailed) {
    open(plainFixture(dpr()));
    drag(QPointF(60, 60) * dpr(), QPointF(300, 260) * dpr());
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas().document().items().size() == 1; }, 3000));
    xdo({"key", "ctrl+shift+s"});
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = editor->window()->findChild<QFileDialog*>()) && dialog->isVisible(); }, 5000));
    QTest::qWait(300);
    // Selects the suggested name so that the typed one replaces it. Only a bare name is typed, so
    // the file landing in the screenshots folder shows that the dialog started there.
    xdo({"key", "ctrl+a"});
    xdo({"type", "--delay", "20", "chosen.png"});
    xdo({"key", "Return"});
    ASSERT_TRUE(waitForStatus("Saved chosen.png"));
    EXPECT_TRUE(QFile::exists(Folders::screenshots() + "/chosen.png"));

    // Even root cannot create files in /proc; others are stopped by the folder's mode.
    QTemporaryDir dir;
    const QString folder = geteuid() == 0 ? QString("/proc") : dir.path();
    if (geteuid() != 0) QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Changed while the editor is open, so the save has to look the folder up at that moment and
    // not when the window was made.
    storePref("screenshotsPath", folder);
    xdo({"key", "ctrl+s"});
    ASSERT_TRUE(waitForStatus("Save failed"));
    // The system's reason comes first, then the folder. The status line cuts what does not fit
    // (its tooltip keeps the whole); the toast shows all of it.
    const QString said = "Save failed: " + whyNoFileIn(folder) + " (" + folder + ")";
    EXPECT_EQ(editor->statusText(), said);
    auto* status = editor->window()->findChild<QLabel*>("status");
    ASSERT_NE(status, nullptr);
    // The label may be narrower than the whole message, but its first words have to fit; the full
    // text is checked in the tooltip and in the toast.
    EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance("Save failed:")) << status->width();
    EXPECT_EQ(status->toolTip(), said);
    ASSERT_NE(Toast::current(), nullptr);
    EXPECT_EQ(Toast::current()->accessibleName(), said);
    // After a failed save the picture exists nowhere else, so the editor must stay open with its
    // annotation.
    EXPECT_EQ(EditorWindowController::openEditors().size(), 1);
    EXPECT_EQ(canvas().document().items().size(), 1);
    // Gives the write permission back before QTemporaryDir removes the folder at the end of the
    // test.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(Editor, HidePrivateInfoPixelatesTheMailAndCardAndOcrCopiesTheText) {
    open(pageFixture(dpr()));
    xdo({"key", "ctrl+r"});
    xdo({"key", "ctrl+r"});  // a second press while scanning starts nothing
    ASSERT_TRUE(waitForStatus("Hid "));
    EXPECT_TRUE(editor->statusText().contains("email")) << editor->statusText().toStdString();
    EXPECT_TRUE(editor->statusText().contains("card")) << editor->statusText().toStdString();
    EXPECT_TRUE(editor->statusText().endsWith("to undo"));
    // At least two, since one address or number may be covered by more than one box. They must
    // still form a single history step, so that one undo brings everything back.
    int boxes = 0;
    for (const Annotation& a : canvas().document().items()) boxes += std::holds_alternative<kind::Pixelate>(a.kind);
    EXPECT_GE(boxes, 2);
    EXPECT_EQ(canvas().document().history().size(), 1);
    saveArtefact("private-info-hidden");
    // Again: everything is already covered.
    xdo({"key", "ctrl+r"});
    ASSERT_TRUE(waitForStatus("Private info is already hidden"));
    // Still one step: a scan that finds nothing new must not leave an empty entry for the user to
    // undo.
    EXPECT_EQ(canvas().document().history().size(), 1);

    // One undo takes all the boxes off, so the mail address can be read again; the three lines
    // drawn by pageFixture() give the count in the message.
    canvas().undo();
    xdo({"key", "ctrl+t"});
    ASSERT_TRUE(waitForStatus("line(s) of text"));
    const QString text = clipboardText();
    EXPECT_TRUE(text.contains("Invoice")) << text.toStdString();
    EXPECT_TRUE(text.contains("example.com")) << text.toStdString();
    EXPECT_EQ(editor->statusText(), "Copied 3 line(s) of text");
}

TEST_F(Editor, OcrWithoutLanguageDataSaysSo) {
    // The variable belongs to the whole process, so it is put back for the tests that follow. An
    // empty value is taken as not set and removed again.
    const QByteArray kept = qgetenv("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", "/nonexistent-language-data");
    open(pageFixture(dpr()));
    xdo({"key", "ctrl+t"});
    EXPECT_TRUE(waitForStatus("traineddata is missing", 5000)) << editor->statusText().toStdString();
    xdo({"key", "ctrl+r"});
    EXPECT_TRUE(waitForStatus("cannot run", 5000)) << editor->statusText().toStdString();
    // A failed scan has to clear this state too, because a scan that counts as running keeps the
    // next one from starting.
    EXPECT_FALSE(editor->scanning());
    if (kept.isEmpty()) qunsetenv("TESSDATA_PREFIX");
    else qputenv("TESSDATA_PREFIX", kept);
}

TEST_F(Editor, PinHandsOverTheFinishedImageAtItsPlaceAndCloses) {
    struct Pinned {
        QImage image;
        double scale = 0;
        QRectF rect;
    };
    std::optional<Pinned> pinned;
    // Replaces the false stored by SetUp and has to come before open(), so that the new editor
    // sees it.
    storePref("bd.auto", true);
    // The handler runs later, while the test waits, and fills `pinned` by reference; the optional
    // stays empty until then and so also tells whether it was called.
    open(plainFixture(dpr()), [&](const QImage& i, double s, const QRectF& r) { pinned = Pinned{i, s, r}; });
    drag(QPointF(60, 60) * dpr(), QPointF(300, 260) * dpr());
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas().document().items().size() == 1; }, 3000));
    // The finished image, the layout and the place are read before Ctrl+P, because pinning closes
    // the editor they come from.
    const QImage expected = expectedFinished();
    const CanvasLayout layout = canvas().layoutInfo();
    const QRectF where(QPointF(canvas().mapToGlobal(QPoint(0, 0))) + layout.outer.topLeft(), layout.outer.size());
    xdo({"key", "ctrl+p"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return pinned.has_value(); }, 3000));
    EXPECT_EQ(pinned->image, expected);
    EXPECT_EQ(pinned->scale, dpr());
    // In logical screen coordinates, with the frame included. An image 1200 pixels wide at a ratio
    // of 2 and a zoom of 0.5 is 1200 / 2 * 0.5 = 300 wide.
    EXPECT_EQ(pinned->rect, where);
    // The pin shows the image at the editor's display size.
    EXPECT_NEAR(pinned->rect.width(), expected.width() / dpr() * layout.zoom, 1e-6);
    EXPECT_TRUE(QTest::qWaitFor([] { return EditorWindowController::openEditors().isEmpty(); }, 3000));
    // The editor has closed, so canvas() and the other helpers must not be used through this
    // pointer any more.
    editor = nullptr;
}

// The box around the pixels of `ink` (nearly) in a picture.
QRect inkBox(const QImage& image, const QColor& ink) {
    // The box grows by one pixel at a time from a null rectangle, which adds nothing to a union,
    // and it stays empty when no pixel matches.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            // The three channel differences are added up: for ink (200, 0, 0), the pixel (190, 20,
            // 20) is 50 off and counts, (190, 30, 30) is 70 off and does not. Faint edge pixels
            // are left out that way.
            if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) + std::abs(c.blue() - ink.blue()) < 60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// The text is drawn by an input field while it is typed and by the canvas afterwards. The test
// photographs both on the screen and compares the boxes around the ink, so a jump in place or
// width on committing is caught.
TEST_F(Editor, CommittedTextStaysWhereAndAsWideAsItWasTyped) {
    const QColor ink(200, 0, 0);
    const struct {
        const char* name;
        QSize points;  // of the capture
        double textSize;
        const char* typed;
    } rows[] = {
        {"natural size", {600, 360}, 22, "Wide typed text, committed"},
        {"natural size, narrow and wide letters", {600, 360}, 18, "iiii llll WWWW mmmm 0123"},
        // Larger than the screen: shown zoomed out, the text at a fractional size on screen.
        {"zoomed out", {1400, 900}, 22, "Wide typed text, committed"},
        {"zoomed out, large", {1400, 900}, 48, "Typed large"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QImage image(r.points * dpr(), QImage::Format_RGB32);
        image.fill(QColor(235, 235, 240));
        image.setDevicePixelRatio(dpr());
        open(image);
        xdo({"key", "t"});
        // Set between choosing the tool and the click, so that the field opens with this size.
        canvas().setTextSize(r.textSize);
        click(QPointF(image.width() * 0.1, image.height() * 0.5));
        ASSERT_TRUE(QTest::qWaitFor([&] { return canvas().isTyping(); }, 3000));
        // The colour is changed with the field already open and has to reach the text being typed,
        // as inkBox() finds it by this colour.
        canvas().setColor(ink);
        xdo({"type", "--delay", "10", r.typed});
        QTest::qWait(200);
        const QRect area(canvas().mapToGlobal(QPoint(0, 0)), canvas().size());
        // Both pictures are taken from the same fixed area of the screen, so their boxes can be
        // compared without converting coordinates.
        const auto shot = [&] {
            return editor->window()->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        };
        const QImage typing = shot();
        xdo({"key", "Return"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas().isTyping(); }, 3000));
        canvas().clearSelection();
        QTest::qWait(200);
        const QImage committed = shot();
        const QRect a = inkBox(typing, ink), b = inkBox(committed, ink);
        // Two empty boxes would agree with each other, so both pictures must contain ink before
        // the sides are compared.
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
        // In device pixels: the same place and width, within one pixel on every side.
        EXPECT_LE(std::abs(a.left() - b.left()), 1) << a.left() << " → " << b.left();
        EXPECT_LE(std::abs(a.right() - b.right()), 1) << a.right() << " → " << b.right();
        EXPECT_LE(std::abs(a.top() - b.top()), 1) << a.top() << " → " << b.top();
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1) << a.bottom() << " → " << b.bottom();
        // Each run of characters other than a to z becomes one dash: "zoomed out, large" is saved
        // as "zoomed-out-large".
        const QString name = QString(r.name).replace(QRegularExpression("[^a-z]+"), "-");
        typing.save(artifactsDir() + QString("/editor-text-%1-typing-scale%2.png").arg(name).arg(dpr()));
        committed.save(artifactsDir() + QString("/editor-text-%1-committed-scale%2.png").arg(name).arg(dpr()));
        // Closed before the next row opens its own, so that a single editor is on the screen when
        // the pictures are taken.
        editor->window()->close();
        QTest::qWait(100);
    }
}

TEST_F(Editor, WindowStartsInsideTheScreenAtEveryScale) {
    open(plainFixture(dpr()));
    const QRect screen = editor->window()->screen()->availableGeometry();
    EXPECT_LE(editor->window()->width(), screen.width());
    // Together with the line above: on a screen 800 wide the window must be exactly 800, on one
    // 1920 wide it may be from 980 to 1920.
    EXPECT_GE(editor->window()->width(), std::min(980, screen.width()));
    // At its smallest the row still leaves the status line room for a failure's first words.
    for (QWidget* w : editor->window()->findChildren<QWidget*>("editorToolbar"))
        for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (c->isVisible()) {
                // x() counts from the parent's left edge, which is why only direct children are
                // looked at. A negative value means that a control was pushed out of the row.
                EXPECT_GE(c->x(), 0) << c->metaObject()->className();
            }
    editor->flash("Copied to clipboard");
    auto* status = editor->window()->findChild<QLabel*>("status");
    EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance("Save failed"));
    saveArtefact("narrowest");
    // Wider, the buttons take their titles back and the status line still has room.
    editor->window()->resize(1300, editor->window()->height());
    // The toolbar changes its button style in answer to the resize, so the style is awaited before
    // the status line is measured.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return editor->toolbar()->backdropButton()->toolButtonStyle() == Qt::ToolButtonTextBesideIcon; }, 2000));
    QTest::qWait(100);
    EXPECT_GE(editor->window()->findChild<QLabel*>("status")->width(), 120);
}

TEST_F(Editor, TallStitchedImageOpensZoomedToFitInsideTheScreen) {
    QImage tall(1600, 30000, QImage::Format_RGB32);
    tall.fill(QColor(240, 240, 240));
    open(tall);
    const QRect screen = editor->window()->screen()->availableGeometry();
    EXPECT_LE(editor->window()->frameGeometry().height(), screen.height());
    const CanvasLayout layout = canvas().layoutInfo();
    // The bounds leave room for different screens: 30000 pixels at a ratio of 1 in a canvas 900
    // high need a zoom of about 0.03, and at a ratio of 2 about 0.06.
    EXPECT_LT(layout.zoom, 0.1);
    EXPECT_GE(layout.zoom, 0.01);
    EXPECT_LE(layout.outer.height(), canvas().height());
    // Still answers: a box drawn over it.
    xdo({"key", "r"});
    // In image pixels. At a zoom of 0.03 and a ratio of 1 this box is about 39 × 300 on the
    // screen, still a real drag.
    drag(QPointF(100, 10000), QPointF(1400, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return canvas().document().items().size() == 1; }, 3000));
}

TEST_F(Editor, OwnWindowsStayOutOfCaptures) {
    // The grabber has to be ready before snapshot() is used, so a failure here ends the test.
    ASSERT_TRUE(platform::screenGrabber().prepare());
    QImage red(400 * dpr(), 300 * dpr(), QImage::Format_RGB32);
    // A single strong colour, so one pixel is enough to tell whether the editor is in the capture.
    red.fill(QColor(255, 0, 255));
    open(red);
    const auto frozen = CaptureController::snapshot({QGuiApplication::primaryScreen()});
    ASSERT_TRUE(frozen) << frozen.error().toStdString();
    const QImage screen = frozen->first().image;
    screen.save(artifactsDir() + QString("/editor-left-out-of-capture-scale%1.png").arg(dpr()));
    // The middle of the shown image, turned into a pixel of the capture: (400, 300) at a ratio of
    // 1.5 is (600, 450). With the editor left out, that pixel shows whatever lies behind the
    // window.
    const QPoint centre = canvas().mapToGlobal(canvas().layoutInfo().image.center().toPoint()) * dpr();
    EXPECT_NE(screen.pixelColor(centre), QColor(255, 0, 255));
}

}  // namespace
