// The parallel PNG encoder every capture goes through: its files decode to the same pixels,
// the compact level keeps its size promise, and the bands never wait for a thread.
#include "imageio/PngEncoder.h"
#include "support/ScreenLike.h"
#include "app/PhotoLike.h"  // the benchmarks' photograph

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
        // Runs of empty bands are deflated as one, between bands of content.
        {"empty top and middle, opaque", 1920, 1080, false},
    };
    for (const Case& c : cases) {
        // The fast levels and the compact one go through different deflate libraries.
        for (const int level : {1, 2, 3, PngEncoder::kCompactLevel}) {
            SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
            QImage src = screenLike(c.w, c.h, c.alpha);
            if (std::string(c.name).starts_with("pure noise"))
                QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(src.bits()), src.sizeInBytes() / 4);
            if (std::string(c.name).starts_with("empty")) {
                QPainter p(&src);
                p.fillRect(0, 0, c.w, c.h / 3, QColor(0x30, 0x34, 0x3c));
                p.fillRect(0, c.h / 2, c.w, c.h / 4, QColor(0x30, 0x34, 0x3c));
            }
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
