// Screen grabs on the session's real X server: full device resolution, and our own windows left
// out while other programs' windows stay in.
#include "capture/CaptureController.h"
#include "platform/ScreenGrabber.h"
#include "shell/Toast.h"
#include "store/Prefs.h"
#include "support/TempHome.h"

#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class Solid : public QWidget {
public:
    explicit Solid(QColor c) : colour_(c) {
        // Like our toasts and panels, it never takes focus, so the other window's frame stays as it was.
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    bool painted = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), colour_);
        painted = true;
    }

private:
    QColor colour_;
};

QImage grabPrimary() {
    auto frozen = CaptureController::snapshot({QGuiApplication::primaryScreen()});
    EXPECT_TRUE(frozen) << frozen.error().toStdString();
    return frozen && !frozen->isEmpty() ? frozen->first().image : QImage();
}

// Share of pixels inside `r` (device pixels) that differ between the two images.
double differing(const QImage& a, const QImage& b, const QRect& r) {
    int diff = 0, total = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2, ++total) diff += a.pixel(x, y) != b.pixel(x, y);
    return total ? double(diff) / total : 0;
}

void setRoot(const QString& colour) {
    // xsetroot frees whatever client last named itself in _XSETROOT_ID; forget it first.
    QProcess::execute("xprop", {"-root", "-remove", "_XSETROOT_ID"});
    QProcess::execute("xsetroot", {"-solid", colour});
}

}  // namespace

// Grabs share memory with the X server, and that memory is reused once an image is gone: a later
// grab must never write into an image that is still held.
TEST(Snapshot, HeldGrabsKeepTheirPixelsWhileLaterGrabsRun) {
    const QRect corner(0, 0, 40, 40);  // the root window shows there, nothing covers it
    const struct {
        const char* colour;
        QRgb rgb;
    } steps[] = {
        {"#102030", qRgb(0x10, 0x20, 0x30)}, {"#c08040", qRgb(0xc0, 0x80, 0x40)}, {"#20a060", qRgb(0x20, 0xa0, 0x60)}};
    QList<QImage> held;
    for (const auto& step : steps) {
        setRoot(step.colour);
        QTest::qWait(100);
        held.append(grabPrimary());
        ASSERT_FALSE(held.back().isNull());
    }
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].colour);
        const QImage& img = held[qsizetype(i)];
        EXPECT_EQ(img.pixel(corner.center()), steps[i].rgb);
        EXPECT_EQ(qAlpha(img.pixel(corner.center())), 255);  // X leaves the fourth byte undefined
    }

    // Released segments are reused, and a grab into a reused one shows the screen of now.
    held.clear();
    for (const auto& step : steps) {
        setRoot(step.colour);
        QTest::qWait(100);
        const QImage again = grabPrimary();
        EXPECT_EQ(again.pixel(corner.center()), step.rgb) << step.colour;
    }
}

TEST(Snapshot, ShotVerbWritesTheScreenAtDevicePixels) {
    TempHome home;
    const QString out = home.file("s.png");
    const ProcessResult r = runOrvindel({"shot", "-o", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), out);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage img(out);
    EXPECT_EQ(img.size(), screen->geometry().size() * screen->devicePixelRatio());
    EXPECT_NEAR(img.dotsPerMeterX() * 0.0254, 72 * screen->devicePixelRatio(), 0.5);

    const ProcessResult jpeg = runOrvindel({"shot", "-o", home.file("s.JPEG")});
    ASSERT_EQ(jpeg.exitCode, 0) << jpeg.err.toStdString();
    EXPECT_EQ(QImageReader(home.file("s.JPEG")).format(), "jpeg");

    // Only PNG and JPEG are written: another extension is refused, not filled with PNG bytes.
    const ProcessResult tiff = runOrvindel({"shot", "-o", home.file("s.tiff")});
    EXPECT_EQ(tiff.exitCode, 2);
    EXPECT_TRUE(tiff.err.contains("must end in .png, .jpg or .jpeg")) << tiff.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.file("s.tiff")));

    // A file-size limit (ulimit -f, in 512-byte blocks) fails the write with a message; it does not
    // kill the program. The binary is handed to the shell as an argument, never as command text.
    QProcess limited;
    limited.start("sh", {"-c", "ulimit -f 4; exec \"$0\" shot -o \"$1\"", qEnvironmentVariable("ORV_BINARY"),
                         home.file("limited.png")});
    ASSERT_TRUE(limited.waitForFinished(30000));
    EXPECT_EQ(limited.exitStatus(), QProcess::NormalExit) << "killed by SIGXFSZ";
    EXPECT_EQ(limited.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(limited.readAllStandardError()).contains("File too large"));
    EXPECT_FALSE(QFileInfo::exists(home.file("limited.png")));

    const ProcessResult unwritable = runOrvindel({"shot", "-o", out + "/x.png"});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(unwritable.err.count('\n'), 1) << unwritable.err.toStdString();
}

// Ten shots started together all land in the same second under the same default name: each must
// end as a file of its own, and each process must print the name it really wrote.
TEST(Snapshot, TenShotsAtOnceLeaveTenFiles) {
    TempHome home;
    constexpr int kShots = 10;
    std::vector<std::unique_ptr<QProcess>> shots;
    for (int i = 0; i < kShots; ++i) {
        shots.push_back(std::make_unique<QProcess>());
        shots.back()->start(qEnvironmentVariable("ORV_BINARY"), {"shot"});
    }
    QSet<QString> printed;
    for (auto& p : shots) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        printed.insert(QString::fromLocal8Bit(p->readAllStandardOutput()).trimmed());
    }
    const QDir folder(home.file("Pictures/Orvindel"));
    const QStringList files = folder.entryList({"*.png"}, QDir::Files);
    EXPECT_EQ(files.size(), kShots) << files.join(", ").toStdString();
    EXPECT_EQ(printed.size(), kShots);
    for (const QString& path : printed) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder.absolutePath());
        EXPECT_FALSE(QImage(path).isNull());
    }
    EXPECT_TRUE(folder.entryList(QDir::Hidden | QDir::Files)
                    .filter(QRegularExpression("^\\."))
                    .isEmpty());  // no temporary left
}

// An automatic save that fails says "Save failed", never "Screenshot saved", and the capture is
// kept on the clipboard even when copying was switched off.
TEST(Delivery, FailedAutomaticSaveSaysSoAndKeepsTheCapture) {
    TempHome home;
    QDir().mkpath(home.file("shots"));
    struct Case {
        const char* name;
        QString folder;
        bool copy;
        QString toast;
        int files;
    } cases[] = {
        // /proc takes no new files, whoever runs the test (root included).
        // The system's reason follows, then the folder.
        {"unwritable folder, clipboard on", "/proc", true, "Save failed: " + whyNoFileIn("/proc") + " (/proc)", 0},
        {"unwritable folder, clipboard off", "/proc", false, "Save failed: " + whyNoFileIn("/proc") + " (/proc)", 0},
        {"writable folder", home.file("shots"), false, "Screenshot saved", 1},
    };
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(Prefs::setValue("autoSave", true).ok());
    ASSERT_TRUE(Prefs::setValue("playSound", false).ok());
    ASSERT_TRUE(Prefs::setValue("afterCapture", 2).ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Prefs::setValue("screenshotsPath", c.folder).ok());
        ASSERT_TRUE(Prefs::setValue("copyToClipboard", c.copy).ok());
        QGuiApplication::clipboard()->clear();
        CaptureController::deliver(image, 1);
        QWidget* toast = Toast::current();
        ASSERT_NE(toast, nullptr);
        EXPECT_TRUE(toast->accessibleName().startsWith(c.toast)) << toast->accessibleName().toStdString();
        const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
        EXPECT_EQ(clip && clip->hasFormat("image/png"), c.copy || c.files == 0);
        if (c.folder != "/proc") {
            EXPECT_EQ(QDir(c.folder).entryList(QDir::Files).size(), c.files);
        }
    }
}

TEST(Snapshot, OwnWindowsAreLeftOutOthersStay) {
    ASSERT_TRUE(platform::screenGrabber().prepare());
    QScreen* screen = QGuiApplication::primaryScreen();
    const double dpr = screen->devicePixelRatio();

    // Another program's window, drawn once and still.
    QProcess logo;
    logo.start("xlogo", {"-geometry", "400x300+100+100", "-bg", "#e0c020", "-fg", "#202080"});
    ASSERT_TRUE(logo.waitForStarted());
    QTest::qWait(1200);

    const QImage before = grabPrimary();
    ASSERT_FALSE(before.isNull());
    const QRect logoRect(100, 100, 400, 300);
    EXPECT_GT(differing(before, QImage(before.size(), before.format()), logoRect), 0.5);  // the logo is there

    // Our window over part of the logo and part of the desktop.
    Solid ours(QColor(255, 0, 0));
    const QRect oursPoints(int(300 / dpr), int(200 / dpr), int(500 / dpr), int(400 / dpr));
    ours.setGeometry(oursPoints);
    ours.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ours));
    QTest::qWait(500);

    // The screen itself shows our window (as another program would see it)...
    TempHome home;
    const ProcessResult shot = runOrvindel({"shot", "-o", home.file("with.png")});
    ASSERT_EQ(shot.exitCode, 0) << shot.err.toStdString();
    const QImage seen(home.file("with.png"));
    const QRect oursPixels(QPoint(int(oursPoints.x() * dpr), int(oursPoints.y() * dpr)), oursPoints.size() * dpr);
    const QRect inside = oursPixels.adjusted(20, 20, -20, -20);
    EXPECT_EQ(seen.pixel(inside.center()), qRgb(255, 0, 0));

    // ...but our own grab does not: it equals the grab from before the window appeared.
    const QImage after = grabPrimary();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_LT(differing(before, after, inside), 0.001);
    EXPECT_LT(differing(before, after, QRect(QPoint(0, 0), before.size())), 0.001);
    after.save(artifactsDir() + QString("/snapshot-without-own-window-%1x.png").arg(dpr));
    seen.save(artifactsDir() + QString("/screen-with-own-window-%1x.png").arg(dpr));

    logo.kill();
    logo.waitForFinished();
}
