// Scrolling capture on the real X server, of another program's scrolling page.
#include "store/Prefs.h"
#include "platform/ScreenGrabber.h"
#include "scrollsession/ScrollCaptureSession.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Not in an anonymous namespace: the tests derive from it, and a unity build would warn.
class ScrollSession : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs. Every test therefore
    // starts with a page on screen, a valid viewport rectangle and a known screen.
    void SetUp() override {
        ASSERT_TRUE(platform::screenGrabber().prepare());
        // Item 2 opens nothing after a capture. With autoSave on and the clipboard off, a
        // delivered capture shows up as one file, which saved() counts.
        storePref("afterCapture", 2);
        storePref("autoSave", true);
        storePref("copyToClipboard", false);
        storePref("playSound", false);
        page.start(qEnvironmentVariable("ORV_SCROLL_PAGE_APP"), {home.file("page.png")});
        // The page program writes page.png before it prints the rectangle, so a readable line
        // means that the reference image exists and the window has been shown.
        ASSERT_TRUE(page.waitForReadyRead(15000));
        const QStringList v = QString::fromLatin1(page.readLine()).split(' ');
        ASSERT_EQ(v.size(), 4);
        // The last number still carries the newline from readLine(); toInt() ignores surrounding
        // whitespace.
        viewport = QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
        screen = QGuiApplication::screenAt(viewport.center());
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        // A failed assertion can leave a session running. It is reached through the static
        // current(), and start() is ignored while one runs, so it would block the next test.
        if (ScrollCaptureSession* s = ScrollCaptureSession::current()) s->finish(false);
        page.kill();
        page.waitForFinished();
    }
    // The viewport in the session's space: points from the screen's bottom-left corner.
    QRectF region() const {
        // QRect::bottom() is y + height - 1, hence the + 1 and - 1. On a 1080-point screen at y 0,
        // a viewport at y 60 and 300 tall has bottom 359: 1079 + 1 - 359 - 1 = 720 points lie
        // below it.
        const QRect g = screen->geometry();
        return QRectF(viewport.x() - g.x(), g.bottom() + 1 - viewport.bottom() - 1, viewport.width(),
                      viewport.height());
    }
    // A folder that was never made gives an empty list too, so an empty result covers both cases.
    QStringList saved() const { return QDir(home.file("Pictures/Orvindel")).entryList(QDir::Files); }

    // Declared before the process so that it is destroyed after it: the page program was given a
    // path inside this home.
    TempHome home;
    QProcess page;
    // Global points with y growing downwards, as the page program printed them; region() converts
    // them for the session.
    QRect viewport;
    QScreen* screen = nullptr;
};

// End to end: auto-scroll runs until the session ends by itself, then the one saved file is
// compared pixel by pixel with the image the page program drew. The page is 2400 points tall and
// the viewport 300, so most of the result has to come from stitching.
TEST_F(ScrollSession, AutoScrollDeliversTheWholePage) {
    ScrollCaptureSession::start(screen, region());
    ScrollCaptureSession* session = ScrollCaptureSession::current();
    ASSERT_NE(session, nullptr);
    QTest::qWait(400);
    ScrollCaptureSession::start(screen, region().adjusted(10, 10, -10, -10));  // ignored: one runs
    EXPECT_EQ(ScrollCaptureSession::current(), session);
    QTest::qWait(300);
    session->toggleAuto();
    // Nothing calls finish() here: current() turning null is the sign that the session noticed the
    // end of the page. The message is evaluated only on failure, and asks for current() again
    // because it may have gone meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([] { return ScrollCaptureSession::current() == nullptr; }, 60000))
        << "auto-scroll never reached the end: "
        << (ScrollCaptureSession::current() ? ScrollCaptureSession::current()->statusText().toStdString() : "");
    ASSERT_EQ(saved().size(), 1);
    const QImage result(home.file("Pictures/Orvindel/" + saved().first()));
    const QImage whole(home.file("page.png"));
    result.save(artifactsDir() + QString("/scroll-capture-%1x.png").arg(screen->devicePixelRatio()));
    ASSERT_EQ(result.width(), int(viewport.width() * screen->devicePixelRatio()));
    ASSERT_EQ(result.height(), whole.height()) << "the page was not stitched from top to bottom";
    // Only the columns inside the viewport can be captured, so the reference is cut to the
    // result's width. QImage's comparison also looks at the format, so both sides are brought to
    // RGB32.
    const QImage expected = whole.copy(0, 0, result.width(), whole.height()).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(result.convertToFormat(QImage::Format_RGB32), expected);
}

TEST_F(ScrollSession, EscapeDeliversNothingAndReturnTwiceDeliversOnce) {
    ScrollCaptureSession::start(screen, region());
    QTest::qWait(500);
    // QPointer turns null if the session deletes the border, so the later check accepts a border
    // that is either deleted or hidden.
    QPointer<QWidget> border = ScrollCaptureSession::current()->border();
    QProcess::execute("xdotool", {"key", "Escape"});
    ASSERT_TRUE(QTest::qWaitFor([] { return ScrollCaptureSession::current() == nullptr; }, 3000));
    // Leaves time for a late save to land before the folder is checked; an immediate look could
    // miss it.
    QTest::qWait(300);
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_TRUE(!border || !border->isVisible());

    ScrollCaptureSession::start(screen, region());
    QTest::qWait(500);
    // The second Return arrives while the session is ending or already gone, and must not deliver
    // the capture again.
    QProcess::execute("xdotool", {"key", "Return"});
    QProcess::execute("xdotool", {"key", "Return"});
    QTest::qWait(800);
    EXPECT_EQ(ScrollCaptureSession::current(), nullptr);
    EXPECT_EQ(saved().size(), 1);
}

TEST_F(ScrollSession, StatusLineIsTwelvePixelsAndFitsItsLabel) {
    ScrollCaptureSession::start(screen, region());
    ScrollCaptureSession* session = ScrollCaptureSession::current();
    ASSERT_NE(session, nullptr);
    QTest::qWait(300);
    // The status label is recognised by having text; if several labels had some, the last would
    // win.
    QLabel* status = nullptr;
    for (QLabel* l : session->panel()->findChildren<QLabel*>())
        if (!l->text().isEmpty()) status = l;
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->font().pixelSize(), 12);
    EXPECT_EQ(status->width(), 250);
    // The first line, and one longer than any the session shows (an error text can be).
    for (const QString& text : {session->statusText(), QString(400, QChar('m'))}) {
        SCOPED_TRACE(text.left(20).toStdString());
        // The session keeps the full text while the label may hold a shortened copy: 400 letters
        // at 12 pixels cannot fit in 250, yet statusText() must still return them all.
        session->showStatus(text);
        EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->width()) << "cut off at the edge";
        EXPECT_EQ(session->statusText(), text);
    }
    // The label still shows the 400-letter text from the loop's last pass.
    EXPECT_TRUE(status->text().endsWith(QChar(0x2026))) << "a long line ends in an ellipsis";
    session->finish(false);
}

// The failure comes after start() has returned, so the test first sees a running session, then
// waits for it to end and for the alert to appear.
TEST_F(ScrollSession, FailingGrabShowsTheAlertAndEnds) {
    // A region hanging 60 points below the screen: every grab of it fails.
    const QRectF outside(100, -60, 300, 200);
    QString alert;
    QTimer closer;
    // Polls for the alert because a modal box may run its own event loop; timers keep firing
    // inside it. The text is copied before done() closes the box.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            alert = box->text() + "\n" + box->informativeText();
            box->done(0);
        }
    });
    closer.start(50);
    ScrollCaptureSession::start(screen, outside);
    ASSERT_NE(ScrollCaptureSession::current(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return ScrollCaptureSession::current() == nullptr; }, 5000))
        << "still running: " << ScrollCaptureSession::current()->statusText().toStdString();
    // Waited for separately, since the alert may open only after the session is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alert.isEmpty(); }, 3000)) << "no capture-error alert";
    EXPECT_TRUE(alert.contains("grab", Qt::CaseInsensitive)) << alert.toStdString();
    EXPECT_TRUE(saved().isEmpty());
}

// These are plain calculations with y growing downwards. The panel is centred, 400 + (600 - 500) /
// 2 = 450, with a gap of 12: below, 500 + 12 = 512. For the region ending at 1030, 1030 + 12 + 40
// passes 1050, so it goes above: 600 - 12 - 40 = 548. Inside, it sits 12 over the region's bottom:
// 1040 - 12 - 40 = 988. At the right edge x stops at 1920 - 500 - 8 = 1412.
TEST(ScrollSessionRules, PanelPlacementAndSize) {
    const QRect visible(0, 0, 1920, 1050);
    const QSize panel(500, 40);
    struct Case {
        const char* name;
        QRect area;
        QPoint expected;
    } cases[] = {
        {"below the region", QRect(400, 100, 600, 400), QPoint(450, 512)},
        {"above when it does not fit below", QRect(400, 600, 600, 430), QPoint(450, 548)},
        {"inside when it fits neither", QRect(400, 20, 600, 1020), QPoint(450, 988)},
        {"kept 8 points from the left edge", QRect(0, 100, 100, 300), QPoint(8, 412)},
        {"kept 8 points from the right edge", QRect(1850, 100, 70, 300), QPoint(1412, 412)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScrollCaptureSession::panelPosition(c.area, visible, panel), c.expected);
    }
    // 3001 pixels at scale 2 are 1500.5 points and the half is dropped; at scale 1.5 the expected
    // text keeps the pixel count undivided.
    EXPECT_EQ(ScrollCaptureSession::sizeText(3001, 2), "1500 pt tall");
    EXPECT_EQ(ScrollCaptureSession::sizeText(3001, 1), "3001 pt tall");
    EXPECT_EQ(ScrollCaptureSession::sizeText(3001, 1.5), "3001 pt tall");
}
