#include "store/Folders.h"
#include "store/ImageFiles.h"
#include "store/Prefs.h"
#include "support/ScreenLike.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray head(const QString& path, int n) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}
bool isPng(const QString& path) { return head(path, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8); }
bool isJpeg(const QString& path) { return head(path, 3) == QByteArray("\xff\xd8\xff", 3); }

}  // namespace

TEST(ImageFiles, FormatFollowsTheExtension) {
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
        const auto path = ImageFiles::write(img, 1, home.file(c.file));
        ASSERT_TRUE(path);
        EXPECT_EQ(isJpeg(*path), c.jpeg);
        EXPECT_EQ(isPng(*path), !c.jpeg);
    }
}

TEST(ImageFiles, RetinaImageKeepsEveryPixelAt144ppi) {
    TempHome home;
    const QImage img = screenLike(2880, 1800, false);
    for (const char* name : {"r.png", "r.jpg"}) {
        SCOPED_TRACE(name);
        const auto path = ImageFiles::write(img, 2.0, home.file(name));
        ASSERT_TRUE(path);
        QImageReader reader(*path);
        const QImage back = reader.read();
        EXPECT_EQ(back.size(), QSize(2880, 1800));
        EXPECT_NEAR(back.dotsPerMeterX() * 0.0254, 144, 0.5);
        EXPECT_NEAR(back.dotsPerMeterY() * 0.0254, 144, 0.5);
    }
}

TEST(ImageFiles, DefaultSavesGoToTheScreenshotsFolderAndNeverReplace) {
    TempHome home;
    storePref("imageFormat", "jpeg");
    const QImage img = screenLike(32, 32, false);
    const auto first = ImageFiles::write(img, 1);
    const auto second = ImageFiles::write(img, 1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->endsWith(".jpg"));
    EXPECT_TRUE(isJpeg(*first));
    EXPECT_EQ(QFileInfo(*first).absolutePath(), home.file("Pictures/Orvindel"));
    EXPECT_EQ(QDir(home.file("Pictures/Orvindel")).entryList(QDir::Files).size(), 2);

    ASSERT_TRUE(QDir(home.file("Pictures/Orvindel")).removeRecursively());
    EXPECT_TRUE(ImageFiles::write(img, 1));  // the deleted folder comes back
}

TEST(ImageFiles, FailedWritesLeaveTheOldFileAndSayWhy) {
    TempHome home;
    const QString target = home.file("keep.png");
    const QImage img = screenLike(40, 30, false);
    ASSERT_TRUE(ImageFiles::write(img, 1, target));
    const QByteArray before = head(target, 1 << 20);

    // A folder that is really a file cannot be written into, whoever runs the test.
    const Result<QString> r = ImageFiles::write(img, 1, target + "/inside.png");
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.error().contains("inside.png"));
    // The person is told the reason, not only that it failed.
    EXPECT_TRUE(ImageFiles::saveReport(r).startsWith("Save failed: "));
    EXPECT_TRUE(ImageFiles::saveReport(r).contains(r.error()));
    EXPECT_EQ(ImageFiles::saveReport(ImageFiles::write(img, 1, home.file("fine.png"))), "Saved fine.png");
    EXPECT_FALSE(ImageFiles::write(QImage(), 1, home.file("empty.png")));
    EXPECT_FALSE(QFileInfo::exists(home.file("empty.png")));
    EXPECT_EQ(head(target, 1 << 20), before);
    EXPECT_EQ(QDir(home.path()).entryList({"keep.png*"}, QDir::Files).size(), 1);  // no temporary left behind
}

TEST(ImageFiles, ReplacingAFileKeepsItsPermissions) {
    TempHome home;
    const QString target = home.file("shared.png");
    const auto mode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(target).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    };
    const QImage first = screenLike(30, 20, false), second = screenLike(50, 40, true);
    ASSERT_TRUE(ImageFiles::write(first, 1, target));
    // A new file gets the permissions the user's umask gives, as any program's would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(mode(), 0666 & ~mask);

    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    ASSERT_TRUE(ImageFiles::write(second, 1, target));
    EXPECT_EQ(QImage(target).size(), second.size());
    EXPECT_EQ(mode(), mode_t(0600));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).filter("shared").size(), 1);  // no temporary left
}
