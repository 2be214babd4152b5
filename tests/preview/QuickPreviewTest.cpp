// The tile stack on the offscreen platform: its limit, its one dismissal per tile, the timer and
// hover, the swipe through real wheel events, the buttons, and the files it writes.
#include "annotations/Backdrop.h"
#include "preview/HeldImage.h"
#include "preview/PreviewPanel.h"
#include "preview/PreviewView.h"
#include "preview/QuickPreview.h"
#include "shell/Toast.h"
#include "store/BackdropPrefs.h"
#include "store/Prefs.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"
#include "support/StoredPrefs.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QThread>
#include <QTest>
#include <QToolButton>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

QImage capture(QSize size, QRgb colour) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    img.setPixel(0, 0, qRgb(1, 2, 3));  // a corner that tells a crop from the whole
    return img;
}

}  // namespace

class QuickPreviewTest : public ::testing::Test {
protected:
    // Drag-out files go to the runtime folder: a private one per test, like the home.
    void SetUp() override {
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        QDir().mkpath(home.file("runtime"));
        QFile::setPermissions(home.file("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", home.file("runtime").toLocal8Bit());
    }
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
        QuickPreview& s = QuickPreview::stack();
        while (!s.tiles().isEmpty()) s.tiles().first()->dismiss(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        s.setDismissDelay(8000);
        s.setCallbacks({});
    }
    PreviewPanel* showOne(QRgb colour = qRgb(200, 40, 40)) {
        QuickPreview::stack().show(capture({400, 300}, colour), 1.0);
        return QuickPreview::stack().tiles().last();
    }
    void wheel(PreviewView* v, QPoint pixel, QPoint angle, Qt::ScrollPhase phase) {
        QWheelEvent e(QPointF(20, 20), v->mapToGlobal(QPointF(20, 20)), pixel, angle, Qt::NoButton, Qt::NoModifier,
                      phase, false);
        QApplication::sendEvent(v, &e);
    }
    TempHome home;
    QByteArray savedRuntime_;
};

namespace {

// The left button pressed at `from` and the mouse moved to `to` with it held, as a drag begins.
void pressAndPull(PreviewView* v, QPoint from, QPoint to) {
    QTest::mousePress(v, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), v->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(v, &move);
}

QStringList tips(PreviewView* v) {
    QStringList out;
    for (QToolButton* b : v->buttons()) out << b->toolTip();
    return out;
}

}  // namespace

TEST_F(QuickPreviewTest, SixCapturesLeaveFiveTheOldestGoesAtOnce) {
    QList<QPointer<PreviewPanel>> made;
    for (int i = 0; i < 6; ++i) made << showOne(qRgb(40 * i, 100, 100));
    const QList<PreviewPanel*>& tiles = QuickPreview::stack().tiles();
    ASSERT_EQ(tiles.size(), 5);
    EXPECT_FALSE(tiles.contains(made[0].data()));
    // The first went without animation: hidden at once, before any event loop ran.
    ASSERT_FALSE(made[0].isNull());
    EXPECT_FALSE(made[0]->isVisible());
    for (int i = 1; i < 6; ++i) EXPECT_EQ(tiles[i - 1], made[i].data());
}

TEST_F(QuickPreviewTest, ASecondDismissalDoesNothing) {
    PreviewPanel* a = showOne();
    PreviewPanel* b = showOne();
    PreviewPanel* c = showOne();
    b->dismiss(true);
    b->dismiss(false);
    b->dismiss(true);
    EXPECT_EQ(QuickPreview::stack().tiles(), (QList<PreviewPanel*>{a, c}));
    EXPECT_TRUE(b->closing());
    // The upper tile takes the middle one's place.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c->pos() == QuickPreview::stack().slotOf(c).topLeft(); }, 2000));
    EXPECT_EQ(c->geometry().bottom() + 12 + 1, a->geometry().top());
}

TEST_F(QuickPreviewTest, TimerDismissesHoverPausesLeaveRestarts) {
    QuickPreview::stack().setDismissDelay(150);
    QPointer<PreviewPanel> t = showOne();
    EXPECT_TRUE(t->timerRunning());
    t->setHovering(true);
    EXPECT_FALSE(t->timerRunning());
    QTest::qWait(400);
    EXPECT_TRUE(QuickPreview::stack().tiles().contains(t.data()));
    t->setHovering(false);
    EXPECT_TRUE(t->timerRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QuickPreview::stack().tiles().contains(t.data()); }, 2000));
}

TEST_F(QuickPreviewTest, SwipeOfOneGestureAndTheMouseWheel) {
    PreviewPanel* t = showOne();
    PreviewView* v = t->view();
    wheel(v, {-40, 0}, {-320, 0}, Qt::ScrollBegin);
    wheel(v, {30, 0}, {240, 0}, Qt::ScrollUpdate);
    EXPECT_DOUBLE_EQ(v->swipe(), -10);
    EXPECT_FALSE(t->closing());
    // A mouse wheel has no precise deltas: nothing happens however far it turns.
    for (int i = 0; i < 10; ++i) wheel(v, {}, {-120, 0}, Qt::NoScrollPhase);
    EXPECT_FALSE(t->closing());
    // A new gesture starts from zero; 61 points dismisses.
    wheel(v, {-30, 0}, {-240, 0}, Qt::ScrollBegin);
    EXPECT_DOUBLE_EQ(v->swipe(), -30);
    wheel(v, {-31, 0}, {-248, 0}, Qt::ScrollUpdate);
    EXPECT_TRUE(t->closing());
}

TEST_F(QuickPreviewTest, ButtonsAndTooltips) {
    const QString close = "Dismiss";
    PreviewPanel* bare = showOne();
    EXPECT_EQ(tips(bare->view()), (QStringList{"Copy", "Save to Pictures/Orvindel", close}));

    QuickPreview::stack().setCallbacks({[](const QImage&, double) {}, [](const QImage&, double, std::optional<QRectF>) {}});
    PreviewPanel* full = showOne();
    EXPECT_EQ(tips(full->view()),
              (QStringList{"Edit / annotate", "Copy", "Save to Pictures/Orvindel", "Pin on screen", close}));

    QuickPreview::stack().show(home.file("missing.mov"));
    PreviewPanel* video = QuickPreview::stack().tiles().last();
    EXPECT_TRUE(video->isVideo());
    EXPECT_EQ(video->size(), QSize(230, 130));
    EXPECT_EQ(tips(video->view()), (QStringList{"Play", "Copy file", "Show in File Manager", close}));
    // A movie without a readable frame keeps a working tile without a picture.
    QTest::qWait(300);
    EXPECT_TRUE(video->view()->thumbnail().isNull());
    EXPECT_EQ(video->dragFile(), home.file("missing.mov"));
}

// The buttons only signal: each must reach its own command on its own tile, and a command that
// finishes with the tile must take it out of the stack.
TEST_F(QuickPreviewTest, EachButtonRunsItsCommandAndFinishingOnesLeaveTheStack) {
    const QString folder = home.file("shots");
    QDir().mkpath(folder);
    storePref("screenshotsPath", folder);
    QStringList handedOn;
    QuickPreview::stack().setCallbacks({[&](const QImage&, double) { handedOn << "edit"; },
                                        [&](const QImage&, double, std::optional<QRectF>) { handedOn << "pin"; }});
    const struct {
        const char* button;
        QStringList handedOn;
        int saved;  // files in the screenshots folder afterwards
        bool tileGoes;
    } cases[] = {
        {"Edit / annotate", {"edit"}, 0, true},
        {"Copy", {}, 0, false},
        {"Save to Pictures/Orvindel", {}, 1, true},
        {"Pin on screen", {"pin"}, 1, true},
        {"Dismiss", {}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        handedOn.clear();
        QGuiApplication::clipboard()->clear();
        PreviewPanel* t = showOne();
        QToolButton* pressed = nullptr;
        for (QToolButton* b : t->view()->buttons())
            if (b->toolTip() == c.button) pressed = b;
        ASSERT_NE(pressed, nullptr);
        pressed->click();
        EXPECT_EQ(handedOn, c.handedOn);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), c.saved);
        const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
        EXPECT_EQ(clip && clip->hasFormat("image/png"), std::string(c.button) == "Copy");
        EXPECT_EQ(t->closing(), c.tileGoes);
        EXPECT_EQ(QuickPreview::stack().tiles().contains(t), !c.tileGoes);
    }
}

TEST_F(QuickPreviewTest, ClickEditsTheCaptureWithoutBackgroundAndPinGetsTheFinalImage) {
    storePref("bd.auto", true);
    const QImage shot = capture({120, 80}, qRgb(10, 200, 30));
    QImage edited, pinned;
    TileCallbacks callbacks;
    callbacks.onEdit = [&](const QImage& i, double) { edited = i; };
    callbacks.onPin = [&](const QImage& i, double, std::optional<QRectF> where) {
        pinned = i;
        EXPECT_FALSE(where.has_value());
    };
    QuickPreview::stack().setCallbacks(callbacks);
    QuickPreview::stack().show(shot, 2.0);
    PreviewPanel* t = QuickPreview::stack().tiles().last();
    // The full images are packed away once the tile is up, and must come back exactly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t->imagesPacked(); }, 3000));
    QTest::mouseClick(t->view(), Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(edited, shot);
    EXPECT_TRUE(t->closing());

    QuickPreview::stack().show(shot, 2.0);
    PreviewPanel* u = QuickPreview::stack().tiles().last();
    ASSERT_TRUE(QTest::qWaitFor([&] { return u->imagesPacked(); }, 3000));
    u->pin();
    EXPECT_GT(pinned.width(), shot.width());  // framed by the automatic background
    EXPECT_EQ(pinned, BackdropPrefs::automatic().to<Backdrop>().apply(shot, 2.0));
    EXPECT_TRUE(u->closing());
    storePref("bd.auto", false);
}

TEST_F(QuickPreviewTest, AWobbleOfThreePointsIsStillAClick) {
    int edits = 0;
    QuickPreview::stack().setCallbacks({[&](const QImage&, double) { ++edits; }, {}});
    PreviewPanel* t = showOne();
    PreviewView* v = t->view();
    pressAndPull(v, QPoint(60, 40), QPoint(63, 40));
    EXPECT_FALSE(v->dragging());
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(63, 40));
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(t->closing());
    // Without an editor to open, a click leaves the tile where it is.
    QuickPreview::stack().setCallbacks({});
    PreviewPanel* u = showOne();
    QTest::mouseClick(u->view(), Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_FALSE(u->closing());
}

TEST_F(QuickPreviewTest, DragFileIsWrittenOnceAndUnwritableFolderGivesNone) {
    const QImage shot = capture({64, 48}, qRgb(90, 60, 220));
    QuickPreview::stack().show(shot, 2.0);
    PreviewPanel* t = QuickPreview::stack().tiles().last();
    const std::optional<QString> first = t->dragFile();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(QFileInfo(*first).fileName().startsWith("Orvindel "));
    EXPECT_TRUE(first->endsWith(".png"));
    EXPECT_EQ(QImage(*first).convertToFormat(QImage::Format_RGB32), shot);
    const QDateTime written = QFileInfo(*first).lastModified();
    QTest::qWait(20);
    EXPECT_EQ(t->dragFile(), first);
    EXPECT_EQ(QFileInfo(*first).lastModified(), written);

    // Another tile in the same second never takes over the first one's file.
    QuickPreview::stack().show(capture({64, 48}, qRgb(1, 1, 1)), 1.0);
    const std::optional<QString> second = QuickPreview::stack().tiles().last()->dragFile();
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*second, *first);
    EXPECT_EQ(QImage(*first).convertToFormat(QImage::Format_RGB32), shot);

    // A folder that cannot be written (even by root: it leads into /proc): no file, and the
    // tile stays as it was; the files already written are kept.
    const QString folder = PreviewPanel::dragFolder();
    ASSERT_TRUE(QDir().rename(folder, folder + ".kept"));
    ASSERT_TRUE(QFile::link("/proc", folder));
    std::optional<QImage> edited;
    QuickPreview::stack().setCallbacks({[&](const QImage& image, double) { edited = image; }, {}});
    QuickPreview::stack().show(shot, 1.0);
    PreviewPanel* blocked = QuickPreview::stack().tiles().last();
    EXPECT_FALSE(blocked->dragFile().has_value());
    EXPECT_FALSE(blocked->closing());
    EXPECT_TRUE(QuickPreview::stack().tiles().contains(blocked));
    // Dragged with the mouse it starts no drag, and the release is a click that opens the editor.
    PreviewView* v = blocked->view();
    pressAndPull(v, QPoint(60, 40), QPoint(72, 40));
    EXPECT_FALSE(v->dragging());
    EXPECT_FALSE(blocked->closing());
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(72, 40));
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(edited->convertToFormat(QImage::Format_RGB32), shot);
    QuickPreview::stack().setCallbacks({});
    QFile::remove(folder);
    ASSERT_TRUE(QDir().rename(folder + ".kept", folder));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST_F(QuickPreviewTest, SaveWritesTheFileOrSaysSaveFailedAndDismissesEitherWay) {
    const QString folder = home.file("shots");
    QDir().mkpath(folder);
    storePref("screenshotsPath", folder);
    const QImage shot = capture({64, 48}, qRgb(20, 120, 220));
    QuickPreview::stack().show(shot, 2.0);
    PreviewPanel* t = QuickPreview::stack().tiles().last();
    t->save();
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QImage(folder + "/" + files.first()).convertToFormat(QImage::Format_RGB32), shot);
    ASSERT_NE(Toast::current(), nullptr);
    EXPECT_EQ(Toast::current()->accessibleName(), "Saved " + files.first());
    EXPECT_TRUE(t->closing());

    // A folder nobody may write into, root included.
    storePref("screenshotsPath", "/proc");
    QuickPreview::stack().show(shot, 2.0);
    PreviewPanel* u = QuickPreview::stack().tiles().last();
    u->save();
    EXPECT_EQ(Toast::current()->accessibleName(), "Save failed: " + whyNoFileIn("/proc") + " (/proc)");
    EXPECT_TRUE(u->closing());
}

// A tile that goes while its capture is being packed (the oldest of six, a swipe right after the
// capture) takes the packing with it; the packed bytes decode to the same pixels.
TEST(HeldImageTest, PacksToTheSamePixelsAndMayGoWhilePacking) {
    const QImage img = capture({64, 48}, qRgb(30, 160, 90));
    for (int i = 0; i < 300; ++i) {
        auto* held = new HeldImage(img, 1.0);
        held->pack();
        if (i % 3 == 1) QThread::usleep(200);
        delete held;
    }
    HeldImage kept(img, 2.0);
    kept.pack();
    QElapsedTimer t;
    t.start();
    while (!kept.packed() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(kept.packed());
    EXPECT_EQ(kept.image().convertToFormat(QImage::Format_RGB32), img);
    EXPECT_FALSE(kept.png().isEmpty());
}

// A stitched page is more than Qt decodes by default (1920 × 20500 pixels, 157 MB): once packed,
// it still comes back whole for the editor, a pin or a save in another format.
TEST(HeldImageTest, ATallStitchedPageComesBackWhole) {
    QImage page(1920, 20500, QImage::Format_RGB32);
    page.fill(qRgb(250, 250, 250));
    for (int y = 0; y < page.height(); y += 97)
        for (int x = y % 1900; x < y % 1900 + 20; ++x) page.setPixel(x, y, qRgb(20, 40, y % 256));
    HeldImage held(page, 1.0);
    held.pack();
    QElapsedTimer t;
    t.start();
    while (!held.packed() && t.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(held.packed());
    const QImage back = held.image();
    ASSERT_EQ(back.size(), page.size());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), page);
}
