#include "platform/PosterFrame.h"
#include "support/TempHome.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Makes a movie with FFmpeg's own test source: a grey level that rises with time (so the frame
// taken can be told from its neighbours) and optionally a rotation in the track header.
QString makeMovie(const QString& dir, const QString& name, QSize size, double seconds, int rotate = 0) {
    const QString path = dir + "/" + name;
    QStringList args{"-v",
                     "error",
                     "-y",
                     "-f",
                     "lavfi",
                     "-i",
                     QString("color=c=black:s=%1x%2:r=30:d=%3,geq=lum='min(255\\,T*500)':cb=128:cr=128")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(seconds),
                     "-c:v",
                     "libx264",
                     "-pix_fmt",
                     "yuv420p"};
    args << path;
    QProcess p;
    p.start("ffmpeg", args);
    p.waitForFinished(60000);
    if (p.exitCode() != 0) return {};
    if (rotate == 90) {
        // This FFmpeg's tool cannot set a rotation, so the track header's display matrix is
        // written here: turn 90 degrees clockwise, as a phone's portrait movie asks.
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite)) return {};
        QByteArray data = f.readAll();
        const qsizetype tkhd = data.indexOf("tkhd");
        if (tkhd < 0 || data[tkhd + 4] != 0) return {};  // version 0 layout only
        const qint32 matrix[9] = {0, 65536, 0, -65536, 0, 0, 0, 0, 1 << 30};
        for (int i = 0; i < 9; ++i)
            for (int b = 0; b < 4; ++b) data[tkhd + 44 + i * 4 + b] = char(quint32(matrix[i]) >> (24 - 8 * b));
        f.seek(0);
        f.write(data);
    }
    return path;
}
int grey(const QImage& image) { return qGray(image.pixel(image.width() / 2, image.height() / 2)); }
}  // namespace

TEST(PosterFrame, SizeOrientationAndTime) {
    QTemporaryDir dir;
    struct Row {
        const char* name;
        QSize stored;
        int rotate;
        QSize expected;
    };
    const Row rows[] = {
        {"large landscape fits 640 wide", {1920, 1080}, 0, {640, 360}},
        {"small movie keeps its size", {320, 240}, 0, {320, 240}},
        {"portrait fits 640 high", {480, 960}, 0, {320, 640}},
        {"rotated track is turned as players show it", {640, 360}, 90, {360, 640}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString movie =
            makeMovie(dir.path(), QString("%1.mov").arg(r.name).replace(' ', '_'), r.stored, 1.0, r.rotate);
        ASSERT_FALSE(movie.isEmpty());
        const Result<QImage> poster = platform::posterFrame(movie);
        ASSERT_TRUE(poster.ok()) << poster.error().toStdString();
        EXPECT_EQ(poster->size(), r.expected);
        // At 0.2 s the luma is 100, grey 98: not the first frame (0), nor a later one (±17 a frame).
        EXPECT_NEAR(grey(*poster), 98, 8);
    }
}

TEST(PosterFrame, ShortMovieGivesItsLastFrame) {
    QTemporaryDir dir;
    const QString movie = makeMovie(dir.path(), "short.mov", {160, 120}, 0.1);
    ASSERT_FALSE(movie.isEmpty());
    const Result<QImage> poster = platform::posterFrame(movie);
    ASSERT_TRUE(poster.ok()) << poster.error().toStdString();
    // The frame at 0.067 s: luma 33 in the video range is grey 20.
    EXPECT_NEAR(grey(*poster), 20, 8);
}

TEST(PosterFrame, BadInputIsAFailureWithAReason) {
    QTemporaryDir dir;
    QFile f(dir.filePath("not-a-movie.mov"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a movie");
    f.close();
    for (const QString& path : {dir.filePath("missing.mov"), f.fileName()}) {
        SCOPED_TRACE(path.toStdString());
        const Result<QImage> poster = platform::posterFrame(path);
        EXPECT_FALSE(poster.ok());
        EXPECT_FALSE(poster.error().isEmpty());
    }
}
