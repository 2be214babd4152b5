// What the image verbs do with bad input, as a user meets it: the exit status, one line of ours on
// standard error that says what is wrong (no decoder chatter), and no file written or replaced.
#include "support/TempHome.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList ownLines(const QString& err) {
    QStringList lines;
    for (const QString& line : err.split('\n'))
        if (line.startsWith("orvindel:")) lines << line;
    return lines;
}

}  // namespace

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
    const ProcessResult misread = runOrvindel({"backdrop", "-dash.png", "-o", "out.png"});
    EXPECT_EQ(misread.exitCode, 2);
    const ProcessResult r = runOrvindel({"backdrop", "--style", "-1", "-o", "out.png", "--", "-dash.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(home.file("out.png")).size(), QSize(40, 30));
}

TEST(VerbInput, VersionComesFromTheBuild) {
    for (const char* flag : {"--version", "-V"}) {
        SCOPED_TRACE(flag);
        const ProcessResult r = runOrvindel({flag});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, QString("orvindel %1\n").arg(ORV_EXPECTED_VERSION));
    }
}
