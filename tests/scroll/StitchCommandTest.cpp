// `orvindel stitch`, run as a person runs it: frames as image files, the result as a file.
#include "TestPages.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Drives the `stitch` verb through runOrvindel and judges it by its exit code, its two output
// streams and the file it writes. Frames are cut from a known document and saved as image files,
// and their paths go on the command line in capture order. The output is then held against the
// rows of the document those frames cover. Exit code 0 covers runs where a frame was skipped or
// came too fast, 1 means a file could not be read or written, and 2 means the arguments were
// wrong.
class StitchCommand : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so frames and results left by one test are
    // not found by the next.
    TempHome home;
    // Views must stay inside these 800 rows: offset plus frame height is the limit, and the
    // furthest view taken here ends at row 370.
    QImage document = testpages::noiseDocument(120, 800, 21);

    static ProcessResult stitch(const QStringList& args) { return runOrvindel(QStringList{"stitch"} + args); }

    // Writes the view at each offset as a PNG and returns the paths.
    QStringList writeFrames(const std::vector<int>& offsets, int height = 200) {
        QStringList paths;
        for (size_t i = 0; i < offsets.size(); ++i) {
            // Numbered by position, not by offset, so an offset given twice still makes two files.
            // A second call within one test would overwrite the files of the first.
            const QString path = home.file(QString("frame-%1.png").arg(i));
            // PNG is lossless, so the command gets the exact pixels and rows can be compared for
            // equality. EXPECT is used because GoogleTest's fatal ASSERT macros need a function
            // that returns void.
            EXPECT_TRUE(testpages::viewOf(document, offsets[i], height).save(path));
            paths << path;
        }
        return paths;
    }
};

TEST_F(StitchCommand, StitchesFramesInOrderAndPrintsEachStatus) {
    const QStringList frames = writeFrames({0, 50, 50, 20, 170});
    const QString out = home.file("tall.png");
    // The options go onto a copy, so that `frames` keeps only paths and its indexes still match
    // the status lines below.
    const ProcessResult r = stitch(QStringList(frames) << "-o" << out);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Trimming drops the final line break, which would otherwise split off an empty seventh entry.
    // What remains is one line per frame and then the output path.
    const QStringList lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 6) << r.out.toStdString();
    EXPECT_EQ(lines[0], frames[0] + ": firstFrame, 200 px tall");
    EXPECT_EQ(lines[1], frames[1] + ": added(50), 250 px tall");
    EXPECT_EQ(lines[2], frames[2] + ": unchanged, 250 px tall");
    // Offset 20 lies above the reference at 50. An upward move gives no match, so the height stays
    // and 50 remains the reference.
    EXPECT_EQ(lines[3], frames[3] + ": tooFast, 250 px tall");
    // Measured from the last accepted offset, not from the frame before: 170 - 50 = 120 new rows,
    // and 250 + 120 = 370.
    EXPECT_EQ(lines[4], frames[4] + ": added(120), 370 px tall");
    EXPECT_EQ(lines[5], out);

    QImageReader reader(out);
    EXPECT_EQ(reader.format(), "png");
    const QImage result = reader.read();
    EXPECT_EQ(testpages::firstDifferentRow(result, document.copy(0, 0, 120, 370), 120), std::nullopt)
        << testpages::describeDifference(result, document.copy(0, 0, 120, 370), 120).toStdString();
    // PNG stores whole dots per metre, and 72 per inch is 2834.6, hence the tolerance of 1.
    EXPECT_NEAR(result.dotsPerMeterX(), 72 / 0.0254, 1) << "scale 1 by default";
}

TEST_F(StitchCommand, ScaleIsRecordedAndChoosesTheScrollBarAllowance) {
    // At scale 2 the right 48 columns are left out: a frame differing only there is unchanged.
    QStringList frames = writeFrames({0});
    QImage edge = testpages::viewOf(document, 0, 200);
    // The red strip covers columns 90 to 119. That is inside the 48 left out at scale 2 (72 to
    // 119), but an allowance of only 24 would leave columns 90 to 95 in view and the frame would
    // count as changed.
    for (int y = 0; y < 200; ++y)
        for (int x = 120 - 30; x < 120; ++x) edge.setPixel(x, y, qRgb(255, 0, 0));
    frames << home.file("edge.png");
    ASSERT_TRUE(edge.save(frames.last()));
    const QString out = home.file("tall.png");
    ProcessResult r = stitch(QStringList(frames) << "--scale"
                                                 << "2"
                                                 << "-o" << out);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("edge.png: unchanged")) << r.out.toStdString();
    EXPECT_NEAR(QImage(out).dotsPerMeterX(), 144 / 0.0254, 1);

    // With nothing left out, the same pair is a change that no movement explains.
    r = stitch(QStringList(frames) << "--ignore-right"
                                   << "0"
                                   << "-o" << out);
    // A frame that cannot be placed is reported but is no failure, so the exit code stays 0.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("edge.png: tooFast")) << r.out.toStdString();
}

TEST_F(StitchCommand, JpegByExtension) {
    const QString out = home.file("tall.jpg");
    const ProcessResult r = stitch(writeFrames({0, 40}) << "-o" << out);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QImageReader reader(out);
    EXPECT_EQ(reader.format(), "jpeg");
    // Only format and size are checked, since JPEG is lossy and the rows would not match exactly:
    // 200 + 40 = 240.
    EXPECT_EQ(reader.size(), QSize(120, 240));
}

TEST_F(StitchCommand, Misuse) {
    const QStringList frames = writeFrames({0, 40});
    const struct {
        const char* name;
        QStringList args;
    } rows[] = {
        {"no output", frames},
        {"no frames", {"-o", home.file("x.png")}},
        {"-o without a value", QStringList(frames) << "-o"},
        {"unknown option", QStringList(frames) << "--fast"
                                               << "-o" << home.file("x.png")},
        {"scale not a number", QStringList(frames) << "--scale"
                                                   << "two"
                                                   << "-o" << home.file("x.png")},
        {"scale zero", QStringList(frames) << "--scale"
                                           << "0"
                                           << "-o" << home.file("x.png")},
        {"negative allowance", QStringList(frames) << "--ignore-right"
                                                   << "-3"
                                                   << "-o" << home.file("x.png")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ProcessResult r = stitch(row.args);
        // Misuse exits with 2, apart from the 1 for files that fail, so a script can tell a wrong
        // command line from a bad file.
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("usage:")) << r.err.toStdString();
        // Holds even where the frames are good and only one option is wrong: arguments are refused
        // before any output is written.
        EXPECT_FALSE(QFile::exists(home.file("x.png")));
    }
    // Help that was asked for is a success and goes to standard output, while the usage text after
    // a mistake goes to standard error.
    const ProcessResult help = stitch({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("orvindel stitch FRAME")) << help.out.toStdString();
}

// A frame that cannot be read stops the run with its name; nothing is written.
TEST_F(StitchCommand, UnreadableFrameFails) {
    QStringList frames = writeFrames({0, 40});
    const QString corrupt = home.file("corrupt.png");
    {
        // The inner scope closes the file, which flushes it, before the command opens it.
        QFile f(corrupt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A correct PNG signature with no valid chunk after it: the file passes for a PNG by its
        // first bytes and fails only when it is decoded.
        f.write("\x89PNG\r\n\x1a\n this is not a picture");
    }
    const struct {
        const char* name;
        QString frame;
    } rows[] = {
        {"missing file", home.file("nowhere.png")},
        {"corrupt file", corrupt},
        {"a folder", home.path()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString out = home.file("tall.png");
        // The bad frame sits between two good ones, so the run has already been given something to
        // stitch when it fails, and still must not leave a partial result.
        const ProcessResult r = stitch({frames[0], row.frame, frames[1], "-o", out});
        EXPECT_EQ(r.exitCode, 1);
        // One line of ours (image plugins may add their own warnings), naming the frame.
        const QStringList ours = r.err.split('\n').filter(QRegularExpression("^orvindel: "));
        ASSERT_EQ(ours.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(ours[0].contains(row.frame)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

// A frame of another size is some other picture: it is said to be skipped, on standard error, and
// the frames around it still stitch as if it were not there.
TEST_F(StitchCommand, FrameOfAnotherSizeIsSkippedAndSaidToBe) {
    QStringList frames = writeFrames({0, 50});
    const QString odd = home.file("odd.png");
    ASSERT_TRUE(testpages::viewOf(document, 30, 180).save(odd));
    const QString out = home.file("tall.png");
    const ProcessResult r = stitch({frames[0], odd, frames[1], "-o", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList ours = r.err.split('\n').filter(QRegularExpression("^orvindel: "));
    ASSERT_EQ(ours.size(), 1) << r.err.toStdString();
    EXPECT_TRUE(ours[0].contains(odd) && ours[0].contains("skipped") && ours[0].contains("120×180"))
        << ours[0].toStdString();
    // The stitcher itself answers `unchanged` for a frame of another size, just as for an
    // identical one, so the command has to tell the two apart and not print that status here.
    EXPECT_FALSE(r.out.contains(odd + ": unchanged")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(frames[1] + ": added(50), 250 px tall")) << r.out.toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(120, 250));
}

TEST_F(StitchCommand, UnwritableOutputFails) {
    // The parent folder does not exist, and the command is expected to fail rather than create it.
    const QString out = home.file("no-such-folder/tall.png");
    const ProcessResult r = stitch(writeFrames({0, 40}) << "-o" << out);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(out)) << r.err.toStdString();
}

// Past 30000 rows the capture is complete: the remaining frames are left out, and said to be.
TEST_F(StitchCommand, StopsAtTheHeightCap) {
    const QImage tall = testpages::noiseDocument(40, 33000, 22);
    QStringList frames;
    // Gives 36 frames, i from 0 to 35, as 900 × 35 + 1000 = 32500 still fits. Neighbours share 100
    // rows, more than the twelfth of the frame height that must overlap.
    for (int i = 0; 900 * i + 1000 <= 33000; ++i) {
        frames << home.file(QString("f%1.png").arg(i, 3, 10, QChar('0')));
        ASSERT_TRUE(tall.copy(0, 900 * i, 40, 1000).save(frames.last()));
    }
    const QString out = home.file("tall.png");
    const ProcessResult r = stitch(QStringList(frames) << "-o" << out);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 1000 + 900 × 33 = 30700 ≥ 30000 at the 34th frame; two frames remain.
    EXPECT_TRUE(r.out.contains(frames[33] + ": full, 30700 px tall")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("the last 2 frame(s) are left out")) << r.out.toStdString();
    // The step that crosses the cap keeps all its rows, so the file is 30700 tall and not 30000.
    // At the 33rd frame the height was 29800, still below the cap.
    EXPECT_EQ(QImageReader(out).size(), QSize(40, 30700));
}

// A first frame taller than the cap is cut to it: the output never passes the cap, and the verb
// says what was left out.
TEST_F(StitchCommand, FirstFrameTallerThanTheCapIsCutToIt) {
    const QImage tall = testpages::noiseDocument(40, 31000, 23);
    const QStringList frames{home.file("tall.png"), home.file("next.png")};
    ASSERT_TRUE(tall.save(frames[0]));
    // This copy runs 100 rows past the end of the page, which Qt fills with zero pixels. The frame
    // is therefore as tall as the first, and is left out because the capture is complete, not
    // because its size differs.
    ASSERT_TRUE(tall.copy(0, 100, 40, 31000).save(frames[1]));
    const QString out = home.file("out.png");
    const ProcessResult r = stitch(QStringList(frames) << "-o" << out);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(frames[0] + ": full, 30000 px tall")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Maximum length reached: " + frames[0] + " is cut to its top 30000 of 31000 rows."))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("the last 1 frame(s) are left out")) << r.out.toStdString();
    const QImage result(out);
    EXPECT_EQ(testpages::firstDifferentRow(result, tall.copy(0, 0, 40, 30000), 40), std::nullopt)
        << testpages::describeDifference(result, tall.copy(0, 0, 40, 30000), 40).toStdString();
}

// What stitch writes, the other verbs read: a 1920 × 20500 page (more pixels than Qt decodes by
// default) goes through redact, ocr and backdrop whole, down to an address in its last rows.
TEST_F(StitchCommand, StitchedPageIsReadByTheOtherVerbs) {
    constexpr int width = 1920, height = 20500, frameHeight = 1000, step = 900;
    QImage page = testpages::renderedDocument(width, height, 24);
    {
        // The scope ends the painter before frames are copied from the page. The white band, rows
        // 20200 to 20399, clears the content behind the text so that it can be recognised.
        QPainter painter(&page);
        painter.fillRect(0, height - 300, width, 200, Qt::white);
        QFont font("DejaVu Sans");
        font.setPixelSize(40);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(100, height - 250, 1500, 100), Qt::AlignLeft | Qt::AlignVCenter,
                         "Write to marta.lindqvist@example.org");
    }
    QStringList frames;
    for (int top = 0;; top += step) {
        // The last view is pulled up to end exactly at the page's end: after 18900 the next top
        // would be 19800 and becomes 19500, a step of 600. Without this the final rows, and the
        // address in them, would be missing or padded.
        top = std::min(top, height - frameHeight);
        frames << home.file(QString("page-%1.png").arg(top, 5, 10, QChar('0')));
        ASSERT_TRUE(page.copy(0, top, width, frameHeight).save(frames.last()));
        if (top == height - frameHeight) break;
    }
    const QString stitched = home.file("page.png");
    const ProcessResult s = stitch(QStringList(frames) << "-o" << stitched);
    ASSERT_EQ(s.exitCode, 0) << s.err.toStdString();
    // QImageReader::size() takes the dimensions without decoding the picture, so this check does
    // not run into the decoding limit itself.
    ASSERT_EQ(QImageReader(stitched).size(), QSize(width, height)) << s.out.toStdString();

    const ProcessResult ocr = runOrvindel({"ocr", stitched}, 300000);
    EXPECT_EQ(ocr.exitCode, 0) << ocr.err.toStdString();
    EXPECT_TRUE(ocr.out.contains("marta.lindqvist@example.org")) << ocr.out.right(400).toStdString();

    const ProcessResult redact = runOrvindel({"redact", stitched, "--json", "-o", home.file("covered.png")}, 300000);
    ASSERT_EQ(redact.exitCode, 0) << redact.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(redact.out.toUtf8()).object();
    // The reported height must be that of the whole page; a cropped or scaled-down read would show
    // here.
    EXPECT_EQ(report["image"].toObject()["height"].toInt(), height);
    bool addressFound = false;
    for (const QJsonValue& f : report["findings"].toArray()) {
        // Findings count rows from the bottom: the address sits about 250 rows up.
        const double y = f.toObject()["rect"].toObject()["y"].toDouble();
        // One matching finding is enough, whatever else is found on the page. The range also pins
        // the origin: counted from the top, the address would lie beyond row 20000.
        addressFound = addressFound || (f.toObject()["kind"].toString() == "email" && y > 100 && y < 400);
    }
    EXPECT_TRUE(addressFound) << redact.out.toStdString();
    EXPECT_EQ(QImageReader(home.file("covered.png")).size(), QSize(width, height));

    const ProcessResult framed =
        runOrvindel({"backdrop", stitched, "-o", home.file("framed.png"), "--style", "0", "--padding", "10"}, 300000);
    ASSERT_EQ(framed.exitCode, 0) << framed.err.toStdString();
    // Ten pixels of padding on each side add 20 to both dimensions, giving 1940 × 20520.
    EXPECT_EQ(QImageReader(home.file("framed.png")).size(), QSize(width + 20, height + 20));
}

}  // namespace
