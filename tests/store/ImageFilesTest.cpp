/*
 * Saves images into a temporary home and judges the outcome from the disk: signatures, sizes,
 * permissions and folder listings. A save gives back either the path or an error, and the report
 * made from it is the sentence a person reads. The failure tests also list the folder afterwards,
 * hidden names included where a temporary could be left. Some tests change state of the whole
 * process, such as the umask, the file-size limit or a signal's handling, and put it back before
 * they go on.
 */
#include "store/Folders.h"
#include "store/ImageFiles.h"
#include "store/TempFile.h"
#include "base/FileNames.h"
#include "store/Prefs.h"
#include "support/ScreenLike.h"
#include "support/TempHome.h"
#include "support/StoredPrefs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QImageReader>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// Returns at most n bytes, and nothing if the file cannot be opened, so a missing file counts as
// neither PNG nor JPEG.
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
        // The signature in the file is compared, not its name: "d.tiff" keeps its name but holds
        // PNG data.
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
        // Scale 2 stands for 2 x 72 = 144 pixels per inch. QImage holds whole dots per metre, and
        // 144 / 0.0254 = 5669.3 becomes 5669, or 143.99 per inch, hence the tolerance.
        EXPECT_NEAR(back.dotsPerMeterX() * 0.0254, 144, 0.5);
        EXPECT_NEAR(back.dotsPerMeterY() * 0.0254, 144, 0.5);
    }
}

TEST(ImageFiles, DefaultSavesGoToTheScreenshotsFolderAndNeverReplace) {
    TempHome home;
    storePref("imageFormat", "jpeg");
    const QImage img = screenLike(32, 32, false);
    // Without a path the stored format and folder decide. Two calls in a row must still end in two
    // files.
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
    // The limit of 1 MiB is far above what 40 x 30 pixels need, so this is the whole file.
    const QByteArray before = head(target, 1 << 20);

    // A folder that is really a file cannot be written into, whoever runs the test.
    const ImageFiles::Written r = ImageFiles::write(img, 1, target + "/inside.png");
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.error().contains("inside.png"));
    // The person is told the reason first, then the folder to look at.
    EXPECT_EQ(ImageFiles::saveReport(r), QString("Save failed: %1 (%2)").arg(std::strerror(ENOTDIR), target));
    EXPECT_EQ(ImageFiles::saveReport(ImageFiles::write(img, 1, home.file("fine.png"))), "Saved fine.png");
    // A null image has nothing to encode; it must fail without leaving an empty file under the
    // name.
    EXPECT_FALSE(ImageFiles::write(QImage(), 1, home.file("empty.png")));
    EXPECT_FALSE(QFileInfo::exists(home.file("empty.png")));
    EXPECT_EQ(head(target, 1 << 20), before);
    EXPECT_EQ(QDir(home.path()).entryList({"keep.png*"}, QDir::Files).size(), 1);  // no temporary left behind
}

TEST(ImageFiles, ReplacingAFileKeepsItsPermissions) {
    TempHome home;
    const QString target = home.file("shared.png");
    // If stat fails this gives mode_t(-1), which matches no real permissions, so a missing file
    // cannot pass.
    const auto mode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(target).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    };
    const QImage first = screenLike(30, 20, false), second = screenLike(50, 40, true);
    ASSERT_TRUE(ImageFiles::write(first, 1, target));
    // A new file gets the permissions the user's umask gives, as any program's would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The umask can only be read by setting it, so it was set to 0 and put back at once. With a
    // umask of 022 the expected mode is 0644.
    EXPECT_EQ(mode(), 0666 & ~mask);

    // 0600 is narrower than what a new file gets under a common umask, so a replacement that took
    // fresh permissions would show, and would open a private file to others.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    ASSERT_TRUE(ImageFiles::write(second, 1, target));
    EXPECT_EQ(QImage(target).size(), second.size());
    EXPECT_EQ(mode(), mode_t(0600));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).filter("shared").size(), 1);  // no temporary left
}

namespace {

// Hidden and System are needed to see every leftover: without them dot files, FIFOs and links to
// nothing would be missing from the list.
QStringList everything(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A process number that ran a moment ago and no longer does.
pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    // Until it is waited for, an ended child keeps its number and still looks alive to a check by
    // number.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Each entry in /proc/<pid>/fd links to an open file, and this shows a file that has no name in
// the folder too. The slash after the folder keeps a sibling such as "shots2" from matching. A
// process that has gone has no entries and gives false.
bool openInside(pid_t pid, const QString& folder) {
    const QDir fds(QString("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)).startsWith(folder + "/")) return true;
    return false;
}

}  // namespace

// A writer killed while its file is half written leaves nothing in the folder: no hidden copy of
// the capture that nobody would ever find and remove.
TEST(ImageFiles, AWriterKilledMidWriteLeavesNothingBehind) {
    TempHome home;
    const QString folder = home.file("shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    bool killedMidWrite = false;
    // Doubled until the kill lands while the file is open (a fast disk may finish a small one first).
    for (qsizetype size = qsizetype(64) << 20; size <= (qsizetype(1) << 30) && !killedMidWrite; size *= 2) {
        // Sizes run from 64 MiB to at most 1 GiB, five tries in all. The data is made before the
        // fork, so the child can start writing at once.
        const QByteArray data(size, 'x');
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            const ImageFiles::Written written = ImageFiles::writeNew(folder, "capture.png", data);
            ::_exit(written ? 0 : 1);
        }
        while (!openInside(writer, folder) && ::waitpid(writer, nullptr, WNOHANG) == 0) ::usleep(100);
        // The loop above ends when the child has a file open in the folder or has already exited.
        // In the second case waitpid has collected it, kill fails, and status stays 0, which
        // counts as not killed.
        int status = 0;
        if (::kill(writer, SIGKILL) == 0) ::waitpid(writer, &status, 0);
        // A child that finished just before the signal reports a normal exit here, and the next
        // round tries twice the size.
        killedMidWrite = WIFSIGNALED(status);
        if (killedMidWrite) {
            EXPECT_EQ(everything(folder), QStringList()) << size;
        }
        // A round whose writer finished leaves capture.png behind, which would spoil the empty
        // listing expected in the next one.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
    EXPECT_TRUE(killedMidWrite);
}

// Where a hidden temporary had to be made (a file system without unnamed files), those that
// writers since gone left behind are removed at the next write into the folder; nothing else is.
TEST(ImageFiles, TemporariesOfGoneWritersAreRemovedAtTheNextWrite) {
    TempHome home;
    const QString folder = home.file("shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const pid_t gone = goneProcess();
    const pid_t alive = ::getpid();
    // Builds the name a writer with the given process number would use. Each call has to give a
    // different name: the first and third rows both use the gone writer, yet one file must be
    // removed and the other kept.
    const auto leftover = [&](pid_t pid) {
        return QFileInfo(FileNames::fromNative(TempFile::hiddenName(FileNames::toNative(folder + "/shot.png"), pid)))
            .fileName();
    };
    struct Row {
        const char* name;
        QString file;
        // How far back the modification time is set. Both the age and the process number count:
        // 120 seconds is enough for a gone writer, while a running one's file goes only when it is
        // far older.
        int ageSeconds;
        bool removed;
    } rows[] = {
        {"of a writer that is gone", leftover(gone), 120, true},
        {"of a writer still running", leftover(alive), 120, false},
        {"of a gone writer that wrote a moment ago", leftover(gone), 0, false},
        {"a day old, whoever has the number now", leftover(alive), 2 * 24 * 3600, true},
        {"a person's hidden file", ".shot.png.bak", 2 * 24 * 3600, false},
        {"a person's file of the same shape, not hidden", "shot.png.tmp-1-a", 2 * 24 * 3600, false},
    };
    for (const Row& r : rows) {
        QFile f(folder + "/" + r.file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << r.name;
        f.write("half a capture");
        f.close();
        const QDateTime then = QDateTime::currentDateTime().addSecs(-r.ageSeconds);
        // Setting a file time needs an open file. ReadWrite keeps the bytes already there, and
        // nothing is written afterwards that would move the time again.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(then, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(ImageFiles::write(screenLike(20, 20, false), 1, folder + "/out.png"));
    // Exists and removed must be opposites, so this fails both for a leftover that stayed and for
    // a file wrongly deleted.
    for (const Row& r : rows) EXPECT_NE(QFileInfo::exists(folder + "/" + r.file), r.removed) << r.name;
}

// What a failed save tells the person: the cause, as the system gives it, then the folder.
TEST(ImageFiles, AFailedSaveSaysItsCauseFirst) {
    TempHome home;
    const QImage img = screenLike(120, 90, true);
    QFile file(home.file("a file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const ImageFiles::Written intoAFile = ImageFiles::write(img, 1, home.file("a file/x.png"));
    EXPECT_EQ(ImageFiles::saveReport(intoAFile),
              QString("Save failed: %1 (%2)").arg(std::strerror(ENOTDIR), home.file("a file")));

    // A file-size limit fails the write as a full disk does, for whoever runs the test.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns EFBIG instead, and that is the cause the report must give.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary user can raise the soft
    // one again afterwards.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const ImageFiles::Written tooBig = ImageFiles::write(img, 1, home.file("big.png"));
    // Saving under a given path and saving under a free name in a folder are both tried, as each
    // must clean up and report alike.
    const ImageFiles::Written tooBigNew = ImageFiles::writeUnique(img, 1, home.path(), "new.png");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    // Checked only after the limit and the signal are restored, because the limit holds for every
    // file this process writes, including test output sent to a file.
    for (const ImageFiles::Written* w : {&tooBig, &tooBigNew}) {
        EXPECT_FALSE(*w);
        EXPECT_EQ(ImageFiles::saveReport(*w), QString("Save failed: %1 (%2)").arg(std::strerror(EFBIG), home.path()));
    }
    EXPECT_EQ(everything(home.path()), QStringList{"a file"});  // nothing half written, nothing hidden
}

// A target that is not a plain file is never replaced; a link to one is written through.
TEST(ImageFiles, OnlyRegularFilesAreReplacedALinkIsWrittenThrough) {
    TempHome home;
    const QImage img = screenLike(40, 30, false);
    const auto native = [&](const QString& name) { return FileNames::toNative(home.file(name)); };
    ASSERT_EQ(::mkfifo(native("fifo.png").constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(home.file("folder.png")));
    // Link targets are relative to the link's own folder, so these all point inside the temporary
    // home.
    ASSERT_EQ(::symlink("nowhere.png", native("dangling.png").constData()), 0);
    ASSERT_EQ(::symlink("folder.png", native("to-folder.png").constData()), 0);
    ASSERT_EQ(::symlink("fifo.png", native("to-fifo.png").constData()), 0);
    struct Row {
        const char* name;
        QString target;
        QString says;
        // The file type lstat must still find at the target after the refused write.
        mode_t type;
    } rows[] = {
        {"a FIFO", home.file("fifo.png"), "Not a regular file: " + home.file("fifo.png"), S_IFIFO},
        {"a folder", home.file("folder.png"), "Not a regular file: " + home.file("folder.png"), S_IFDIR},
        {"a device", "/dev/null", "Not a regular file: /dev/null", S_IFCHR},
        {"a link to a folder", home.file("to-folder.png"), "Not a regular file: " + home.file("to-folder.png"),
         S_IFLNK},
        {"a link to a FIFO", home.file("to-fifo.png"), "Not a regular file: " + home.file("to-fifo.png"), S_IFLNK},
        {"a link to nothing", home.file("dangling.png"), "it links to nowhere.png, which does not exist", S_IFLNK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The check made beforehand and the write itself must agree, or a person could pick a
        // target that is refused only once the image is ready.
        const Status allowed = ImageFiles::checkTarget(r.target);
        const ImageFiles::Written written = ImageFiles::write(img, 1, r.target);
        EXPECT_FALSE(allowed);
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.error().contains(r.says)) << written.error().toStdString();
        EXPECT_TRUE(ImageFiles::saveReport(written).startsWith("Save failed: "))
            << ImageFiles::saveReport(written).toStdString();
        struct stat st {};
        // lstat looks at the link itself. Had the write replaced a link with a plain file, the
        // type would now be S_IFREG instead of S_IFLNK; stat would follow the link and miss that.
        ASSERT_EQ(::lstat(FileNames::toNative(r.target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, r.type);
    }
    // Writing through the dangling link would have created its target.
    EXPECT_FALSE(QFileInfo::exists(home.file("nowhere.png")));

    ASSERT_TRUE(ImageFiles::write(screenLike(10, 10, false), 1, home.file("real.png")));
    ASSERT_EQ(::symlink("real.png", native("link.png").constData()), 0);
    EXPECT_TRUE(ImageFiles::checkTarget(home.file("link.png")));
    const ImageFiles::Written through = ImageFiles::write(img, 1, home.file("link.png"));
    ASSERT_TRUE(through) << through.error().toStdString();
    // The path given back is the one asked for, not the file the link leads to.
    EXPECT_EQ(*through, home.file("link.png"));
    EXPECT_TRUE(QFileInfo(home.file("link.png")).isSymLink());
    // real.png was 10 x 10 before, so 40 x 30 shows that the new image went into the linked file.
    EXPECT_EQ(QImage(home.file("real.png")).size(), img.size());
    // Names starting with a dot would be temporaries left by any of the writes above.
    EXPECT_EQ(everything(home.path()).filter(QRegularExpression("^\\.")), QStringList());
}

// A name as long as the file system allows is written and replaced like any other: the hidden
// temporary beside it must not be longer than a name may be.
TEST(ImageFiles, TheLongestNameIsWrittenAndReplaced) {
    TempHome home;
    const QString name = QString(251, QChar('n')) + ".png";  // 255 bytes
    // The first pass creates the file and the second replaces it; the sizes differ, so an old
    // image left in place would be noticed.
    for (const QImage& img : {screenLike(30, 20, false), screenLike(40, 30, true)}) {
        const ImageFiles::Written written = ImageFiles::write(img, 1, home.file(name));
        ASSERT_TRUE(written) << written.error().toStdString();
        EXPECT_EQ(QImage(home.file(name)).size(), img.size());
    }
    EXPECT_EQ(everything(home.path()), QStringList{name});
}
