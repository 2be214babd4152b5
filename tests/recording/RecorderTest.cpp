// The Recorder in this process, on the test session's X server: its state rules, the border, and
// that windows of this process stay out of the movie.
#include "MovieProbe.h"
#include "store/Prefs.h"
#include "platform/ScreenGrabber.h"
#include "recording/Recorder.h"
#include "recording/RecordingBorder.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// Runs the event loop while it waits, so queued calls and timers of this thread still fire, as
// they would not during a plain sleep. The condition is tested again after the loop, so one met in
// the last round before the time limit still counts.
bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The condition is never met, so the full time passes with events still being handled; a recording
// in this process goes on meanwhile.
void pause(int ms) {
    waitUntil([] { return false; }, ms);
}

// A frame of the movie near its end, in colour, via the ffmpeg tool.
QImage lastFrame(const QString& movie, const QString& png) {
    QProcess p;
    // Seeks to 0.3 s before the end and writes the first frame from there. The image is null when
    // no PNG can be read, which the caller asserts on.
    p.start("ffmpeg", {"-v", "error", "-y", "-sseof", "-0.3", "-i", movie, "-frames:v", "1", png});
    p.waitForFinished(30000);
    return QImage(png);
}

// A still of the real screen from another program (what a person sees, our windows included).
QImage screenStill(const QRect& nativeRect, const QString& png) {
    QProcess p;
    // The rectangle is in native pixels: the size goes in as an option, the corner as part of the
    // display name, such as ":0+90,90". The pointer is left out, so its pixels cannot be counted
    // as a colour.
    p.start("ffmpeg", {"-v", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-video_size",
                       QString("%1x%2").arg(nativeRect.width()).arg(nativeRect.height()), "-i",
                       QString("%1+%2,%3").arg(qEnvironmentVariable("DISPLAY")).arg(nativeRect.x()).arg(nativeRect.y()),
                       "-frames:v", "1", png});
    p.waitForFinished(30000);
    return QImage(png);
}

int countColour(const QImage& image, const std::function<bool(QColor)>& match) {
    int n = 0;
    // One known format of 32 bits a pixel lets the lines below be read as QRgb, whatever the PNG
    // was stored as.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) n += match(QColor(line[x]));
    }
    return n;
}
// The two colour tests cannot both accept a pixel: this one needs blue below 110, the next one
// above 180. Pure magenta (255, 0, 255) therefore never counts as border.
bool reddish(QColor c) { return c.red() > 180 && c.green() < 110 && c.blue() < 110; }
bool magentaish(QColor c) { return c.red() > 180 && c.blue() > 180 && c.green() < 90; }

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X session of tools/test-session";
        ASSERT_TRUE(platform::screenGrabber().prepare().ok());
        // Stored before a recording starts, so that the pointer's pixels do not get into the
        // movies whose colours are counted.
        storePref("showCursor", false);
        screen = QGuiApplication::primaryScreen();
        recorder.onStateChange = [this] { ++stateChanges; };
        recorder.onFinished = [this](const QString& f) { finishedFiles << f; };
        recorder.onError = [this](const QString& e) { errors << e; };
    }
    // Also ends a recording that a failed ASSERT or the end of a test left running, while the
    // lists its callbacks write to still exist.
    void TearDown() override { (void)recorder.stopAndWait(); }  // each test checks the outcome it expects

    QStringList movies() const { return QDir(home.file("Videos/Orvindel")).entryList({"*.mov"}, QDir::Files); }

    // Declared before the recorder, hence destroyed after it.
    TempHome home;
    QScreen* screen = nullptr;
    Recorder recorder;
    int stateChanges = 0;
    QStringList finishedFiles, errors;
};

TEST_F(RecorderTest, StartWhileRecordingIsIgnoredAndStopTwiceStopsOnce) {
    recorder.start(screen, std::nullopt, false, false);
    ASSERT_TRUE(recorder.isRecording()) << errors.join("; ").toStdString();
    EXPECT_TRUE(recorder.startDate().has_value());
    // No events have run since the start, so the change must have been reported before start()
    // returned.
    EXPECT_EQ(stateChanges, 1);
    const QString first = recorder.url();
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("Orvindel Recording "));

    // Differs from the first start in area and sound, so that taking effect would show: in another
    // file, a second state change or a border.
    recorder.start(screen, QRectF(0, 0, 200, 200), true, true);
    EXPECT_EQ(recorder.url(), first);
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(recorder.border(), nullptr);

    pause(600);
    recorder.stop();
    // stop() returns with the movie unfinished; the rest happens while the event loop runs in the
    // wait below.
    EXPECT_TRUE(recorder.stopping());
    recorder.stop();
    ASSERT_TRUE(waitUntil([&] { return !recorder.isRecording() && !finishedFiles.isEmpty(); }));
    // Time for a surplus callback from the second stop to arrive before the counts are checked.
    pause(200);
    EXPECT_EQ(stateChanges, 2);  // started, cleaned up: nothing from the second stop
    EXPECT_FALSE(recorder.startDate().has_value());
    EXPECT_FALSE(recorder.stopping());
    EXPECT_EQ(finishedFiles, QStringList{first});
    EXPECT_EQ(movies().size(), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(RecorderTest, AreaAsLargeAsTheScreenIsAWholeScreenRecordingWithoutBorder) {
    recorder.start(screen, QRectF(QPointF(0, 0), QSizeF(screen->geometry().size())), false, false);
    ASSERT_TRUE(recorder.isRecording());
    EXPECT_TRUE(recorder.area().wholeScreen);
    EXPECT_EQ(recorder.border(), nullptr);
    EXPECT_EQ(recorder.area().nativeSource, platform::screenGrabber().nativeGeometry(screen));
    pause(300);
    EXPECT_TRUE(recorder.stopAndWait().ok());
    EXPECT_FALSE(recorder.isRecording());
    const QJsonObject v = probe::stream(probe::streams(recorder.url()), "video");
    // Without frames the expected width is -1, which cannot match: a missing width reads as 0. An
    // empty movie thus fails here.
    EXPECT_EQ(v["width"].toInt(),
              recorder.lastSummary().frames > 0 ? platform::screenGrabber().nativeGeometry(screen).width() : -1);
}

TEST_F(RecorderTest, BorderAndOwnWindowsAreOnScreenButNotInTheMovie) {
    // A window of ours inside the area: magenta on screen, absent from the movie.
    QWidget own(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    own.setAutoFillBackground(true);
    QPalette pal = own.palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 255));
    own.setPalette(pal);
    const int screenH = screen->geometry().height();
    // On a screen 768 points high y is 518: the top edge is then at 668, 100 below the screen's
    // top.
    const QRectF area(100, screenH - 100 - 150, 300, 150);  // bottom-left origin: 100 points from the top
    // Counted from the top left, this spans 150 to 250 across and 130 to 190 down, well inside the
    // area's 100 to 400 and 100 to 250.
    own.setGeometry(150, 130, 100, 60);
    own.show();
    ASSERT_TRUE(waitUntil([&] { return own.isVisible(); }));
    pause(300);

    recorder.start(screen, area, false, false);
    ASSERT_TRUE(recorder.isRecording()) << errors.join("; ").toStdString();
    QWidget* border = recorder.border();
    ASSERT_NE(border, nullptr);
    pause(500);
    EXPECT_TRUE(border->isVisible());
    const QRect areaTopLeft(100, 100, 300, 150);
    // The border window reaches at least 3 points beyond the area on every side.
    EXPECT_TRUE(border->geometry().contains(areaTopLeft.adjusted(-3, -3, 3, 3)));
    constexpr int m = recording::RecordingBorder::kMargin;
    EXPECT_EQ(border->geometry().adjusted(m, m, -m, -m), areaTopLeft);

    const double s = screen->devicePixelRatio();
    // The area with 10 points more on each side, in native pixels, to take in the border around
    // it. At scale 2 this is 180,180 with a size of 640 x 340.
    const QRect around(int(90 * s), int(90 * s), int(320 * s), int(170 * s));
    const QImage still = screenStill(around, artifactsDir() + "/recording-screen-with-border.png");
    ASSERT_FALSE(still.isNull());
    EXPECT_GT(countColour(still, reddish), 100) << "the border is on the screen";
    // The window covers 100 x 60 = 6000 points, so 1000 pixels leave ample room.
    EXPECT_GT(countColour(still, magentaish), 1000) << "our window is on the screen";

    // Together with the pause before, over a second is recorded with both windows up, so the frame
    // taken 0.3 s before the end dates from when they were showing.
    pause(700);
    ASSERT_TRUE(recorder.stopAndWait().ok());
    EXPECT_EQ(recorder.border(), nullptr);
    const QImage frame = lastFrame(recorder.url(), artifactsDir() + "/recording-area-frame.png");
    ASSERT_FALSE(frame.isNull());
    // H.264 with 4:2:0 chroma needs an even width and height, hence the rounding of the scaled
    // size.
    EXPECT_EQ(frame.size(), QSize(recording::evenPixels(300 * s), recording::evenPixels(150 * s)));
    EXPECT_EQ(countColour(frame, reddish), 0) << "no border in the movie";
    EXPECT_EQ(countColour(frame, magentaish), 0) << "no window of ours in the movie";
}

// The file-size limit (ulimit -f) reached while recording: the recording ends with a message of
// its own (not the capture-error alert), and what was written before stays playable.
TEST_F(RecorderTest, FileSizeLimitEndsTheRecordingAndKeepsWhatWasWritten) {
    // By default this signal ends the process; ignored, it lets the write fail with EFBIG, which
    // can be reported.
    std::signal(SIGXFSZ, SIG_IGN);  // as the program does at start
    QStringList writeErrors;
    recorder.onWriteError = [&](const QString& e) { writeErrors << e; };
    recorder.start(screen, std::nullopt, false, false);
    ASSERT_TRUE(recorder.isRecording()) << errors.join("; ").toStdString();
    const QString file = recorder.url();
    // Once the first fragment is on the disk, the limit is set just above it.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(file).size() > 4096; }));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is changed. A process without privileges could not raise a lowered hard
    // limit again.
    rlimit limited = saved;
    // What is already written stays within the limit, but the next write has room for a single
    // byte.
    limited.rlim_cur = rlim_t(QFileInfo(file).size() + 1);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // Kept in a variable rather than asserted at once: the limit holds for every file this process
    // writes, so it must be lifted even when the wait fails.
    const bool ended = waitUntil([&] { return !recorder.isRecording(); }, 15000);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    ASSERT_EQ(writeErrors.size(), 1);
    EXPECT_TRUE(writeErrors[0].contains("largest file size")) << writeErrors[0].toStdString();
    EXPECT_TRUE(writeErrors[0].contains(file)) << writeErrors[0].toStdString();
    EXPECT_EQ(finishedFiles, QStringList{file});
    EXPECT_GT(probe::videoPts(file).size(), 0) << "no playable frames kept";
}

TEST_F(RecorderTest, ReadOnlyFolderIsReportedAndLeavesTheRecorderIdle) {
    QTemporaryDir dir;
    // Even root cannot create files in /proc; others are stopped by the folder's mode.
    const QString folder = geteuid() == 0 ? QString("/proc") : dir.path();
    // Without write permission the folder can still be entered and listed, but no file can be
    // created in it.
    if (geteuid() != 0) QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    storePref("recordingsPath", folder);
    recorder.start(screen, std::nullopt, false, false);
    EXPECT_FALSE(recorder.isRecording());
    // A start that fails reports an error alone: the recorder never counted as recording, so there
    // is no state change.
    EXPECT_EQ(stateChanges, 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("Cannot create " + folder + "/")) << errors[0].toStdString();
    // Once the folder is writable again, the next start works.
    removePref("recordingsPath");
    recorder.start(screen, std::nullopt, false, false);
    // This recording is left running; TearDown stops it.
    EXPECT_TRUE(recorder.isRecording());
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace
