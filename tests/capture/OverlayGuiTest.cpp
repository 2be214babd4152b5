// The selection overlay on the session's real X server with its window manager, driven through
// XTest like a person would: what each gesture saves, the colour picker, the window list it
// hovers over, and two monitors.
#include "OverlaySession.h"

#include "shell/Shortcut.h"
#include "shell/Toast.h"
#include "store/Folders.h"
#include "store/Prefs.h"
#include "capture/CaptureController.h"
#include "capture/OverlayView.h"
#include "capture/OverlayWindow.h"
#include "capture/SelectionOverlayController.h"
#include "platform/ScreenGrabber.h"
#include "platform/WindowList.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace overlay_test;

namespace {

// Part of the artefact file names, so that runs at different scales keep separate pictures: a
// ratio of 2 gives "2x", 1.5 gives "1.5x".
QString scaleTag() { return QString("%1x").arg(QGuiApplication::primaryScreen()->devicePixelRatio()); }

// The two foreign windows are static and live through the whole suite, while home_, screen_ and
// native_ belong to one test. As a member, home_ exists before SetUp stores its preferences and
// goes only after TearDown.
class OverlayGui : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(platform::screenGrabber().prepare());
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect n = nativeGeometry(screen);
        // One window in the middle, one running off the display's right edge.
        logo_ = new ForeignWindow("orv-logo-middle", QRect(n.x() + 600, n.y() + 300, 400, 300), "#e0c020");
        // QRect::right() is the last column inside the display, so 251 of the 400 pixels fit. On a
        // display of 1920 pixels starting at 0, the window begins at 1669 and the display ends at
        // 1919.
        edge_ = new ForeignWindow("orv-logo-edge", QRect(n.right() - 250, n.y() + 120, 400, 260), "#40a060");
    }
    static void TearDownTestSuite() {
        delete logo_;
        delete edge_;
        // The pointers are static and outlive the windows, so they are cleared here and do not
        // dangle if the suite is set up again in the same process.
        logo_ = edge_ = nullptr;
    }

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // frames of both windows without checking them again.
        ASSERT_TRUE(logo_->ok()) << logo_->diagnostics().toStdString();
        ASSERT_TRUE(edge_->ok()) << edge_->diagnostics().toStdString();
        storePref("afterCapture", 2);  // nothing after the capture but its toast
        // capture() learns what a gesture did from a new file in the screenshots folder, so
        // automatic saving has to be on.
        storePref("autoSave", true);
        storePref("playSound", false);
        screen_ = QGuiApplication::primaryScreen();
        native_ = nativeGeometry(screen_);
    }

    void TearDown() override {
        // A failed step must not leave an overlay over the next test.
        if (CaptureController::shared().selectionInProgress()) {
            key("Escape");
            (void)QTest::qWaitFor([] { return !CaptureController::shared().selectionInProgress(); }, 3000);
        }
        // Runs the event loop a little longer, so that work still queued can finish before home_
        // is destroyed with the fixture.
        QTest::qWait(100);
    }

    // What the overlay will freeze: the screen as it is now, without our own windows.
    QImage reference(QScreen* screen) {
        // Callers take this picture before the overlay opens and later compare the saved file with
        // a piece of it. On failure the empty image returned cannot equal a real capture. The
        // message is evaluated only when the check fails, so error() is not asked of a good
        // result.
        auto frozen = CaptureController::snapshot({screen});
        EXPECT_TRUE(frozen) << frozen.error().toStdString();
        return frozen && !frozen->isEmpty() ? frozen->first().image : QImage();
    }

    // Opens the overlay as the area shortcut does, performs the gesture, and returns the file the
    // capture saved, if any.
    std::optional<QImage> capture(const std::function<void()>& gesture) {
        // The files are counted before the overlay opens. The gesture has to end the selection
        // itself, since the wait after it gives up after 5 seconds, and only then is the folder
        // read again.
        const QString folder = Folders::screenshots();
        const qsizetype before = imageFiles(folder).size();
        CaptureController::shared().beginSelection(CapturePurpose::edit);
        EXPECT_TRUE(waitForOverlay());
        gesture();
        EXPECT_TRUE(QTest::qWaitFor([] { return !CaptureController::shared().selectionInProgress(); }, 5000));
        QTest::qWait(100);
        EXPECT_TRUE(visibleOverlays().isEmpty());
        const QStringList files = imageFiles(folder);
        // An unchanged count is how a gesture that saves nothing shows itself. A save that failed
        // would look the same, so rows that expect a picture must check for a value.
        if (files.size() == before) return std::nullopt;
        EXPECT_EQ(files.size(), before + 1);
        // The folder keeps the files of earlier gestures in the same test, so first() is the right
        // one only as long as imageFiles lists the newest first. QImage's comparison also looks at
        // the format, hence the common RGB32 on both sides.
        return QImage(files.first()).convertToFormat(QImage::Format_RGB32);
    }

    // Turns points of the display under test into the X screen pixels that moveTo takes, so
    // gestures can be written without regard to the scale.
    QPoint at(QPointF points) const { return device(screen_, points); }
    // What a click on a window with this frame (X screen pixels) saves, in the display's device
    // pixels. Window rectangles are whole points, so at scale 2 a frame on an odd device pixel
    // widens to the next whole point.
    QRect savedFrame(const QRect& frame) const {
        const double dpr = screen_->devicePixelRatio();
        // Worked at scale 2: a frame 601, 301 pixels into the display and 401 × 301 in size is
        // 300.5, 150.5 and 200.5 × 150.5 in points. Aligned outwards that is 300, 150 and 201 ×
        // 151, which gives 600, 300 and 402 × 302 pixels. The last step cuts off what lies beyond
        // the display.
        const QRectF points = QRectF(QPointF(frame.topLeft() - native_.topLeft()) / dpr, QSizeF(frame.size()) / dpr);
        const QRectF aligned = QRectF(points.toAlignedRect());
        return QRectF(aligned.topLeft() * dpr, aligned.size() * dpr)
            .toRect()
            .intersected(QRect(QPoint(0, 0), native_.size()));
    }
    // A spot on the desktop: no window there.
    QPoint desktop() const { return native_.topLeft() + QPoint(150, native_.height() - 200); }

    static ForeignWindow* logo_;
    static ForeignWindow* edge_;
    QScreen* screen_ = nullptr;
    QRect native_;
    TempHome home_;
};
ForeignWindow* OverlayGui::logo_ = nullptr;
ForeignWindow* OverlayGui::edge_ = nullptr;

// Each row performs one gesture through capture() and compares the file pixel by pixel with the
// matching piece of a picture taken just before. The expected rectangles count from the display's
// own corner, while the gestures need X screen positions, so native_.topLeft() is added for those.
TEST_F(OverlayGui, EachGestureSavesWhatItSelects) {
    const QRect display(QPoint(0, 0), native_.size());
    const double dpr = screen_->devicePixelRatio();
    const QRect logoFrame = savedFrame(logo_->frameRect());
    const QRect edgeFrame = savedFrame(edge_->frameRect());
    ASSERT_FALSE(logoFrame.isEmpty());
    // Without an overhang the row about clipping would pass without testing anything.
    ASSERT_LT(edgeFrame.width(), edge_->frameRect().width()) << "the edge window should run off the display";

    struct Row {
        const char* name;
        std::function<void()> gesture;
        std::optional<QRect> expected;  // device pixels of the display, none = nothing saved
    };
    const QPoint inLogo = native_.topLeft() + logoFrame.center();
    const std::vector<Row> rows = {
        {"dragging saves exactly that area, pixel size = points × scale",
         [&] {
             // At scale 2 this drag of 300 × 200 points must give 600 × 400 pixels, cut out at
             // 202, 152. The stop on the way makes it a movement in steps instead of one jump.
             moveTo(at({101, 76}));
             press();
             moveTo(at({250, 200}));
             moveTo(at({401, 276}));
             release();
         },
         QRectF(QPointF(101, 76) * dpr, QSizeF(300, 200) * dpr).toRect()},
        {"dragging up and to the left gives the same area",
         [&] {
             // The press is now the bottom right corner, so the overlay has to put the corners in
             // order before it cuts out the area.
             moveTo(at({401, 276}));
             press();
             moveTo(at({101, 76}));
             release();
         },
         QRectF(QPointF(101, 76) * dpr, QSizeF(300, 200) * dpr).toRect()},
        {"a click on another program's window saves its frame",
         [&] {
             // Wherever the previous row left the pointer, at least one of the two moves changes
             // its position, so the overlay gets a movement to find the window by.
             moveTo(inLogo);
             moveTo(inLogo + QPoint(5, 5));
             press();
             release();
         },
         logoFrame},
        {"a click on a window running off the edge saves it clipped to the display",
         [&] {
             moveTo(native_.topLeft() + edgeFrame.center());
             moveTo(native_.topLeft() + edgeFrame.center() + QPoint(3, 3));
             press();
             release();
         },
         edgeFrame},
        {"a click on the desktop saves the whole display",
         [&] {
             moveTo(desktop());
             moveTo(desktop() + QPoint(4, 4));
             press();
             release();
         },
         display},
        {"Return saves the whole display, even over a window",
         [&] {
             // The pointer rests on a window here, which a click would have picked; the key must
             // not take that into account.
             moveTo(inLogo);
             key("Return");
         },
         display},
        {"keypad Enter saves the whole display", [&] { key("KP_Enter"); }, display},
        {"a drag of 100 × 2 points started on a window is a click on the desktop",
         [&] {
             // at() wants points, so the spot in the window is converted back first. The drag is
             // 100 points wide but only 2 high, too thin to count as an area, and it must not fall
             // back to the window it started on either.
             const QPointF start = QPointF(inLogo - native_.topLeft()) / screen_->devicePixelRatio();
             moveTo(at(start));
             press();
             moveTo(at(start + QPointF(50, 1)));
             moveTo(at(start + QPointF(100, 2)));
             release();
         },
         display},
        {"Escape saves nothing", [&] { key("Escape"); }, std::nullopt},
        {"a right click saves nothing",
         [&] {
             // Button 3 is the right button in X.
             moveTo(desktop());
             press(3);
             release(3);
         },
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Taken anew for each row, so that a change on the screen between two gestures does not
        // count as a difference.
        const QImage ref = reference(screen_);
        const std::optional<QImage> saved = capture(row.gesture);
        ASSERT_EQ(saved.has_value(), row.expected.has_value());
        if (!saved) continue;
        EXPECT_EQ(saved->size(), row.expected->size());
        // A wrong size has already been reported by the line above; comparing the pixels as well
        // would only add a second failure for the same cause.
        if (saved->size() == row.expected->size()) {
            EXPECT_EQ(*saved, ref.copy(*row.expected).convertToFormat(QImage::Format_RGB32));
        }
    }
}

// Drives a SelectionOverlayController directly instead of the shared CaptureController, so that
// the Selection it hands over can be examined instead of a saved file.
TEST_F(OverlayGui, SelectionIsInViewPointsWithItsScale) {
    const QImage ref = reference(screen_);
    auto frozen = CaptureController::snapshot({screen_});
    ASSERT_TRUE(frozen);
    // The callback holds references to both variables, so they are declared before the controller
    // and outlive it.
    int calls = 0;
    std::optional<Selection> result;
    SelectionOverlayController controller(*frozen, CapturePurpose::edit, [&](std::optional<Selection> s) {
        ++calls;
        result = std::move(s);
    });
    controller.show();
    // Only one display was frozen, so one overlay is all there is to wait for, even with two
    // monitors.
    ASSERT_TRUE(waitForOverlay(1));
    const double dpr = screen_->devicePixelRatio();
    const QSizeF points = QSizeF(native_.size()) / dpr;
    // 101 × 80 points from (21, 30), top-left origin. (Qt reports the pointer in whole points.)
    moveTo(at({21, 30}));
    press();
    moveTo(at({80, 80}));
    moveTo(at({122, 110}));
    release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 3000));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->screen, screen_);
    EXPECT_DOUBLE_EQ(result->scale, dpr);
    // Bottom-left origin: the bottom edge, 110 points from the top, is that far up from the bottom.
    EXPECT_EQ(result->rect, QRectF(21, points.height() - 110, 101, 80));
    // The rectangle is in points from the bottom, but the image is in device pixels from the top:
    // at scale 2 it is cut out at 42, 60 and measures 202 × 160. On a display 1080 points high the
    // rectangle above starts at 970.
    const QRect px = QRectF(QPointF(21, 30) * dpr, QSizeF(101, 80) * dpr).toRect();
    EXPECT_EQ(result->image.size(), px.size());
    EXPECT_EQ(result->image.convertToFormat(QImage::Format_RGB32), ref.copy(px).convertToFormat(QImage::Format_RGB32));

    EXPECT_EQ(calls, 1);
}

// Escape ends the selection, then a complete drag and a Return follow at once. Either of those
// would report a selection if the controller did not remember that it is finished.
TEST_F(OverlayGui, OnlyTheFirstEndIsReported) {
    auto frozen = CaptureController::snapshot(QGuiApplication::screens());
    ASSERT_TRUE(frozen);
    int calls = 0;
    bool gotSelection = false;
    SelectionOverlayController controller(*frozen, CapturePurpose::edit, [&](std::optional<Selection> s) {
        ++calls;
        gotSelection = s.has_value();
    });
    controller.show();
    ASSERT_TRUE(waitForOverlay());
    // QPointer turns null when a view is destroyed, so a view that went away too early shows up as
    // a failed check instead of a stale pointer.
    QList<QPointer<OverlayView>> views;
    for (OverlayWindow* w : visibleOverlays()) views.append(w->view());
    ASSERT_FALSE(views.isEmpty());
    // Escape, then a mouse up on another display in the same event cycle.
    QTest::keyClick(views.first(), Qt::Key_Escape);
    QPointer<OverlayView> late = views.last();
    // The view has to survive the handling of Escape, since events for it may still follow before
    // control returns to the event loop. With a single monitor it is the same view that got the
    // Escape.
    ASSERT_TRUE(late);
    // QTest delivers these events straight to the widget without going through the X server, so
    // the overlay's closing cannot hold them back. The drag covers 100 × 70 points, plenty for an
    // area.
    QTest::mousePress(late, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(late, Qt::LeftButton, {}, QPoint(150, 120));
    QTest::keyClick(late, Qt::Key_Return);
    QTest::qWait(100);
    EXPECT_EQ(calls, 1);
    // Holds what the last call brought; with exactly one call, false means it was the Escape that
    // got reported.
    EXPECT_FALSE(gotSelection);
    EXPECT_TRUE(visibleOverlays().isEmpty());
}

// xsetroot frees whatever client last named itself in _XSETROOT_ID, and that id may by now
// belong to one of the test's own windows: forget it first.
void setRootColour(const QString& colour) {
    run("xprop", {"-root", "-remove", "_XSETROOT_ID"});
    run("xsetroot", {"-solid", colour});
}

TEST_F(OverlayGui, CopiesTheColourUnderThePointerWithoutCapturing) {
    setRootColour("#1E90FF");
    // The overlay shows a frozen picture, so the new colour has to be on the screen before
    // capture() opens it.
    QTest::qWait(300);
    moveTo(desktop());
    // Text left over from earlier must not be able to satisfy the check below.
    QGuiApplication::clipboard()->clear();
    const std::optional<QImage> saved = capture([&] {
        // The key both copies the colour and ends the selection, which is why capture() returns
        // without any further gesture.
        moveTo(desktop() + QPoint(7, 3));
        key("c");
    });
    EXPECT_FALSE(saved.has_value());
    // Read by another program, as a person pasting it would.
    const Output clip = run("xclip", {"-o", "-selection", "clipboard"});
    EXPECT_EQ(clip.out, "#1E90FF");
    QWidget* toast = Toast::current();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isVisible());
    setRootColour("#30343c");
    QTest::qWait(300);
}

TEST_F(OverlayGui, SecondRequestWhileShownIsIgnored) {
    CaptureController::shared().beginSelection(CapturePurpose::edit);
    ASSERT_TRUE(waitForOverlay());
    CaptureController::shared().beginSelection(CapturePurpose::edit);
    // Another purpose must not replace the running selection either; the first request stays in
    // charge until it ends.
    CaptureController::shared().beginSelection(CapturePurpose::ocr);
    QTest::qWait(300);
    EXPECT_EQ(visibleOverlays().size(), QGuiApplication::screens().size());
    int views = 0;
    // Goes through all top-level widgets, hidden ones too, so a second set of overlays that was
    // created but not shown would also be counted.
    for (QWidget* w : QApplication::topLevelWidgets()) views += qobject_cast<OverlayWindow*>(w) != nullptr;
    EXPECT_EQ(views, QGuiApplication::screens().size());
    key("Escape");
    EXPECT_TRUE(QTest::qWaitFor([] { return !CaptureController::shared().selectionInProgress(); }, 3000));
    EXPECT_TRUE(imageFiles(Folders::screenshots()).isEmpty());
}

TEST_F(OverlayGui, TextCaptureWithoutLanguageDataSaysSoBeforeAnAreaIsChosen) {
    const QByteArray kept = qgetenv("TESSDATA_PREFIX");
    QTemporaryDir empty;
    // An empty directory in place of the language data makes recognition impossible, whatever is
    // installed on the machine.
    qputenv("TESSDATA_PREFIX", empty.path().toLocal8Bit());
    CaptureController::shared().beginSelection(CapturePurpose::ocr);
    QTest::qWait(300);
    // Put back before the checks, so that a failed one cannot leave the empty directory to later
    // tests. qgetenv gives an empty value for an unset variable too, and in that case the variable
    // is removed.
    if (kept.isEmpty()) qunsetenv("TESSDATA_PREFIX");
    else qputenv("TESSDATA_PREFIX", kept);
    EXPECT_TRUE(visibleOverlays().isEmpty()) << "no area to choose for a recognition that cannot run";
    EXPECT_FALSE(CaptureController::shared().selectionInProgress());
    QWidget* toast = Toast::current();
    ASSERT_NE(toast, nullptr);
    const QString shown = toast->accessibleName();
    EXPECT_TRUE(shown.startsWith("Text recognition cannot run")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("eng.traineddata")) << shown.toStdString();
}

TEST_F(OverlayGui, WindowListHasOtherProgramsNormalWindowsFrontMostFirst) {
    // Ours never counts, nor a tiny window, an invisible one, or one kept above the others.
    QWidget ours;
    ours.setGeometry(100, 100, 300, 200);
    ours.show();
    // The window has to be on the screen for its absence from the list to mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ours));
    const QRect n = native_;
    ForeignWindow tiny("orv-logo-tiny", QRect(n.x() + 80, n.y() + 600, 30, 30), "#ff0000");
    ForeignWindow ghost("orv-logo-ghost", QRect(n.x() + 100, n.y() + 650, 200, 150), "#00ff00");
    ForeignWindow above("orv-logo-above", QRect(n.x() + 400, n.y() + 650, 200, 150), "#0000ff");
    ASSERT_TRUE(above.ok()) << above.diagnostics().toStdString();
    above.keepAbove();
    ASSERT_TRUE(tiny.ok()) << tiny.diagnostics().toStdString();
    ASSERT_TRUE(ghost.ok()) << ghost.diagnostics().toStdString();
    // Opacity 0 makes the window fully transparent although it stays mapped, so only this property
    // tells that nobody can see it. The format 32c has xprop write it as a 32-bit number.
    run("xprop", {"-id", QString::number(ghost.id()), "-f", "_NET_WM_WINDOW_OPACITY", "32c", "-set",
                  "_NET_WM_WINDOW_OPACITY", "0"});
    QTest::qWait(200);

    const double dpr = screen_->devicePixelRatio();
    // Gives Qt's global points, unlike savedFrame, which stays in pixels of the one display. At
    // scale 2, a frame at 601, 301 with 400 × 300 pixels becomes 300, 150 with 201 × 151 points,
    // plus the screen's own origin in points.
    auto toPoints = [&](const QRect& native) {
        const QPointF tl = QPointF(native.topLeft() - n.topLeft()) / dpr + QPointF(screen_->geometry().topLeft());
        return QRectF(tl, QSizeF(native.size()) / dpr).toAlignedRect();
    };
    // Raising one window explicitly makes the expected order certain, whatever the tests before
    // have done to the stacking.
    logo_->raise();
    QList<QRect> rects = platform::onScreenWindowRects();
    EXPECT_EQ(rects.size(), 2) << "only the two xlogo windows of the suite";
    // The size check above lets the test go on after a failure, so this one guards the two index
    // accesses.
    ASSERT_GE(rects.size(), 2);
    EXPECT_EQ(rects[0], toPoints(logo_->frameRect()));
    EXPECT_EQ(rects[1], toPoints(edge_->frameRect()));
    EXPECT_FALSE(rects.contains(ours.frameGeometry()));

    // The same two windows must now come in the opposite order, which shows that the list follows
    // the stacking and not the order of creation.
    edge_->raise();
    rects = platform::onScreenWindowRects();
    ASSERT_GE(rects.size(), 2);
    EXPECT_EQ(rects[0], toPoints(edge_->frameRect()));
    EXPECT_EQ(rects[1], toPoints(logo_->frameRect()));
}

// One window takes on each type in turn, so nothing but the type can explain why a click saves its
// frame in one row and the whole display in another.
TEST_F(OverlayGui, ClickPicksDialogsAndUtilityWindowsButNotPopUps) {
    const QRect n = native_;
    ForeignWindow window("orv-logo-typed", QRect(n.x() + 1100, n.y() + 560, 320, 220), "#c04080");
    ASSERT_TRUE(window.ok()) << window.diagnostics().toStdString();
    const QRect frame = savedFrame(window.frameRect());
    const QRect display(QPoint(0, 0), native_.size());
    const struct {
        const char* type;
        QRect saved;  // device pixels of the display
    } rows[] = {
        {"_NET_WM_WINDOW_TYPE_DIALOG", frame},
        {"_NET_WM_WINDOW_TYPE_UTILITY", frame},
        {"_NET_WM_WINDOW_TYPE_TOOLTIP", display},  // not a window to pick: the click takes the display
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        // The format 32a has xprop store the name as an atom, the form in which window types are
        // kept.
        run("xprop", {"-id", QString::number(window.id()), "-f", "_NET_WM_WINDOW_TYPE", "32a", "-set",
                      "_NET_WM_WINDOW_TYPE", row.type});
        window.raise();
        // The window manager handles the new type and the raise in its own time; the reference
        // picture is taken only after that.
        QTest::qWait(200);
        const QImage ref = reference(screen_);
        const QPoint inside = native_.topLeft() + frame.center();
        const std::optional<QImage> saved = capture([&] {
            moveTo(inside);
            moveTo(inside + QPoint(4, 4));
            press();
            release();
        });
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(*saved, ref.copy(row.saved).convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(OverlayGui, ArtefactHoverDragAndLoupe) {
    // Not a check but pictures for a person: the overlay as the X server shows it.
    auto shoot = [&](const QString& name) {
        QTest::qWait(250);
        // Grabs the whole screen with the overlay on it, the very thing reference() leaves out.
        const QPixmap shot = screen_->grabWindow(0);
        EXPECT_FALSE(shot.isNull());
        shot.save(artifactsDir() + QString("/overlay-%1-%2.png").arg(name, scaleTag()));
    };
    // frameRect() is already in X screen pixels, so no display origin is added here, unlike for a
    // centre taken from savedFrame.
    const QPoint inLogo = logo_->frameRect().center();
    CaptureController::shared().beginSelection(CapturePurpose::edit);
    ASSERT_TRUE(waitForOverlay());
    moveTo(inLogo);
    moveTo(inLogo + QPoint(2, 2));
    shoot("hover");
    moveTo(desktop());
    moveTo(desktop() + QPoint(3, -3));
    shoot("loupe");
    // Positions here are pixels, not points: the drag covers 800 × 550 pixels, which is 400 × 275
    // points at scale 2.
    moveTo(native_.topLeft() + QPoint(301, 201));
    press();
    moveTo(native_.topLeft() + QPoint(700, 500));
    moveTo(native_.topLeft() + QPoint(1101, 751));
    shoot("drag");
    // Comes after the last picture, because letting go ends the selection and takes the overlay
    // away.
    release();
    EXPECT_TRUE(QTest::qWaitFor([] { return !CaptureController::shared().selectionInProgress(); }, 3000));
}

TEST_F(OverlayGui, KeysGoToTheMonitorThePointerIsOn) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) GTEST_SKIP() << "needs two monitors (tools/test-session --dual)";
    // Both orders matter: the keyboard has to follow the pointer to the second monitor and back to
    // the first.
    for (QScreen* target : {screens[1], screens[0]}) {
        SCOPED_TRACE(target->name().toStdString());
        const QImage ref = reference(target);
        const QRect tn = nativeGeometry(target);
        const std::optional<QImage> saved = capture([&] {
            moveTo(tn.topLeft() + QPoint(tn.width() / 3, tn.height() / 3));
            moveTo(tn.topLeft() + QPoint(tn.width() / 3 + 5, tn.height() / 3 + 5));
            QWidget* grabber = QWidget::keyboardGrabber();
            // A failed ASSERT leaves only this lambda. Return is then not pressed, capture() waits
            // out its 5 seconds and TearDown closes the overlay.
            ASSERT_NE(grabber, nullptr);
            auto* view = qobject_cast<OverlayView*>(grabber);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->frozen().screen, target);
            key("Return");
        });
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->size(), tn.size());
        EXPECT_EQ(*saved, ref.convertToFormat(QImage::Format_RGB32));
    }
}

// The whole path as a person uses it: the tray program running, its area shortcut pressed (twice),
// a rectangle dragged, the file in the screenshots folder.
TEST_F(OverlayGui, AreaShortcutOfTheTrayProgramCapturesADraggedArea) {
    QProcess tray;
    tray.start(qEnvironmentVariable("ORV_BINARY"), {});
    ASSERT_TRUE(tray.waitForStarted(5000));
    QTest::qWait(1500);
    // Catches a program that started but gave up within the wait, and shows what it wrote to its
    // error output.
    ASSERT_EQ(tray.state(), QProcess::Running) << tray.readAllStandardError().toStdString();

    const Shortcut area = Shortcut::defaultFor(ShortcutAction::area);
    QStringList parts;
    // Translates the modifier bits into the names used in a key combination: 0x1200 holds 0x1000
    // and 0x0200, so with the key "4" the result is "ctrl+shift+4".
    if (area.carbonMods & 0x1000) parts << "ctrl";
    if (area.carbonMods & 0x0800) parts << "alt";
    if (area.carbonMods & 0x0200) parts << "shift";
    if (area.carbonMods & 0x0100) parts << "super";
    parts << area.key;
    const QString combo = parts.join('+');
    // The overlays belong to another process, where visibleOverlays() cannot see them, so they are
    // searched for by window title. xdotool prints one id per line; with no match the output is
    // empty and the count is 0.
    auto shownOverlays = [] {
        return run("xdotool", {"search", "--onlyvisible", "--name", "^Orvindel selection$"})
            .out.split('\n', Qt::SkipEmptyParts)
            .size();
    };

    const QImage ref = reference(screen_);
    const QString folder = Folders::screenshots();
    moveTo(desktop());
    // The program may still be registering its shortcuts: press until the overlay comes.
    bool shown = false;
    // At most five presses with up to 2 seconds each. The loop stops at the first success, since
    // the press after it is a test of its own.
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
        key(combo);
        shown = QTest::qWaitFor([&] { return shownOverlays() == QGuiApplication::screens().size(); }, 2000);
    }
    ASSERT_TRUE(shown) << "no overlay after " << combo.toStdString();
    QTest::qWait(300);
    key(combo);  // while the overlay is up: nothing more
    QTest::qWait(500);
    EXPECT_EQ(shownOverlays(), QGuiApplication::screens().size());

    // A drag of 200 × 150 points; at scale 2 the file must hold 400 × 300 pixels, cut out at 122,
    // 82.
    moveTo(at({61, 41}));
    press();
    moveTo(at({100, 100}));
    moveTo(at({261, 191}));
    release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !imageFiles(folder).isEmpty(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownOverlays() == 0; }, 3000));
    // The file can be listed before it is completely written, and a second one could still follow,
    // so a little time passes before it is counted and read.
    QTest::qWait(300);
    const QStringList files = imageFiles(folder);
    EXPECT_EQ(files.size(), 1);
    const double dpr = screen_->devicePixelRatio();
    const QRect px = QRectF(QPointF(61, 41) * dpr, QSizeF(200, 150) * dpr).toRect();
    const QImage saved = QImage(files.first()).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(saved.size(), px.size());
    EXPECT_EQ(saved, ref.copy(px).convertToFormat(QImage::Format_RGB32));

    // Asks the program to end by its own command and kills it only if it is still running after 5
    // seconds. When an ASSERT above has left the test early, QProcess's destructor kills it
    // instead.
    runOrvindel({"quit"});
    if (!tray.waitForFinished(5000)) {
        tray.kill();
        tray.waitForFinished();
    }
}

}  // namespace
