#include "store/Folders.h"
#include "store/ImageUtil.h"
#include "imageio/PngEncoder.h"
#include "store/Prefs.h"
#include "support/TempHome.h"
#include "app/PhotoLike.h"  // the benchmarks' photograph
#include "support/StoredPrefs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace {

QByteArray head(const QString& path, int n) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}
bool isPng(const QString& path) { return head(path, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8); }
bool isJpeg(const QString& path) { return head(path, 3) == QByteArray("\xff\xd8\xff", 3); }

// Gradients, shapes, text and noise: something like a real screen, different in every row.
QImage screenLike(int w, int h, bool alpha) {
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator rng(42);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgba((x * 7 + y) & 255, (y * 3) & 255, int(rng.bounded(256)), alpha ? int((x + y) & 255) : 255);
    }
    QPainter p(&img);
    p.fillRect(QRect(w / 4, h / 4, w / 2, h / 3), QColor(30, 90, 200, alpha ? 128 : 255));
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, "Orvindel 0123456789");
    return img;
}

}  // namespace

TEST(PngEncoder, DecodesToTheSamePixels) {
    struct Case {
        const char* name;
        int w, h;
        bool alpha;
    } cases[] = {
        {"one pixel", 1, 1, false},
        {"one column", 1, 1000, false},
        {"odd small", 17, 3, true},
        {"many bands, opaque", 1920, 1080, false},
        {"many bands, translucent", 801, 613, true},
        {"pure noise, translucent", 640, 480, true},  // no deflate can shrink it: stored blocks
    };
    for (const Case& c : cases) {
        // The fast levels and the compact one go through different deflate libraries.
        for (const int level : {1, 2, 3, PngEncoder::kCompactLevel}) {
            SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
            QImage src = screenLike(c.w, c.h, c.alpha);
            if (std::string(c.name).starts_with("pure noise"))
                QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(src.bits()), src.sizeInBytes() / 4);
            const QByteArray png = PngEncoder::encode(src, PngEncoder::Options{144, level});
            QImage back;
            ASSERT_TRUE(back.loadFromData(png, "PNG"));
            ASSERT_EQ(back.size(), src.size());
            EXPECT_EQ(back.hasAlphaChannel(), c.alpha);
            EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), src.convertToFormat(QImage::Format_ARGB32));
            EXPECT_EQ(back.dotsPerMeterX(), 5669);  // 144 ppi
        }
    }
    EXPECT_TRUE(PngEncoder::encode(QImage(), 72).isEmpty());
}

// The compact level promises files no larger than libpng writes at its defaults (as Qt's own PNG
// writer and the usual screenshot tools use it), on a screen and on a noisy photograph alike.
TEST(PngEncoder, CompactLevelIsNoLargerThanLibpngsDefaults) {
    const struct {
        const char* name;
        QImage image;
    } cases[] = {{"screen", screenLike(640, 360, false)}, {"photograph", photoLike(640, 360)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray reference;
        QBuffer buffer(&reference);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QImageWriter(&buffer, "png").write(c.image));
        const QByteArray ours = PngEncoder::encode(c.image, PngEncoder::Options{72, PngEncoder::kCompactLevel});
        EXPECT_LE(ours.size(), reference.size());
    }
}

// Background work encodes from the threads of Qt's global pool (a preview tile packs its image
// there). With every one of them encoding at once, the encoder's bands must still find threads:
// on a two-core machine two tiles used to leave both waiting for ever.
TEST(PngEncoder, EncodesFromEveryThreadOfTheGlobalPoolAtOnce) {
    QThreadPool* global = QThreadPool::globalInstance();
    const int before = global->maxThreadCount();
    global->setMaxThreadCount(2);
    const QImage src = screenLike(1920, 1080, false);
    QList<QFuture<QByteArray>> runs;
    for (int i = 0; i < 4; ++i) runs.append(QtConcurrent::run(global, [src] { return PngEncoder::encode(src, 72); }));
    // A generous bound that only a deadlock reaches. Giving the pool its threads back afterwards
    // lets a deadlocked run finish, so the test fails instead of hanging.
    const QDeadlineTimer deadline(30'000);
    const auto allFinished = [&] {
        return std::all_of(runs.begin(), runs.end(), [](const QFuture<QByteArray>& f) { return f.isFinished(); });
    };
    while (!allFinished() && !deadline.hasExpired()) QThread::msleep(5);
    const bool finished = allFinished();
    global->setMaxThreadCount(before);
    ASSERT_TRUE(finished) << "encoders waited for bands that no thread was left to run";
    for (QFuture<QByteArray>& f : runs) {
        QImage back;
        ASSERT_TRUE(back.loadFromData(f.result(), "PNG"));
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), src);
    }
}

TEST(ImageUtil, FormatFollowsTheExtension) {
    TempHome home;
    const QImage img = screenLike(64, 48, false);
    struct Case {
        const char* name;
        const char* file;
        bool jpeg;
    } cases[] = {{"JPG in capitals", "a.JPG", true},
                 {"jpeg", "b.jpeg", true},
                 {"png", "c.png", false},
                 {"tiff is written as PNG", "d.tiff", false},
                 {"no extension", "e", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = ImageUtil::write(img, 1, home.file(c.file));
        ASSERT_TRUE(path);
        EXPECT_EQ(isJpeg(*path), c.jpeg);
        EXPECT_EQ(isPng(*path), !c.jpeg);
    }
}

TEST(ImageUtil, RetinaImageKeepsEveryPixelAt144ppi) {
    TempHome home;
    const QImage img = screenLike(2880, 1800, false);
    for (const char* name : {"r.png", "r.jpg"}) {
        SCOPED_TRACE(name);
        const auto path = ImageUtil::write(img, 2.0, home.file(name));
        ASSERT_TRUE(path);
        QImageReader reader(*path);
        const QImage back = reader.read();
        EXPECT_EQ(back.size(), QSize(2880, 1800));
        EXPECT_NEAR(back.dotsPerMeterX() * 0.0254, 144, 0.5);
        EXPECT_NEAR(back.dotsPerMeterY() * 0.0254, 144, 0.5);
    }
}

TEST(ImageUtil, DefaultSavesGoToTheScreenshotsFolderAndNeverReplace) {
    TempHome home;
    storePref("imageFormat", "jpeg");
    const QImage img = screenLike(32, 32, false);
    const auto first = ImageUtil::write(img, 1);
    const auto second = ImageUtil::write(img, 1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->endsWith(".jpg"));
    EXPECT_TRUE(isJpeg(*first));
    EXPECT_EQ(QFileInfo(*first).absolutePath(), home.file("Pictures/Orvindel"));
    EXPECT_EQ(QDir(home.file("Pictures/Orvindel")).entryList(QDir::Files).size(), 2);

    ASSERT_TRUE(QDir(home.file("Pictures/Orvindel")).removeRecursively());
    EXPECT_TRUE(ImageUtil::write(img, 1));  // the deleted folder comes back
}

TEST(ImageUtil, FailedWritesLeaveTheOldFileAndSayWhy) {
    TempHome home;
    const QString target = home.file("keep.png");
    const QImage img = screenLike(40, 30, false);
    ASSERT_TRUE(ImageUtil::write(img, 1, target));
    const QByteArray before = head(target, 1 << 20);

    // A folder that is really a file cannot be written into, whoever runs the test.
    const Result<QString> r = ImageUtil::write(img, 1, target + "/inside.png");
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.error().contains("inside.png"));
    // The person is told the reason, not only that it failed.
    EXPECT_TRUE(ImageUtil::saveReport(r).startsWith("Save failed: "));
    EXPECT_TRUE(ImageUtil::saveReport(r).contains(r.error()));
    EXPECT_EQ(ImageUtil::saveReport(ImageUtil::write(img, 1, home.file("fine.png"))), "Saved fine.png");
    EXPECT_FALSE(ImageUtil::write(QImage(), 1, home.file("empty.png")));
    EXPECT_FALSE(QFileInfo::exists(home.file("empty.png")));
    EXPECT_EQ(head(target, 1 << 20), before);
    EXPECT_EQ(QDir(home.path()).entryList({"keep.png*"}, QDir::Files).size(), 1);  // no temporary left behind
}

TEST(ImageUtil, ReplacingAFileKeepsItsPermissions) {
    TempHome home;
    const QString target = home.file("shared.png");
    const auto mode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(target).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    };
    const QImage first = screenLike(30, 20, false), second = screenLike(50, 40, true);
    ASSERT_TRUE(ImageUtil::write(first, 1, target));
    // A new file gets the permissions the user's umask gives, as any program's would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(mode(), 0666 & ~mask);

    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    ASSERT_TRUE(ImageUtil::write(second, 1, target));
    EXPECT_EQ(QImage(target).size(), second.size());
    EXPECT_EQ(mode(), mode_t(0600));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).filter("shared").size(), 1);  // no temporary left
}
