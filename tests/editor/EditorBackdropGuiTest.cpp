// The editor's background popup on the session's real X server: its controls, its colour
// dialog, and its staying out of captures.
#include "EditorGuiSession.h"

#include "editor/BackdropPanel.h"
#include "editor/EditorToolbar.h"
#include "platform/ScreenGrabber.h"
#include "capture/CaptureController.h"
#include "store/BackdropPrefs.h"
#include "store/Prefs.h"

#include <QColorDialog>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace {

// The canvas and the stored preference are read right after setValue() with no wait between, so
// the panel has to apply and save a new padding inside the slider's own signal, not on release or
// on closing.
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
    // The grab below reads the screen itself, so the popup needs time to be painted with the new
    // values.
    QTest::qWait(200);
    // The popup is a window of its own: saved as the screen shows it.
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    shot.save(artifactsDir() + QString("/editor-background-popup-scale%1.png").arg(dpr()));
    panel->close();
}

// The rows run in order on one editor, and the second builds on the first: Return leaves the
// custom style with (30, 140, 90), and that is the state Escape has to preserve after (200, 40,
// 160) was shown in the dialog.
TEST_F(Editor, CustomColourWellOpensADialogWhoseColourBecomesTheBackground) {
    open(plainFixture(dpr()));
    const struct {
        const char* name;
        QColor picked;
        const char* key;  // what ends the dialog
        bool kept;
    } rows[] = {
        {"chosen", QColor(30, 140, 90), "Return", true},
        {"cancelled", QColor(200, 40, 160), "Escape", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const Backdrop before = canvas().backdrop();
        editor->showBackdrop();
        BackdropPanel* panel = editor->backdropPanel();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        QTest::qWait(100);
        // Qt gives logical coordinates and xdotool takes device pixels: at a ratio of 2 a well
        // centred at (300, 200) is clicked at (600, 400).
        const QPoint well = panel->well()->mapToGlobal(panel->well()->rect().center()) * dpr();
        xdo({"mousemove", QString::number(well.x()), QString::number(well.y())});
        xdo({"click", "1"});
        QColorDialog* dialog = nullptr;
        // The dialog appears some time after the click, so the lambda looks it up again on every
        // poll and leaves the pointer set once it is visible.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                dialog = editor->window()->findChild<QColorDialog*>();
                return dialog && dialog->isVisible();
            },
            5000))
            << "no colour dialog appeared";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        dialog->setCurrentColor(r.picked);
        if (r.kept) saveArtefact("custom-colour-dialog");
        // The key goes to whichever window has the focus; --sync waits until the dialog has it, or
        // Return and Escape could land in the editor or the popup.
        xdo({"windowactivate", "--sync", QString::number(dialog->window()->winId())});
        xdo({"key", r.key});
        // findChild() also finds hidden children, so this waits for the dialog to be deleted, not
        // merely hidden. The next row would otherwise pick up the old one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->window()->findChild<QColorDialog*>(); }, 5000));
        const Backdrop now = canvas().backdrop();
        if (r.kept) {
            EXPECT_EQ(now.style, Backdrop::kCustomStyle);
            EXPECT_EQ(now.customColor, r.picked);
            EXPECT_TRUE(editor->toolbar()->backdropButton()->isChecked());
            // The finished image is framed in it, and the next editor starts with it.
            const QImage finished = expectedFinished();
            // Halfway into the left padding, in image pixels: padding 38 at a pixel scale of 2
            // makes a margin of 76, sampled at x = 38.
            const int inPadding = int(now.padding * canvas().pixelScale() / 2);
            const QColor framed = finished.pixelColor(inPadding, finished.height() / 2);
            EXPECT_LE(std::abs(framed.red() - r.picked.red()) + std::abs(framed.green() - r.picked.green()) +
                          std::abs(framed.blue() - r.picked.blue()),
                      3)
                << framed.name().toStdString();
            EXPECT_EQ(BackdropPrefs::saved().customColor, r.picked);
            saveArtefact("custom-colour-background");
        } else {
            EXPECT_EQ(now.style, before.style);
            EXPECT_EQ(now.customColor, before.customColor);
        }
    }
}

// The share of pixels two pictures of one size have (nearly) alike.
double alike(const QImage& a, const QImage& b) {
    // One 32-bit format for both lets the scan lines be read as QRgb. Different sizes or a null
    // picture count as 0, which also keeps the division at the end from dividing by zero.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull()) return 0;
    qint64 same = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        // A pixel counts when each channel is at most 8 off: (100, 100, 100) and (108, 92, 100)
        // are alike, 100 against 109 is not.
        for (int col = 0; col < x.width(); ++col)
            same += std::abs(qRed(p[col]) - qRed(q[col])) <= 8 && std::abs(qGreen(p[col]) - qGreen(q[col])) <= 8 &&
                    std::abs(qBlue(p[col]) - qBlue(q[col])) <= 8;
    }
    return double(same) / (double(x.width()) * x.height());
}

// Compares one rectangle in four pictures: the desktop before the editor opened, the popup as it
// paints itself, the screen with the popup on it, and a capture taken at that moment. The desktop
// must be taken before open().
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
    // The popup's rectangle in device pixels, cut to the captured image. At a ratio of 2 a popup
    // at (100, 50) of 200 × 150 becomes (200, 100) of 400 × 300.
    const QRect area = QRect(panel->mapToGlobal(QPoint(0, 0)) * dpr(), panel->size() * dpr())
                           .intersected(QRect(QPoint(0, 0), desktop->first().image.size()));
    ASSERT_GT(area.width() * area.height(), 0);
    // grab() paints the widget without reading the screen. The area is moved back to the popup's
    // own origin so that both pictures are cut alike when part of the popup lies outside.
    const QImage look = panel->grab().toImage().copy(area.translated(-panel->mapToGlobal(QPoint(0, 0)) * dpr()));
    // The popup is on the screen (otherwise leaving it out would prove nothing)…
    const QImage shown = screen->grabWindow(0).toImage().copy(area);
    ASSERT_GT(alike(shown, look), 0.9) << "the popup is not on the screen";
    // …and a capture shows what lies under it.
    const auto frozen = CaptureController::snapshot({screen});
    ASSERT_TRUE(frozen) << frozen.error().toStdString();
    const QImage captured = frozen->first().image.copy(area);
    captured.save(artifactsDir() + QString("/editor-background-popup-left-out-scale%1.png").arg(dpr()));
    // Not zero, because popup and desktop may have some pixels alike by chance.
    EXPECT_LT(alike(captured, look), 0.2) << "the popup is in the capture";
    EXPECT_GT(alike(captured, desktop->first().image.copy(area)), 0.9) << "the capture lost the desktop under it";
    panel->close();
}

}  // namespace
