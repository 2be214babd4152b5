// The program's helper windows (toasts, preview tiles, the recording frame, the scrolling border and
// panel) beside another program's window, on sway as shipped (tools/test-session --wayland
// --tiling) and with every window floating: what sway's own tree says about where they are, who has
// the focus, and what the movie and the stitched frames hold.
#include "wayland/HelperWindowsSupport.h"

#include "preview/PreviewPanel.h"
#include "preview/QuickPreview.h"
#include "preview/TileRules.h"
#include "recording/Recorder.h"
#include "recording/RecordingBorder.h"
#include "scrollsession/ScrollCaptureSession.h"
#include "shell/HelperWindow.h"
#include "shell/Toast.h"
#include "support/StoredPrefs.h"

#include <QPushButton>

#include <memory>

TEST(WaylandUserWindow, ShowsUntilItsInputCloses) {
    const QString look = qEnvironmentVariable("ORV_USER_WINDOW");
    if (look.isEmpty()) GTEST_SKIP() << "the user's window of the helper-window tests";
    std::unique_ptr<QWidget> window;
    if (look == "pattern") window = std::make_unique<PositionWindow>();
    else window = std::make_unique<SolidWindow>(QColor(look));
    window->setWindowTitle("orv-user-window");
    window->resize(1000, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QFile in;
    ASSERT_TRUE(in.open(stdin, QIODevice::ReadOnly));
    QThread* reader = QThread::create([&in] { in.readAll(); });
    reader->start();
    (void)QTest::qWaitFor([&] { return reader->isFinished(); }, 600000);
    reader->wait();
    delete reader;
}

TEST(WaylandHelperWindows, TilesStackInTheCornerAndToastsFloatLeavingTheUsersWindowAlone) {
    ORV_NEEDS_SWAY("its window tree tells where each window stands");
    TempHome home;
    UserWindow user("#3c6e9c");
    ASSERT_TRUE(user.ok()) << "the user's window did not come up";
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect output = screen->geometry();

    // The hint about binding the commands: one line wider than any screen.
    Toast::show(QString("Bind the commands in your desktop's keyboard settings instead: ").repeated(4));
    // The toast floats near the top, wrapped within the screen, centred.
    ASSERT_TRUE(QTest::qWaitFor([] { return helpers("passive").size() == 1; }, 3000)) << "no toast";
    const Con toast = helpers("passive").first();
    EXPECT_TRUE(toast.floating);
    EXPECT_FALSE(toast.focused);
    EXPECT_TRUE(output.contains(toast.rect)) << toast.rect.width();
    EXPECT_LE(std::abs(toast.rect.center().x() - output.center().x()), 2);
    EXPECT_LT(toast.rect.top(), output.top() + 60);
    QuickPreview& stack = QuickPreview::stack();
    stack.setDismissDelay(120000);
    for (const QColor c : {QColor(Qt::darkGreen), QColor(Qt::darkMagenta), QColor(Qt::darkCyan)})
        stack.show(pictureOf({800, 500}, c), 1.0);
    ASSERT_EQ(stack.tiles().size(), 3);

    // Each tile floats at its slot of the stack: at the bottom-right corner, the later above the
    // earlier, none on another.
    QList<QRect> places;
    for (const PreviewPanel* t : stack.tiles()) places << stack.slotOf(t);
    for (const QRect& slot : places) {
        SCOPED_TRACE(QString("%1x%2+%3+%4").arg(slot.width()).arg(slot.height()).arg(slot.x()).arg(slot.y()).toStdString());
        EXPECT_TRUE(QTest::qWaitFor([&] { return helperAt("clickable", slot).has_value(); }, 8000))
            << "no tile floats there";
        const std::optional<Con> tile = helperAt("clickable", slot);
        ASSERT_TRUE(tile);
        EXPECT_TRUE(tile->floating);
        EXPECT_FALSE(tile->focused);
        EXPECT_EQ(slot.right(), output.right() - TileRules::kMargin);
    }
    EXPECT_EQ(places[0].bottom(), screen->availableGeometry().bottom() - TileRules::kMargin);
    for (qsizetype i = 1; i < places.size(); ++i) {
        EXPECT_FALSE(places[i].intersects(places[i - 1]));
        EXPECT_LT(places[i].bottom(), places[i - 1].top());
    }
    expectUndisturbed(user);

    // A click on a tile (which has nothing to open here) leaves the focus with the user's window.
    Pointer pointer(output.size());
    ASSERT_TRUE(pointer.ok());
    pointer.moveTo(places[1].center());
    pointer.send("down");
    pointer.send("up");
    pointer.moveTo(output.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return user.now() && user.now()->focused; }, 5000)) << "the tile kept the focus";
    expectUndisturbed(user);
    EXPECT_EQ(stack.tiles().size(), 3);

    // A tile that goes lets the others slide down into its place.
    stack.tiles().first()->dismiss(false);
    ASSERT_EQ(stack.tiles().size(), 2);
    const QRect lowest = stack.slotOf(stack.tiles().first());
    EXPECT_EQ(lowest, places[0]);  // the tiles are of one size
    EXPECT_TRUE(QTest::qWaitFor([&] { return helperAt("clickable", lowest).has_value(); }, 5000))
        << "the tiles did not slide down";
    while (!stack.tiles().isEmpty()) stack.tiles().first()->dismiss(false);
    if (QWidget* t = Toast::current()) t->close();
}

TEST(WaylandHelperWindows, TheRecordingFrameStandsAroundTheAreaAndIsInNoFrameOfTheMovie) {
    ORV_NEEDS_SWAY("its window tree tells where each window stands");
    TempHome home;
    storePref("playSound", false);
    UserWindow user("#3c6e9c");
    ASSERT_TRUE(user.ok()) << "the user's window did not come up";
    QScreen* screen = QGuiApplication::primaryScreen();
    const Con page = user.atStart();
    const QRect area(page.rect.topLeft() + QPoint(120, 100), QSize(400, 240));

    Recorder recorder;
    QString finished, error, notice;
    recorder.onFinished = [&](const QString& file) { finished = file; };
    recorder.onError = [&](const QString& e) { error = e; };
    recorder.onNotice = [&](const QString& n) { notice = n; };
    recorder.start(screen, fromBottomLeft(area, screen), false, false);
    ASSERT_TRUE(recorder.isRecording()) << error.toStdString();
    ASSERT_TRUE(recorder.border());
    const QRect frame = area.adjusted(-recording::RecordingBorder::kMargin, -recording::RecordingBorder::kMargin,
                                      recording::RecordingBorder::kMargin, recording::RecordingBorder::kMargin);
    EXPECT_TRUE(QTest::qWaitFor([&] { return helperAt("passive", frame).has_value(); }, 5000))
        << "the frame does not stand around the area";
    EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
    expectUndisturbed(user);
    // The frame is on screen, in its red, as the person sees it.
    const double dpr = screen->devicePixelRatio();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return reddish(grimShot(home).copy(QRect(frame.topLeft() * dpr, frame.size() * dpr))) > 100; }, 5000))
        << "no red frame on screen";
    QTest::qWait(2000);
    recorder.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty() || !error.isEmpty(); }, 30000));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    const QList<QImage> frames = movieFrames(finished, home);
    ASSERT_GE(frames.size(), 4);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reddish(frames[i]), 0);
        // What was recorded is the user's window (its blue), not an empty picture.
        const QRgb middle = frames[i].pixel(frames[i].width() / 2, frames[i].height() / 2);
        EXPECT_LT(std::abs(qBlue(middle) - 0x9c) + std::abs(qRed(middle) - 0x3c), 30);
    }
}

// Not in an anonymous namespace: the tests derive from it, and a unity build would warn.
class WaylandScrollPanel : public ::testing::Test {
protected:
    void SetUp() override {
        ORV_NEEDS_SWAY("its window tree and virtual pointer");
        storePref("afterCapture", 2);
        storePref("autoSave", true);
        storePref("copyToClipboard", false);
        storePref("playSound", false);
        page = std::make_unique<UserWindow>("pattern");
        ASSERT_TRUE(page->ok()) << "the page did not come up";
        screen = QGuiApplication::primaryScreen();
        area = QRect(page->atStart().rect.topLeft() + QPoint(150, 120), QSize(500, 300));
        ScrollCaptureSession::start(screen, fromBottomLeft(area, screen));
        session = ScrollCaptureSession::current();
        ASSERT_TRUE(session);
    }
    void TearDown() override {
        if (ScrollCaptureSession* s = ScrollCaptureSession::current()) s->finish(false);
    }
    QStringList saved() const { return QDir(home.file("Pictures/Orvindel")).entryList(QDir::Files); }
    QRect panelRect() const { return QRect(session->panel()->pos(), session->panel()->size()); }

    TempHome home;
    std::unique_ptr<UserWindow> page;
    QScreen* screen = nullptr;
    QRect area;
    QPointer<ScrollCaptureSession> session;
};

TEST_F(WaylandScrollPanel, BorderAndPanelStandAroundAndBelowTheAreaAndStayUpThroughTheGrabs) {
    const QRect border = area.adjusted(-3, -3, 3, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return helperAt("passive", border).has_value(); }, 5000))
        << "the border does not stand around the area";
    const QRect panel = panelRect();
    EXPECT_EQ(panel.top(), area.bottom() + 1 + 12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return helperAt(session->globalKeys() ? "clickable" : "keyboard", panel).has_value(); }, 5000))
        << "the panel does not stand below the area";
    // A still page, grabbed for two seconds: the frames are the same (nothing of ours crosses the
    // area), and the border and panel stay up all along instead of going for every grab.
    int hidden = 0;
    QStringList statuses;
    for (QWidget* w : {session->border(), session->panel()})
        QObject::connect(w->windowHandle(), &QWindow::visibleChanged, session, [&hidden](bool v) { hidden += !v; });
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000) {
        if (!statuses.contains(session->statusText())) statuses << session->statusText();
        QTest::qWait(20);
    }
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(statuses.size(), 1) << statuses.join(" | ").toStdString();
    EXPECT_FALSE(statuses.join(' ').contains("too fast")) << statuses.join(" | ").toStdString();
    const std::optional<Con> now = page->now();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->rect, page->atStart().rect);
}

TEST_F(WaylandScrollPanel, DoneIsClickedWithThePointerAndDelivers) {
    QPushButton* done = nullptr;
    for (QPushButton* b : session->panel()->findChildren<QPushButton*>())
        if (b->text() == "Done") done = b;
    ASSERT_TRUE(done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !helpers("").isEmpty() && session->panel()->isVisible(); }, 5000));
    QTest::qWait(500);  // a few frames stitched
    Pointer pointer(screen->geometry().size());
    ASSERT_TRUE(pointer.ok());
    const QPoint at = panelRect().topLeft() + done->geometry().center();
    pointer.moveTo(at + QPoint(1, 0));
    pointer.moveTo(at);
    pointer.send("down");
    pointer.send("up");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScrollCaptureSession::current() == nullptr; }, 5000)) << "Done did nothing";
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved().size() == 1; }, 8000)) << "nothing delivered";
}

TEST_F(WaylandScrollPanel, EscapeCancelsAndReturnFinishesThroughThePanel) {
    if (session->globalKeys()) GTEST_SKIP() << "Escape and Return are global keys in this session";
    // The panel has the keyboard focus (sway says so), so the keys reach it.
    ASSERT_TRUE(QTest::qWaitFor([] {
        const QList<Con> panels = helpers("keyboard");
        return panels.size() == 1 && panels[0].focused;
    }, 5000)) << "the panel has not the focus";
    run("wtype", {"-s", "300", "-k", "Escape"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScrollCaptureSession::current() == nullptr; }, 5000)) << "Escape did nothing";
    QTest::qWait(300);
    EXPECT_TRUE(saved().isEmpty()) << "a cancelled session saved";
    // Once it is gone, the focus is back with the page.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->now() && page->now()->focused; }, 5000));

    ScrollCaptureSession::start(screen, fromBottomLeft(area, screen));
    ASSERT_TRUE(ScrollCaptureSession::current());
    ASSERT_TRUE(QTest::qWaitFor([] {
        const QList<Con> panels = helpers("keyboard");
        return panels.size() == 1 && panels[0].focused;
    }, 5000));
    QTest::qWait(300);
    run("wtype", {"-s", "300", "-k", "Return"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScrollCaptureSession::current() == nullptr; }, 5000)) << "Return did nothing";
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved().size() == 1; }, 8000)) << "nothing delivered";
}

