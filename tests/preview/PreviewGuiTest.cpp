// Preview tiles on the session's real X server, driven through XTest: where they come up, that
// they leave the keyboard focus alone, their timer and hover, their buttons, the drag into another
// program, movie tiles, two monitors, and that our own captures never show them.
#include "PreviewGuiFixture.h"

#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QDrag>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

using namespace previewgui;
using namespace xsession;

TEST_F(PreviewGui, CaptureShowsATileBottomRightAndTheFocusStays) {
    // Another program's window holds the focus, so that a tile taking it would show as a changed
    // window id.
    ForeignWindow other("orv-focus-holder");
    ASSERT_NE(other.id(), 0u);
    const quint32 focused = focusedWindow();
    ASSERT_NE(focused, 0u);

    PreviewPanel* t = deliver({400, 250});
    const QRect avail = screen->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1 on both sides to compare true edges. The
    // tile keeps 20 points from the right and bottom of the area that panels leave free.
    EXPECT_EQ(t->geometry().right() + 1, avail.right() + 1 - 20);
    EXPECT_EQ(t->geometry().bottom() + 1, avail.bottom() + 1 - 20);
    // The capture is fitted to a width of 230 points: 250 * 230 / 400 = 143.75, which becomes 144.
    EXPECT_EQ(t->size(), QSize(230, 144));
    EXPECT_EQ(focusedWindow(), focused);

    // Clicking and hovering it leaves the focus where it was too.
    hover(t);
    click();
    QTest::qWait(300);
    EXPECT_EQ(focusedWindow(), focused);
}

// The one test that waits the real eight seconds.
TEST_F(PreviewGui, TileGoesAfterEightSeconds) {
    QElapsedTimer clock;
    clock.start();
    PreviewPanel* t = deliver({300, 200});
    // The clock started before delivery, so the time spent settling is taken off: the tile must
    // still be there 7.8 seconds after the start, however long it took to come to rest.
    EXPECT_FALSE(gone(t, 7800 - int(clock.elapsed())));
    EXPECT_TRUE(gone(t, 1500));
    EXPECT_NEAR(clock.elapsed(), 8000, 300);
}

TEST_F(PreviewGui, HoverKeepsTheTileAndLeavingStartsAFreshCountdown) {
    QuickPreview::stack().setDismissDelay(1000);
    PreviewPanel* t = deliver({300, 200});
    hover(t);
    // Two and a half times the delay set above, so a countdown that kept running under the pointer
    // would have removed the tile by now.
    QTest::qWait(2500);
    EXPECT_TRUE(QuickPreview::stack().tiles().contains(t));
    QElapsedTimer clock;
    clock.start();
    park();
    EXPECT_FALSE(gone(t, 600));
    EXPECT_TRUE(gone(t, 2000));
    // A full second has to pass from leaving the tile, less 50 ms for timer tolerance. A clearly
    // earlier end would mean that the old countdown had been resumed, not started afresh.
    EXPECT_GE(clock.elapsed(), 950);
}

TEST_F(PreviewGui, SixQuickCapturesLeaveFiveStackedTiles) {
    QList<QPointer<PreviewPanel>> made;
    for (int i = 0; i < 6; ++i) {
        storePref("playSound", false);
        CaptureController::deliver(capture(QSize(200, 120 + 10 * i) * dpr, i), dpr);
        made << QuickPreview::stack().tiles().last();
    }
    for (PreviewPanel* t : QuickPreview::stack().tiles()) settle(t);
    EXPECT_TRUE(made[0].isNull() || !made[0]->isVisible());
    int visible = 0;
    int lastTop = screen->availableGeometry().bottom() + 1;
    for (PreviewPanel* t : QuickPreview::stack().tiles()) {
        visible += t->isVisible();
        EXPECT_LE(t->geometry().bottom() + 1 + 12, lastTop);  // each one above the one before
        lastTop = t->geometry().top();
    }
    EXPECT_EQ(visible, 5);
}

TEST_F(PreviewGui, CopyButtonPutsThePngOnTheClipboard) {
    const QImage shot = capture(QSize(320, 200) * dpr, 3);
    storePref("copyToClipboard", false);  // only the tile's copy may fill the clipboard
    storePref("playSound", false);
    CaptureController::deliver(shot, dpr);
    PreviewPanel* t = QuickPreview::stack().tiles().last();
    settle(t);
    clickButton(t, "Copy");
    const Output png = run("xclip", {"-o", "-selection", "clipboard", "-t", "image/png"});
    ASSERT_EQ(png.exitCode, 0);
    // xclip's bytes as text are useless; read them again as a file.
    const QString file = home.file("clip.png");
    QProcess p;
    p.setStandardOutputFile(file);
    p.start("xclip", {"-o", "-selection", "clipboard", "-t", "image/png"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 5000));
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_RGB32), shot);
    EXPECT_TRUE(QuickPreview::stack().tiles().contains(t));  // copying keeps the tile
    storePref("copyToClipboard", true);
}

TEST_F(PreviewGui, SaveButtonWritesTheFileAndTheTileGoes) {
    const QString folder = home.file("shots");
    QDir().mkpath(folder);
    storePref("screenshotsPath", folder);
    PreviewPanel* t = deliver({320, 200}, 2);
    clickButton(t, "Save to Pictures/Orvindel");
    const QStringList files = QDir(folder).entryList({"*.png"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QImage(folder + "/" + files.first()).size(), QSize(320, 200) * dpr);
    EXPECT_TRUE(gone(t));
}

TEST_F(PreviewGui, DragOntoAnotherProgramDeliversThePngAndTheTileGoes) {
    const QImage shot = capture(QSize(300, 200) * dpr, 5);
    storePref("playSound", false);
    CaptureController::deliver(shot, dpr);
    PreviewPanel* t = QuickPreview::stack().tiles().last();
    settle(t);

    // The drop target: another program's small window left of the tile.
    const QPoint tileDevice = device(t->geometry().center());
    const QRect target(tileDevice.x() - int(700 * dpr), tileDevice.y() - int(150 * dpr), int(200 * dpr),
                       int(150 * dpr));
    QProcess drop;
    drop.start(ORV_DROP_TARGET, {QString::number(target.x()), QString::number(target.y()),
                                 QString::number(target.width()), QString::number(target.height())});
    ASSERT_TRUE(drop.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drop.canReadLine(); }, 5000));
    EXPECT_EQ(drop.readLine().trimmed(), "ready");
    QTest::qWait(800);
    const Output where =
        run("xdotool", {"search", "--onlyvisible", "--name", "^orv-drop-target$", "getwindowgeometry"});
    const QRegularExpressionMatch pos = QRegularExpression("Position: (\\d+),(\\d+)").match(where.out);
    ASSERT_TRUE(pos.hasMatch()) << where.out.toStdString();
    const QPoint aim(pos.captured(1).toInt() + target.width() / 2, pos.captured(2).toInt() + target.height() / 2);

    // One gesture in one xdotool run: this process sits in the drag's own loop meanwhile.
    QStringList gesture{"mousemove",
                        QString::number(tileDevice.x()),
                        QString::number(tileDevice.y()),
                        "sleep",
                        "0.2",
                        "mousedown",
                        "1",
                        "sleep",
                        "0.2"};
    for (int i = 1; i <= 10; ++i) {
        const QPoint p = tileDevice + (aim - tileDevice) * i / 10;
        gesture << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "sleep"
                << "0.08";
    }
    gesture << "sleep"
            << "0.3"
            << "mouseup"
            << "1";
    auto x = startXdotool(gesture);
    const bool dropped = QTest::qWaitFor([&] { return drop.canReadLine(); }, 10000);
    ASSERT_TRUE(dropped) << "nothing was dropped at " << aim.x() << "," << aim.y();
    const QUrl url(QString::fromUtf8(drop.readLine().trimmed()));
    ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
    EXPECT_TRUE(url.fileName().startsWith("Orvindel ")) << url.fileName().toStdString();
    EXPECT_EQ(QImage(url.toLocalFile()).convertToFormat(QImage::Format_RGB32), shot);
    EXPECT_TRUE(gone(t));
    x->waitForFinished(3000);
    drop.kill();
    drop.waitForFinished();
}

// A drop onto a window of our own program is no hand-over: the tile stays.
TEST_F(PreviewGui, DropOntoOurOwnWindowLeavesTheTile) {
    class OwnTarget final : public QWidget {
    public:
        OwnTarget() {
            setAcceptDrops(true);
            // Without a frame the window's geometry is exactly the area that takes the drop, and
            // it leaves the focus alone as the tiles do.
            setWindowFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        }
        int drops = 0;

    protected:
        void dragEnterEvent(QDragEnterEvent* e) override { e->acceptProposedAction(); }
        void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
        void dropEvent(QDropEvent* e) override {
            ++drops;
            e->acceptProposedAction();
        }
    };
    PreviewPanel* t = deliver({300, 200}, 6);
    QPointer<PreviewPanel> tile = t;
    OwnTarget own;
    own.setGeometry(QRect(t->geometry().center().x() - 500, t->geometry().center().y() - 100, 200, 150));
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    QTest::qWait(300);
    const QPoint from = device(t->geometry().center()), to = device(own.geometry().center());
    QStringList gesture{
        "mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2", "mousedown", "1", "sleep",
        "0.2"};
    for (int i = 1; i <= 10; ++i) {
        const QPoint p = from + (to - from) * i / 10;
        gesture << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "sleep"
                << "0.08";
    }
    gesture << "sleep"
            << "0.3"
            << "mouseup"
            << "1";
    auto x = startXdotool(gesture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return x->state() == QProcess::NotRunning; }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(own.drops, 1);  // the drag did reach it
    // Must come before the tile is used below: had the drop removed it, t would dangle.
    ASSERT_FALSE(tile.isNull());
    EXPECT_TRUE(QuickPreview::stack().tiles().contains(t));
    // A tile that has begun to leave could still exist, so being present is not enough.
    EXPECT_FALSE(t->closing());
}

// The tile is never the active window, and its buttons must still say what they do.
TEST_F(PreviewGui, HoveredButtonsShowTheirTooltips) {
    PreviewPanel* t = deliver({320, 200}, 7);
    ASSERT_FALSE(t->isActiveWindow());
    hover(t);
    for (const QString& tip : {QString("Copy"), QString("Save to Pictures/Orvindel"), QString("Dismiss")}) {
        SCOPED_TRACE(tip.toStdString());
        QToolButton* b = button(t, tip);
        ASSERT_NE(b, nullptr);
        const QPointF at = b->mapToGlobal(QPointF(b->rect().center()));
        moveTo(at);
        moveTo(at + QPointF(1, 0));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == tip; }, 4000))
            << "shown: " << (QToolTip::isVisible() ? QToolTip::text().toStdString() : "none");
    }
    QToolTip::hideText();
}

// What follows the pointer during a drag is the capture, not the shade and buttons of the hover.
TEST_F(PreviewGui, DragPictureIsThePlainThumbnail) {
    PreviewPanel* t = deliver({300, 200}, 8);
    hover(t);
    QImage dragged;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        for (QDrag* d : qApp->findChildren<QDrag*>(QString(), Qt::FindDirectChildrenOnly))
            if (dragged.isNull() && !d->pixmap().isNull()) dragged = d->pixmap().toImage();
    });
    probe.start(20);
    // Far enough to start the drag, and let go over the tile itself: nothing takes the drop.
    const QPoint from = device(t->geometry().center() + QPointF(0, 40));
    QStringList gesture{"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2",
                        "mousedown", "1", "sleep", "0.2"};
    for (int i = 1; i <= 6; ++i)
        gesture << "mousemove" << QString::number(from.x() - int(10 * i * dpr)) << QString::number(from.y())
                << "sleep" << "0.08";
    gesture << "sleep" << "0.5" << "mouseup" << "1";
    auto xdotool = startXdotool(gesture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return xdotool->state() == QProcess::NotRunning; }, 10000));
    QTest::qWait(200);
    probe.stop();
    ASSERT_FALSE(dragged.isNull()) << "no drag started";
    const QImage thumb = t->view()->thumbnail().scaled(dragged.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Inside the rounded border, every pixel is the thumbnail's (the hover layer would darken it
    // by a third and put its buttons in the middle).
    const QImage a = dragged.convertToFormat(QImage::Format_ARGB32), b = thumb.convertToFormat(QImage::Format_ARGB32);
    const int inset = int(16 * dpr);
    int worst = 0;
    for (int row = inset; row < a.height() - inset; ++row)
        for (int col = inset; col < a.width() - inset; ++col) {
            const QRgb p = a.pixel(col, row), q = b.pixel(col, row);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), 255 - qAlpha(p)});
        }
    EXPECT_LE(worst, 6);
    EXPECT_TRUE(QuickPreview::stack().tiles().contains(t));
}


TEST_F(PreviewGui, RecordingTileShowsThePosterFrameAndThePlayBadge) {
    const QString movie = makeMovie(home.path());
    ASSERT_FALSE(movie.isEmpty());
    QuickPreview::stack().show(movie);
    PreviewPanel* t = QuickPreview::stack().tiles().last();
    settle(t);
    EXPECT_EQ(t->size(), QSize(230, 130));
    // The poster frame is loaded apart from the tile, which can be in its slot while the thumbnail
    // is still null.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t->view()->thumbnail().isNull(); }, 5000));
    const QImage face = t->view()->grab().toImage();
    const QPoint centre(face.width() / 2, face.height() / 2);
    // The badge's white triangle in the middle, the movie's blue beside it.
    const QColor mid = face.pixelColor(centre + QPoint(int(2 * dpr), 0));
    EXPECT_GT(mid.lightness(), 220) << mid.name().toStdString();
    const QColor side = face.pixelColor(int(40 * dpr), face.height() / 2);
    // Limits and not exact values, because video encoding shifts colours: the source has red 48
    // and blue 208.
    EXPECT_GT(side.blue(), 150);
    EXPECT_LT(side.red(), 90);
    EXPECT_EQ(button(t, "Pin on screen"), nullptr);
}

TEST_F(PreviewGui, TilesNeverAppearInOurCaptures) {
    const QRect avail = screen->availableGeometry();
    // Starts 260 points from the right edge and is 240 wide, so it ends at the 20 point margin,
    // and likewise at the bottom. The first tile, 230 points wide, lies wholly inside.
    const QRect corner(avail.right() + 1 - 260, avail.bottom() + 1 - 180, 240, 160);
    const QRect native(corner.topLeft() * dpr, corner.size() * dpr);
    const auto before = platform::screenGrabber().grab(native);
    ASSERT_TRUE(before);
    deliver({320, 200}, 4);
    deliver({320, 200}, 1);
    const auto during = platform::screenGrabber().grab(native);
    ASSERT_TRUE(during);
    // Equal pixels prove the tiles absent only if nothing else in this corner changes between the
    // two grabs. The scrot picture below shows that they really were on screen at the time.
    EXPECT_EQ(before->convertToFormat(QImage::Format_RGB32), during->convertToFormat(QImage::Format_RGB32));
    // Another program does see them.
    const QString seen = home.file("seen.png");
    ASSERT_EQ(run("scrot", {"-o", seen}).exitCode, 0);
    EXPECT_NE(QImage(seen).copy(native).convertToFormat(QImage::Format_RGB32),
              before->convertToFormat(QImage::Format_RGB32));
}

TEST_F(PreviewGui, TwoMonitorsStackOnTheScreenUnderThePointer) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) GTEST_SKIP() << "needs tools/test-session --dual";
    struct Step {
        int screen;
    };
    const Step steps[] = {{1}, {0}, {1}};
    QList<PreviewPanel*> made;
    for (const Step& s : steps) {
        // The pointer has to be on the wanted monitor before delivery, since the tile's screen is
        // chosen from it.
        park(screens[s.screen]);
        made << deliver({300, 180}, s.screen);
    }
    for (int i = 0; i < 3; ++i) {
        QScreen* on = screens[steps[i].screen];
        SCOPED_TRACE(i);
        EXPECT_TRUE(on->geometry().contains(made[i]->geometry()));
        EXPECT_EQ(made[i]->geometry().right() + 1, on->availableGeometry().right() + 1 - 20);
    }
    // The first tile of each screen sits at its bottom; the third stacks on the first.
    EXPECT_EQ(made[1]->geometry().bottom() + 1, screens[0]->availableGeometry().bottom() + 1 - 20);
    // The third tile skips the second, which is on the other monitor: each screen has its own
    // stack, with 12 points between tiles.
    EXPECT_EQ(made[2]->geometry().bottom() + 1 + 12, made[0]->geometry().top());
}

// A monitor unplugged while tiles are on it (RandR's monitor removed): its tiles move to the one
// that stays, stacked above that one's own, and none is lost.
TEST_F(PreviewGui, TilesOfAnUnpluggedMonitorMoveToTheOneThatStays) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) GTEST_SKIP() << "needs tools/test-session --dual";
    QScreen* left = screens[0];
    park(left);
    PreviewPanel* own = deliver({300, 180}, 0);
    park(screens[1]);
    QList<QPointer<PreviewPanel>> moved{deliver({300, 180}, 1), deliver({300, 200}, 2)};
    ASSERT_EQ(moved[0]->screen0(), screens[1]);
    const QString name = screens[1]->name();
    ASSERT_EQ(run("xrandr", {"--delmonitor", name}).exitCode, 0);
    // Put back as tools/test-session made it, for the cases after this one.
    const int w = int(left->geometry().width() * dpr), h = int(left->geometry().height() * dpr);
    const auto restore = qScopeGuard([&] {
        run("xrandr", {"--setmonitor", name, QString("%1/%2x%3/%4+%1+0").arg(w).arg(w * 254 / 960).arg(h).arg(h * 254 / 960), "none"});
    });
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::screens().size() == 1; }, 5000)) << "Qt kept the monitor";
    ASSERT_EQ(QuickPreview::stack().tiles().size(), 3);
    for (const QPointer<PreviewPanel>& t : moved) {
        ASSERT_TRUE(t);
        EXPECT_EQ(t->screen0(), left);
    }
    // Once they have slid there: the left screen's tile first, the moved ones above it, in order.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return moved[1]->geometry() == QuickPreview::stack().slotOf(moved[1]) &&
                   moved[0]->geometry() == QuickPreview::stack().slotOf(moved[0]);
        },
        5000));
    for (const QPointer<PreviewPanel>& t : moved) EXPECT_TRUE(left->availableGeometry().contains(t->geometry()));
    EXPECT_EQ(moved[0]->geometry().bottom() + 1 + 12, own->geometry().top());
    EXPECT_EQ(moved[1]->geometry().bottom() + 1 + 12, moved[0]->geometry().top());
}

TEST_F(PreviewGui, ArtefactThreeTilesOneHoveredOneVideo) {
    const QString movie = makeMovie(home.path());
    deliver({400, 250}, 1);
    QuickPreview::stack().show(movie);
    PreviewPanel* video = QuickPreview::stack().tiles().last();
    settle(video);
    (void)QTest::qWaitFor([&] { return !video->view()->thumbnail().isNull(); }, 5000);
    QuickPreview::stack().setCallbacks({[](const QImage&, double) {}, [](const QImage&, double, std::optional<QRectF>) {}});
    // Buttons are chosen when a tile is made: the third has every action, and is hovered.
    PreviewPanel* hovered = deliver({320, 180}, 2);
    hover(hovered);
    QTest::qWait(300);
    EXPECT_EQ(run("scrot", {"-o", artifactsDir() + QString("/preview-tiles-%1x.png").arg(dpr)}).exitCode, 0);
    QuickPreview::stack().setCallbacks({});
}
