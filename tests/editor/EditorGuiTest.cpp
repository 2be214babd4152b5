// The editor on the session's real X server, driven as a person drives it: mouse and keys through
// XTest (xdotool), the clipboard read with xclip, files read back from the disk.
#include "annotations/Renderer.h"
#include "app/InstanceChannel.h"
#include "capture/CaptureController.h"
#include "platform/ScreenGrabber.h"
#include "editor/BackdropPanel.h"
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
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Our own windows and clipboard keep being served while the tool runs.
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 15000);
    return p.readAllStandardOutput();
}

void xdo(const QStringList& args) {
    run("xdotool", args);
    QTest::qWait(60);
}

double dpr() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

QImage clipboardImage() {
    return QImage::fromData(run("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"}), "PNG");
}

QString clipboardText() { return QString::fromUtf8(run("xclip", {"-selection", "clipboard", "-o"})); }

// A capture of a page with text, an e-mail address and a card number, at the screen's scale.
QImage pageFixture(double scale) {
    QImage img(int(700 * scale), int(260 * scale), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont f("DejaVu Sans");
    f.setPixelSize(int(26 * scale));
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPointF(30 * scale, 60 * scale), "Invoice for the order");
    p.drawText(QPointF(30 * scale, 130 * scale), "Mail: jane.doe@example.com");
    p.drawText(QPointF(30 * scale, 200 * scale), "Card: 4111 1111 1111 1111");
    p.end();
    img.setDevicePixelRatio(scale);
    return img;
}

class Editor : public ::testing::Test {
protected:
    void SetUp() override { storePref("bd.auto", false); }
    void TearDown() override {
        for (EditorWindowController* e : QList(EditorWindowController::openEditors())) e->window()->close();
        QTest::qWait(50);
    }

    EditorWindowController* open(const QImage& image, EditorWindowController::PinHandler onPin = {}) {
        editor = EditorWindowController::open(image, dpr(), std::move(onPin));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor->window()));
        xdo({"windowactivate", "--sync", QString::number(editor->window()->winId())});
        QTest::qWait(150);
        return editor;
    }
    CanvasView& canvas() { return *editor->canvas(); }

    // The X screen position (device pixels) of an image pixel of the canvas.
    QStringList screenAt(QPointF pixel) {
        const QPointF local = canvas().layoutInfo().toCanvas(pixel);
        const QPointF global = canvas().mapToGlobal(local);
        return {QString::number(int(std::lround(global.x() * dpr()))),
                QString::number(int(std::lround(global.y() * dpr())))};
    }
    void drag(QPointF from, QPointF to) {
        xdo(QStringList{"mousemove"} + screenAt(from));
        xdo({"mousedown", "1"});
        xdo(QStringList{"mousemove"} + screenAt((from + to) / 2));
        xdo(QStringList{"mousemove"} + screenAt(to));
        xdo({"mouseup", "1"});
    }
    void click(QPointF at) {
        xdo(QStringList{"mousemove"} + screenAt(at));
        xdo({"click", "1"});
    }
    bool waitForStatus(const QString& part, int ms = 30000) {
        return QTest::qWaitFor([&] { return editor->statusText().contains(part); }, ms);
    }
    QImage expectedFinished() {
        return canvas().backdrop().apply(Renderer::render(canvas().document().base(), canvas().document().items()),
                                         canvas().pixelScale());
    }
    void saveArtefact(const QString& name) {
        QTest::qWait(100);
        const QImage shot = editor->window()->screen()->grabWindow(editor->window()->winId()).toImage();
        shot.save(artifactsDir() + QString("/editor-%1-scale%2.png").arg(name).arg(dpr()));
    }

    TempHome home;
    EditorWindowController* editor = nullptr;
};

QImage plainFixture(double scale) {
    QImage img(int(600 * scale), int(360 * scale), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(200 + (x / 40) % 2 * 30, 215, 230 - (y / 40) % 2 * 30));
    img.setDevicePixelRatio(scale);
    return img;
}

TEST(EditorFromCapture, AreaShortcutWithReturnOpensTheEditorOnTheScreen) {
    TempHome home;
    storePref("afterCapture", 1);
    QProcess tray;
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000));
    xdo({"key", "ctrl+shift+2"});
    QTest::qWait(700);
    xdo({"key", "Return"});
    const QSize pixels = QGuiApplication::primaryScreen()->geometry().size() * dpr();
    const QString title = QString("Orvindel — %1 × %2 px").arg(pixels.width()).arg(pixels.height());
    QString found;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !(found = QString::fromUtf8(run("xdotool", {"search", "--name", title})).trimmed()).isEmpty();
        },
        8000))
        << title.toStdString();
    InstanceChannel::forward("quit", 2000);
    if (!QTest::qWaitFor([&] { return tray.state() == QProcess::NotRunning; }, 8000)) tray.kill();
    tray.waitForFinished(2000);
}

TEST_F(Editor, DraggingWithEachToolMakesItsAnnotationAndToolLettersSwitch) {
    open(plainFixture(dpr()));
    const double s = dpr();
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
    for (QToolButton* b : editor->window()->findChildren<QToolButton*>())
        if (b->size() == QSize(18, 18)) swatches.append(b);
    ASSERT_EQ(swatches.size(), 6);
    const QPoint blue = swatches[3]->mapToGlobal(swatches[3]->rect().center()) * dpr();
    xdo({"mousemove", QString::number(blue.x()), QString::number(blue.y())});
    xdo({"click", "1"});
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
    const QImage shown =
        editor->window()->screen()->grabWindow(canvas().winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage full = canvas().grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), full.size());
    int differing = 0, worst = 0;
    QRect where;
    // Only the part of the canvas that is on the screen can be read back from it.
    const QRect onScreen =
        QRect(canvas().mapToGlobal(QPoint(0, 0)), canvas().size()).intersected(canvas().screen()->geometry());
    const QRect visible =
        QRect(canvas().mapFromGlobal(onScreen.topLeft()) * dpr(), onScreen.size() * dpr()).intersected(full.rect());
    for (int y = visible.top(); y <= visible.bottom(); ++y)
        for (int x = visible.left(); x <= visible.right(); ++x)
            if (shown.pixel(x, y) != full.pixel(x, y)) {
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas().document().items().size() == 6; }, 3000));
}

TEST_F(Editor, CopyPutsExactlyTheFinishedImageOnTheClipboardAndSaveWritesIt) {
    open(plainFixture(dpr()));
    const double s = dpr();
    drag(QPointF(60, 60) * s, QPointF(300, 260) * s);
    xdo({"key", "r"});
    drag(QPointF(320, 60) * s, QPointF(500, 200) * s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas().document().items().size() == 2; }, 3000));
    for (bool withBackdrop : {false, true}) {
        SCOPED_TRACE(withBackdrop);
        if (withBackdrop) {
            xdo({"key", "ctrl+b"});
            ASSERT_TRUE(waitForStatus("Background on"));
            EXPECT_GE(canvas().backdrop().style, 0);
        }
        xdo({"key", "ctrl+c"});
        ASSERT_TRUE(waitForStatus("Copied to clipboard"));
        const QImage copied = clipboardImage();
        const QImage expected = expectedFinished();
        ASSERT_FALSE(copied.isNull());
        ASSERT_EQ(copied.size(), expected.size());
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
    const QStringList files = QDir(Folders::screenshots()).entryList({"*.png"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(editor->statusText(), "Saved " + files[0]);
    const QImage written(Folders::screenshots() + "/" + files[0]);
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32),
              expectedFinished().convertToFormat(QImage::Format_ARGB32));
}

TEST_F(Editor, SaveAsDialogWritesTheChosenNameAndAFolderThatCannotBeWrittenSaysSaveFailed) {
    open(plainFixture(dpr()));
    drag(QPointF(60, 60) * dpr(), QPointF(300, 260) * dpr());
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas().document().items().size() == 1; }, 3000));
    xdo({"key", "ctrl+shift+s"});
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = editor->window()->findChild<QFileDialog*>()) && dialog->isVisible(); }, 5000));
    QTest::qWait(300);
    xdo({"key", "ctrl+a"});
    xdo({"type", "--delay", "20", "chosen.png"});
    xdo({"key", "Return"});
    ASSERT_TRUE(waitForStatus("Saved chosen.png"));
    EXPECT_TRUE(QFile::exists(Folders::screenshots() + "/chosen.png"));

    // Even root cannot create files in /proc; others are stopped by the folder's mode.
    QTemporaryDir dir;
    const QString folder = geteuid() == 0 ? QString("/proc") : dir.path();
    if (geteuid() != 0) QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    storePref("screenshotsPath", folder);
    xdo({"key", "ctrl+s"});
    ASSERT_TRUE(waitForStatus("Save failed"));
    // The system's reason comes first, then the folder. The status line cuts what does not fit
    // (its tooltip keeps the whole); the toast shows all of it.
    const QString said = "Save failed: " + whyNoFileIn(folder) + " (" + folder + ")";
    EXPECT_EQ(editor->statusText(), said);
    auto* status = editor->window()->findChild<QLabel*>("status");
    ASSERT_NE(status, nullptr);
    EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance("Save failed:")) << status->width();
    EXPECT_EQ(status->toolTip(), said);
    ASSERT_NE(Toast::current(), nullptr);
    EXPECT_EQ(Toast::current()->accessibleName(), said);
    EXPECT_EQ(EditorWindowController::openEditors().size(), 1);
    EXPECT_EQ(canvas().document().items().size(), 1);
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
    int boxes = 0;
    for (const Annotation& a : canvas().document().items()) boxes += std::holds_alternative<kind::Pixelate>(a.kind);
    EXPECT_GE(boxes, 2);
    EXPECT_EQ(canvas().document().history().size(), 1);
    saveArtefact("private-info-hidden");
    // Again: everything is already covered.
    xdo({"key", "ctrl+r"});
    ASSERT_TRUE(waitForStatus("Private info is already hidden"));
    EXPECT_EQ(canvas().document().history().size(), 1);

    canvas().undo();
    xdo({"key", "ctrl+t"});
    ASSERT_TRUE(waitForStatus("line(s) of text"));
    const QString text = clipboardText();
    EXPECT_TRUE(text.contains("Invoice")) << text.toStdString();
    EXPECT_TRUE(text.contains("example.com")) << text.toStdString();
    EXPECT_EQ(editor->statusText(), "Copied 3 line(s) of text");
}

TEST_F(Editor, OcrWithoutLanguageDataSaysSo) {
    const QByteArray kept = qgetenv("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", "/nonexistent-language-data");
    open(pageFixture(dpr()));
    xdo({"key", "ctrl+t"});
    EXPECT_TRUE(waitForStatus("traineddata is missing", 5000)) << editor->statusText().toStdString();
    xdo({"key", "ctrl+r"});
    EXPECT_TRUE(waitForStatus("cannot run", 5000)) << editor->statusText().toStdString();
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
    storePref("bd.auto", true);
    open(plainFixture(dpr()), [&](const QImage& i, double s, const QRectF& r) { pinned = Pinned{i, s, r}; });
    drag(QPointF(60, 60) * dpr(), QPointF(300, 260) * dpr());
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas().document().items().size() == 1; }, 3000));
    const QImage expected = expectedFinished();
    const CanvasLayout layout = canvas().layoutInfo();
    const QRectF where(QPointF(canvas().mapToGlobal(QPoint(0, 0))) + layout.outer.topLeft(), layout.outer.size());
    xdo({"key", "ctrl+p"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return pinned.has_value(); }, 3000));
    EXPECT_EQ(pinned->image, expected);
    EXPECT_EQ(pinned->scale, dpr());
    EXPECT_EQ(pinned->rect, where);
    // The pin shows the image at the editor's display size.
    EXPECT_NEAR(pinned->rect.width(), expected.width() / dpr() * layout.zoom, 1e-6);
    EXPECT_TRUE(QTest::qWaitFor([] { return EditorWindowController::openEditors().isEmpty(); }, 3000));
    editor = nullptr;
}

TEST_F(Editor, BackgroundPopupAppliesWhileSliding) {
    open(plainFixture(dpr()));
    editor->showBackdrop();
    BackdropPanel* panel = editor->backdropPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    panel->pick(1);
    EXPECT_EQ(canvas().backdrop().style, 1);
    panel->padSlider()->setValue(38);
    EXPECT_EQ(canvas().backdrop().padding, 38);
    EXPECT_EQ(Prefs::value("bd.padding").toDouble(0), 38);
    EXPECT_EQ(panel->padLabel()->text(), "38 pt");
    QTest::qWait(200);
    // The popup is a window of its own: saved as the screen shows it.
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    shot.save(artifactsDir() + QString("/editor-background-popup-scale%1.png").arg(dpr()));
    panel->close();
}

TEST_F(Editor, WindowStartsInsideTheScreenAtEveryScale) {
    open(plainFixture(dpr()));
    const QRect screen = editor->window()->screen()->availableGeometry();
    EXPECT_LE(editor->window()->width(), screen.width());
    EXPECT_GE(editor->window()->width(), std::min(980, screen.width()));
    // At its smallest the row still leaves the status line room for a message.
    for (QWidget* w : editor->window()->findChildren<QWidget*>("editorToolbar"))
        for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (c->isVisible()) {
                EXPECT_GE(c->x(), 0) << c->metaObject()->className();
            }
    editor->flash("Copied to clipboard");
    EXPECT_GE(editor->window()->findChild<QLabel*>("status")->width(), 120);
    saveArtefact("narrowest");
    // Wider, the buttons take their titles back and the status line still has room.
    editor->window()->resize(1300, editor->window()->height());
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
    EXPECT_LT(layout.zoom, 0.1);
    EXPECT_GE(layout.zoom, 0.01);
    EXPECT_LE(layout.outer.height(), canvas().height());
    // Still answers: a box drawn over it.
    xdo({"key", "r"});
    drag(QPointF(100, 10000), QPointF(1400, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return canvas().document().items().size() == 1; }, 3000));
}

TEST_F(Editor, OwnWindowsStayOutOfCaptures) {
    ASSERT_TRUE(platform::screenGrabber().prepare());
    QImage red(400 * dpr(), 300 * dpr(), QImage::Format_RGB32);
    red.fill(QColor(255, 0, 255));
    open(red);
    const auto frozen = CaptureController::snapshot({QGuiApplication::primaryScreen()});
    ASSERT_TRUE(frozen) << frozen.error().toStdString();
    const QImage screen = frozen->first().image;
    screen.save(artifactsDir() + QString("/editor-left-out-of-capture-scale%1.png").arg(dpr()));
    const QPoint centre = canvas().mapToGlobal(canvas().layoutInfo().image.center().toPoint()) * dpr();
    EXPECT_NE(screen.pixelColor(centre), QColor(255, 0, 255));
}

// The share of pixels two pictures of one size have (nearly) alike.
double alike(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull()) return 0;
    qint64 same = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            same += std::abs(qRed(p[col]) - qRed(q[col])) <= 8 && std::abs(qGreen(p[col]) - qGreen(q[col])) <= 8 &&
                    std::abs(qBlue(p[col]) - qBlue(q[col])) <= 8;
    }
    return double(same) / (double(x.width()) * x.height());
}

TEST_F(Editor, BackgroundPopupStaysOutOfCaptures) {
    ASSERT_TRUE(platform::screenGrabber().prepare());
    QScreen* screen = QGuiApplication::primaryScreen();
    // The desktop with no window of ours on it: what a capture must show where the popup is.
    const auto desktop = CaptureController::snapshot({screen});
    ASSERT_TRUE(desktop) << desktop.error().toStdString();
    open(plainFixture(dpr()));
    editor->showBackdrop();
    BackdropPanel* panel = editor->backdropPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    QTest::qWait(200);
    const QRect area = QRect(panel->mapToGlobal(QPoint(0, 0)) * dpr(), panel->size() * dpr())
                           .intersected(QRect(QPoint(0, 0), desktop->first().image.size()));
    ASSERT_GT(area.width() * area.height(), 0);
    const QImage look = panel->grab().toImage().copy(area.translated(-panel->mapToGlobal(QPoint(0, 0)) * dpr()));
    // The popup is on the screen (otherwise leaving it out would prove nothing)…
    const QImage shown = screen->grabWindow(0).toImage().copy(area);
    ASSERT_GT(alike(shown, look), 0.9) << "the popup is not on the screen";
    // …and a capture shows what lies under it.
    const auto frozen = CaptureController::snapshot({screen});
    ASSERT_TRUE(frozen) << frozen.error().toStdString();
    const QImage captured = frozen->first().image.copy(area);
    captured.save(artifactsDir() + QString("/editor-background-popup-left-out-scale%1.png").arg(dpr()));
    EXPECT_LT(alike(captured, look), 0.2) << "the popup is in the capture";
    EXPECT_GT(alike(captured, desktop->first().image.copy(area)), 0.9) << "the capture lost the desktop under it";
    panel->close();
}

}  // namespace
