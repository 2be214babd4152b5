// What the image verbs do with bad input, as a user meets it: the exit status, one line of ours on
// standard error that says what is wrong (no decoder chatter), and no file written or replaced.
#include "support/TempHome.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtEndian>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <dirent.h>

#include <gtest/gtest.h>

namespace {

// The SHA-256 of the whole file, or an empty array when it cannot be opened. A real digest is 32
// bytes long, so an input that has disappeared compares unequal to the one taken before, just as a
// changed input does.
QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Keeps the lines that begin with the program's own prefix and drops whatever libraries print, so
// a count of one means one message of ours.
QStringList ownLines(const QString& err) {
    QStringList lines;
    for (const QString& line : err.split('\n'))
        if (line.startsWith("orvindel:")) lines << line;
    return lines;
}

// Runs the program with arguments given as bytes, as a shell passes them (QProcess would encode
// them as text). Standard output and error come back as bytes too.
struct RawResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
RawResult runRaw(const QList<QByteArray>& args, const QString& folder) {
    const QByteArray binary = qgetenv("ORV_BINARY");
    std::vector<QByteArray> words{binary};
    for (const QByteArray& a : args) words.push_back(a);
    std::vector<char*> argv;
    for (QByteArray& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const QByteArray outPath = QFile::encodeName(folder + "/stdout"), errPath = QFile::encodeName(folder + "/stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    RawResult r;
    if (posix_spawn(&pid, binary.constData(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    for (auto [path, into] : {std::pair{outPath, &r.out}, std::pair{errPath, &r.err}}) {
        QFile f(QFile::decodeName(path));
        if (f.open(QIODevice::ReadOnly)) *into = f.readAll();
        f.remove();
    }
    return r;
}

// Names in the folder as the bytes they are.
QList<QByteArray> namesIn(const QString& folder) {
    QList<QByteArray> names;
    if (DIR* d = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names << e->d_name;
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// A name that is not UTF-8 (byte 0xff) is the file read and the file written, and is printed as
// it was given; never another name, and never "No such file" for a file that is there.
TEST(VerbInput, NamesThatAreNotUtf8AreTheFilesUsed) {
    TempHome home;
    QDir::setCurrent(home.path());
    const QString folder = home.file("odd");
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
    }
    const QByteArray in = QFile::encodeName(folder) + "/in\xff.png";
    const int fd = ::open(in.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, png.constData(), size_t(png.size())), png.size());
    ::close(fd);

    struct Row {
        const char* name;
        QList<QByteArray> args;
        int exitCode;
        QByteArray made;    // the file the verb wrote, by its bytes
        QByteArray prints;  // on standard output or error
    } rows[] = {
        {"backdrop into another such name", {"backdrop", in, "-o", "odd/out\xfe.png"}, 0, "out\xfe.png", ""},
        {"redact next to its input", {"redact", in}, 0, "in\xff redacted.png", "in\xff redacted.png"},
        {"stitch of one frame", {"stitch", in, "-o", "odd/st\xff.jpg"}, 0, "st\xff.jpg", "odd/st\xff.jpg"},
        {"ocr of a missing one", {"ocr", "odd/gone\xff.png"}, 1, "", "No such file: odd/gone\xff.png"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const RawResult p = runRaw(r.args, home.path());
        EXPECT_EQ(p.exitCode, r.exitCode) << p.err.toStdString();
        EXPECT_TRUE((p.out + p.err).contains(r.prints)) << (p.out + p.err).toHex().toStdString();
        QList<QByteArray> expected{"in\xff.png"};
        if (!r.made.isEmpty()) expected << r.made;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(folder), expected);
        if (!r.made.isEmpty()) {
            const QByteArray made = QFile::encodeName(folder) + "/" + r.made;
            QFile file;
            const int madeFd = ::open(made.constData(), O_RDONLY);
            ASSERT_TRUE(file.open(madeFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
            EXPECT_GE(QImage::fromData(file.readAll()).width(), image.width());
            ::unlink(made.constData());
        }
    }
}

// An output that is not a plain file (a FIFO, a device, a folder, a link to nothing) is refused
// by every verb that writes one, before any work, and is still what it was; an output that is a
// link to a file writes that file and keeps the link.
TEST(VerbInput, OutputsThatAreNotFilesAreNeverReplaced) {
    TempHome home;
    QDir::setCurrent(home.path());
    QImage image(50, 40, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    ASSERT_TRUE(image.save(home.file("in.png")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.file("fifo.png")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(home.file("folder.png")));
    ASSERT_EQ(::symlink("missing.png", QFile::encodeName(home.file("dangling.png")).constData()), 0);
    struct Row {
        const char* name;
        QStringList args;
        const char* says;
    } rows[] = {
        {"backdrop onto a FIFO", {"backdrop", "in.png", "-o", "fifo.png"}, "Not a regular file: fifo.png"},
        {"redact onto a folder", {"redact", "in.png", "-o", "folder.png"}, "Not a regular file: folder.png"},
        {"stitch onto a FIFO", {"stitch", "in.png", "-o", "fifo.png"}, "Not a regular file: fifo.png"},
        {"backdrop onto a link to nothing",
         {"backdrop", "in.png", "-o", "dangling.png"},
         "links to missing.png, which does not exist"},
        {"redact onto a link to nothing", {"redact", "in.png", "-o", "dangling.png"}, "links to missing.png"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ProcessResult p = runOrvindel(r.args, 20000);
        EXPECT_EQ(p.exitCode, 1) << p.err.toStdString();
        const QStringList own = ownLines(p.err);
        ASSERT_EQ(own.size(), 1) << p.err.toStdString();
        EXPECT_TRUE(own[0].contains(r.says)) << own[0].toStdString();
        EXPECT_EQ(p.out, "");
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(home.file("fifo.png")).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        ASSERT_EQ(::lstat(QFile::encodeName(home.file("dangling.png")).constData(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_TRUE(QFileInfo(home.file("folder.png")).isDir());
        EXPECT_FALSE(QFileInfo::exists(home.file("missing.png")));
    }
    // The device itself, not a PNG name: still refused, never replaced (/dev/null is a device).
    ASSERT_TRUE(QFile::link("/dev/null", home.file("null.png")));
    const ProcessResult dev = runOrvindel({"backdrop", "in.png", "-o", "null.png"}, 20000);
    EXPECT_EQ(dev.exitCode, 1);
    EXPECT_TRUE(dev.err.contains("Not a regular file: null.png")) << dev.err.toStdString();

    ASSERT_TRUE(QFile::link("real.png", home.file("link.png")));
    ASSERT_TRUE(image.save(home.file("real.png")));
    const ProcessResult through = runOrvindel({"backdrop", "in.png", "-o", "link.png", "--padding", "20"}, 20000);
    EXPECT_EQ(through.exitCode, 0) << through.err.toStdString();
    EXPECT_TRUE(QFileInfo(home.file("link.png")).isSymLink());
    EXPECT_GT(QImage(home.file("real.png")).width(), image.width());
}

// A disk that is full and a folder that may not be written: the verb says the system's reason and
// leaves nothing in the folder. Both are made for real in a user namespace (a 16 KiB tmpfs, and
// a folder of mode 0555 seen by a process without privileges, whoever runs the test).
TEST(VerbInput, AFullDiskOrAFolderThatMayNotBeWrittenSaysWhy) {
    TempHome home;
    QDir::setCurrent(home.path());
    QImage image(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    ASSERT_TRUE(image.save(home.file("in.png")));
    ASSERT_TRUE(QDir().mkpath(home.file("small")));
    ASSERT_TRUE(QDir().mkpath(home.file("locked")));
    QFile::setPermissions(home.file("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                   QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                   QFileDevice::ExeGroup);
    // After the verb, what the folder holds (hidden files too), as the namespace sees it.
    const QString run = "\"$0\" backdrop in.png -o \"$1/out.png\"; echo \"exit $?\"; ls -A \"$1\"";
    struct Row {
        const char* name;
        QStringList unshare;
        QString folder;
        QString setUp;
        const char* says;
    } rows[] = {
        {"a full disk",
         {"--user", "--map-root-user", "--mount"},
         home.file("small"),
         "mount -t tmpfs -o size=16k tmpfs \"$1\" && ",
         "No space left on device"},
        {"a folder that may not be written", {"--user"}, home.file("locked"), "", "Permission denied"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QProcess p;
        p.start("unshare",
                r.unshare + QStringList{"sh", "-c", r.setUp + run, qEnvironmentVariable("ORV_BINARY"), r.folder});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        if (!out.contains("exit ")) GTEST_SKIP() << "no user namespaces here: " << err.toStdString();
        EXPECT_EQ(out, "exit 1\n") << err.toStdString();  // and the folder holds nothing
        const QStringList own = ownLines(err);
        ASSERT_EQ(own.size(), 1) << err.toStdString();
        EXPECT_EQ(own[0], QString("orvindel: Cannot write %1/out.png: %2").arg(r.folder, r.says));
    }
}

TEST(VerbInput, BadInputIsRefusedWithItsReasonAndChangesNothing) {
    TempHome home;
    QDir::setCurrent(home.path());
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(home.file("in.png")));
    QImage other(80, 50, QImage::Format_RGB32);
    other.fill(Qt::blue);
    ASSERT_TRUE(other.save(home.file("other.png")));
    const auto writeBytes = [&](const QByteArray& bytes, const QString& name) {
        QFile f(home.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    writeBytes("\x89PNG\r\n\x1a\n this is not really an image", "corrupt.png");
    writeBytes("", "empty.png");
    // A real JPEG whose frame header claims 65000 × 65000 pixels, four gigapixels, over a few
    // bytes of data: refused by the size it claims, without taking memory for it.
    QByteArray huge;
    {
        QBuffer buffer(&huge);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "JPEG"));
        const qsizetype sof = huge.indexOf("\xff\xc0");
        ASSERT_GT(sof, 0);
        qToBigEndian(quint16(65000), huge.data() + sof + 5);
        qToBigEndian(quint16(65000), huge.data() + sof + 7);
        writeBytes(huge.left(huge.indexOf("\xff\xda") + 30), "huge.jpg");
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.file("fifo.png")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(home.file("folder.png")));
    ASSERT_EQ(::link(QFile::encodeName(home.file("in.png")).constData(),
                     QFile::encodeName(home.file("link.png")).constData()),
              0);

    struct Row {
        const char* name;
        QStringList args;
        int exitCode;
        const char* says;
    };
    const Row rows[] = {
        {"ocr of a missing file", {"ocr", "missing.png"}, 1, "No such file: missing.png"},
        {"ocr of a damaged PNG", {"ocr", "corrupt.png"}, 1, "Cannot read corrupt.png"},
        {"ocr of an empty file", {"ocr", "empty.png"}, 1, "Cannot read empty.png"},
        {"ocr of a FIFO does not wait for a writer", {"ocr", "fifo.png"}, 1, "Not a regular file: fifo.png"},
        {"ocr of a folder", {"ocr", "folder.png"}, 1, "Not a regular file"},
        {"ocr of an image over the size limit",
         {"ocr", "huge.jpg"},
         1,
         "huge.jpg is 65000×65000 pixels; images up to 400 megapixels can be read."},
        {"redact of an image over the size limit", {"redact", "huge.jpg"}, 1, "huge.jpg is 65000×65000 pixels"},
        {"backdrop of an image over the size limit",
         {"backdrop", "huge.jpg", "-o", "out.png"},
         1,
         "huge.jpg is 65000×65000 pixels"},
        {"redact of a missing file", {"redact", "missing.png"}, 1, "No such file"},
        {"redact of a damaged PNG", {"redact", "corrupt.png", "--json"}, 1, "Cannot read corrupt.png"},
        {"redact without an image", {"redact", "--json"}, 2, "no image given"},
        {"redact with an unknown option", {"redact", "in.png", "--blur"}, 2, "Unknown option 'blur'"},
        {"redact onto its input", {"redact", "in.png", "-o", "in.png"}, 2, "would replace the input"},
        {"redact into TIFF", {"redact", "in.png", "-o", "out.tiff"}, 2, "must end in .png, .jpg or .jpeg"},
        {"backdrop onto its input spelt another way",
         {"backdrop", "in.png", "-o", "folder.png/../in.png"},
         2,
         "would replace the input"},
        {"backdrop onto a hard link of its input",
         {"backdrop", "in.png", "-o", "link.png"},
         2,
         "would replace the input"},
        {"backdrop into TIFF", {"backdrop", "in.png", "-o", "out.tiff"}, 2, "must end in .png, .jpg or .jpeg"},
        {"backdrop without an extension", {"backdrop", "in.png", "-o", "out"}, 2, "must end in .png, .jpg or .jpeg"},
        {"backdrop of a FIFO", {"backdrop", "fifo.png", "-o", "out.png"}, 1, "Not a regular file: fifo.png"},
        {"backdrop of a damaged PNG", {"backdrop", "corrupt.png", "-o", "out.png"}, 1, "Cannot read corrupt.png"},
        {"backdrop of a missing file", {"backdrop", "missing.png", "-o", "out.png"}, 1, "No such file: missing.png"},
        {"backdrop with a padding that is not a number",
         {"backdrop", "in.png", "-o", "out.png", "--padding", "wide"},
         2,
         "--padding needs a number"},
        {"backdrop with a style out of range",
         {"backdrop", "in.png", "-o", "out.png", "--style", "12"},
         2,
         "--style needs a number from -1 to 9"},
        {"backdrop with an option value missing", {"backdrop", "in.png", "-o"}, 2, "Missing value after '-o'"},
        {"stitch onto one of its frames",
         {"stitch", "in.png", "other.png", "-o", "other.png"},
         2,
         "would replace the input"},
        {"stitch of a missing frame",
         {"stitch", "missing.png", "in.png", "-o", "out.png"},
         1,
         "No such file: missing.png"},
        {"stitch of a frame over the size limit",
         {"stitch", "huge.jpg", "in.png", "-o", "out.png"},
         1,
         "huge.jpg is 65000×65000 pixels"},
        {"stitch of a FIFO", {"stitch", "fifo.png", "-o", "out.png"}, 1, "Not a regular file: fifo.png"},
        {"stitch with a scale out of range",
         {"stitch", "in.png", "-o", "out.png", "--scale", "0"},
         2,
         "--scale wants a number"},
    };
    const QByteArray inputBefore = digest(home.file("in.png"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ProcessResult p = runOrvindel(r.args, 20000);
        EXPECT_EQ(p.exitCode, r.exitCode) << p.err.toStdString();
        const QStringList own = ownLines(p.err);
        ASSERT_EQ(own.size(), 1) << p.err.toStdString();
        EXPECT_TRUE(own[0].contains(r.says)) << own[0].toStdString();
        EXPECT_FALSE(p.err.contains("libpng") || p.err.contains("qt.gui")) << p.err.toStdString();
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(digest(home.file("in.png")), inputBefore);
        EXPECT_FALSE(QFileInfo::exists(home.file("out.png")) || QFileInfo::exists(home.file("out.tiff")) ||
                     QFileInfo::exists(home.file("out")));
        EXPECT_TRUE(QDir(home.path()).entryList({"*redacted*"}).isEmpty());
    }
}

// `--` ends the options, so a file whose name starts with a dash can be given.
TEST(VerbInput, DoubleDashEndsTheOptions) {
    TempHome home;
    QDir::setCurrent(home.path());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(home.file("-dash.png"), "PNG"));
    // Without the separator the leading dash makes the file name read as options, and the command
    // is refused with 2.
    const ProcessResult misread = runOrvindel({"backdrop", "-dash.png", "-o", "out.png"});
    EXPECT_EQ(misread.exitCode, 2);
    // The -1 before the separator must still be taken as the value of --style although it starts
    // with a dash.
    const ProcessResult r = runOrvindel({"backdrop", "--style", "-1", "-o", "out.png", "--", "-dash.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The output has the size of the 40 × 30 input, so style -1 adds no border around it.
    EXPECT_EQ(QImage(home.file("out.png")).size(), QSize(40, 30));
}

TEST(VerbInput, VersionComesFromTheBuild) {
    for (const char* flag : {"--version", "-V"}) {
        SCOPED_TRACE(flag);
        const ProcessResult r = runOrvindel({flag});
        EXPECT_EQ(r.exitCode, 0);
        // The whole output is compared, line end included. The number comes from a macro, so a new
        // version needs no edit here.
        EXPECT_EQ(r.out, QString("orvindel %1\n").arg(ORV_EXPECTED_VERSION));
    }
}
