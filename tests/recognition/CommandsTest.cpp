// `orvindel ocr IMAGE` and `orvindel redact IMAGE [-o OUT] [--json]` run as a person runs them:
// text out, private items covered in the written file, and clear failures for bad input.
#include "recognition/TextFixtures.h"
#include "support/TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using fixtures::Style;

// Each test writes its picture into the temporary home, runs the command on that path, and then
// checks exit code, both output streams and any file left in the home. Googletest builds a new
// fixture for every test, so files and names don't carry over.
class ImageVerbs : public testing::Test {
protected:
    // The suffix of the name picks the file format. PNG keeps pixels exactly, which the redaction
    // test needs when it compares input with output.
    QString write(const QImage& image, const QString& name) {
        const QString path = home.file(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    QString writeBytes(const QByteArray& bytes, const QString& name) {
        const QString path = home.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    TempHome home;
};

TEST_F(ImageVerbs, OcrPrintsTheTextInReadingOrder) {
    const QStringList lines{"Meeting notes for Tuesday", "Bring the signed contract", "Lunch is at noon"};
    const QString path = write(fixtures::lines(lines, Style{}).image, "notes.png");
    const ProcessResult r = runOrvindel({"ocr", path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // One newline ends every line, the last included.
    EXPECT_EQ(r.out, lines.join('\n') + '\n');
}

TEST_F(ImageVerbs, OcrOfAnImageWithoutTextPrintsNothing) {
    QImage white(400, 300, QImage::Format_RGB32);
    white.fill(Qt::white);
    const ProcessResult r = runOrvindel({"ocr", write(white, "white.png")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    // The notice goes to the error stream, so standard output stays empty for a script that reads
    // it, and finding no text still counts as success.
    EXPECT_TRUE(r.err.contains("No text found")) << r.err.toStdString();
}

// Bad input to ocr and redact is in the verbs' table (tests/app/VerbInputTest.cpp).

TEST_F(ImageVerbs, OcrSaysWhatIsMissingWithoutLanguageData) {
    // Must outlive the run: the folder is deleted when this object goes out of scope.
    QTemporaryDir empty;
    const QString path = write(fixtures::lines({"Some text"}, Style{}).image, "text.png");
    qputenv("TESSDATA_PREFIX", empty.path().toLocal8Bit());
    const ProcessResult r = runOrvindel({"ocr", path});
    // The variable is set in the test process itself, so it is removed straight after the run;
    // left in place, it would point later tests at an empty folder.
    qunsetenv("TESSDATA_PREFIX");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("eng.traineddata")) << r.err.toStdString();
}

TEST_F(ImageVerbs, RedactWithoutLanguageDataFailsAndWritesNothing) {
    QTemporaryDir empty;
    const QString path = write(fixtures::lines({"Write to jane.doe@example.com today"}, Style{}).image, "mail.png");
    qputenv("TESSDATA_PREFIX", empty.path().toLocal8Bit());
    const ProcessResult r = runOrvindel({"redact", path});
    const ProcessResult json = runOrvindel({"redact", path, "--json"});
    qunsetenv("TESSDATA_PREFIX");
    for (const ProcessResult& p : {r, json}) {
        EXPECT_EQ(p.exitCode, 1);
        EXPECT_TRUE(p.err.contains("eng.traineddata")) << p.err.toStdString();
        // Being unable to read the picture must not be reported as having found nothing, in either
        // output form.
        EXPECT_FALSE(p.out.contains("No private info found")) << p.out.toStdString();
    }
    // Without -o the result is named after the input, here "mail.png", with " redacted" before the
    // suffix.
    EXPECT_FALSE(QFileInfo::exists(home.file("mail redacted.png")));
}

TEST_F(ImageVerbs, RedactCoversEveryFindingAndReportsThemAsJson) {
    const QStringList lines{"Write to jane.doe@example.com today", "Server 192.168.10.20 is down",
                            "Nothing private on this line"};
    const fixtures::Shot shot = fixtures::lines(lines, Style{});
    const QString path = write(shot.image, "shot.png");
    const ProcessResult r = runOrvindel({"redact", path, "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(doc["summary"].toString(), "Hid 2 items: 1 IP address, 1 email");
    const QString out = home.file("shot redacted.png");
    EXPECT_EQ(doc["output"].toString(), out);
    const QImage redacted(out);
    ASSERT_FALSE(redacted.isNull());
    EXPECT_EQ(redacted.size(), shot.image.size());

    const QJsonArray findings = doc["findings"].toArray();
    ASSERT_EQ(findings.size(), 2);
    QStringList kinds;
    for (const QJsonValue& v : findings) {
        const QJsonObject f = v.toObject();
        kinds << f["kind"].toString();
        const QJsonObject rect = f["rect"].toObject();
        // Bottom-left origin in the report; the picture is addressed from the top.
        // The pixelate box covers the finding widened to whole pixels.
        const int x = int(std::floor(rect["x"].toDouble())), y = int(std::floor(rect["y"].toDouble()));
        // The far edge is rounded up before the near one is subtracted. With x 10.4 and width 20.3
        // the edge 30.7 becomes 31, so w is 21; rounding the width alone could miss a pixel
        // column.
        const int w = int(std::ceil(rect["x"].toDouble() + rect["width"].toDouble())) - x;
        const int h = int(std::ceil(rect["y"].toDouble() + rect["height"].toDouble())) - y;
        // Flips the origin: in a picture 300 high, y 10 and h 21 give top 269, leaving 10 rows
        // beneath the box.
        const int top = shot.image.height() - y - h;
        const QRect cover(x, top, w, h);
        SCOPED_TRACE(f["kind"].toString().toStdString());
        EXPECT_TRUE(cover.intersects(shot.lineRects[0]) || cover.intersects(shot.lineRects[1]));
        // Covered: one colour per 8-pixel cell (cells counted from the box's bottom-left corner),
        // so nothing of the text's shape is left.
        constexpr int block = 8;
        for (int yy = cover.top(); yy <= cover.bottom(); ++yy)
            for (int xx = cover.left(); xx <= cover.right(); ++xx) {
                // Integer division snaps to the cell's first column: with left 5, column 22 gives
                // 17 / 8 * 8 = 16, so 21.
                const int cellLeft = cover.left() + (xx - cover.left()) / block * block;
                // Rows are counted upwards, so a partial cell falls at the top edge. With bottom
                // 289, row 275 belongs to the cell whose lowest row is 281.
                const int cellBottom = cover.bottom() - (cover.bottom() - yy) / block * block;
                ASSERT_EQ(redacted.pixel(xx, yy), redacted.pixel(cellLeft, cellBottom)) << "at " << xx << "," << yy;
            }
        EXPECT_NE(redacted.copy(cover), shot.image.copy(cover));
    }
    // Sorted so that the check doesn't depend on the order of the findings.
    kinds.sort();
    EXPECT_EQ(kinds, QStringList({"email", "ip"}));
    // The line without private text is untouched.
    const QRect plain = shot.lineRects[2];
    // Images of different formats compare unequal, so both sides are brought to one format first.
    EXPECT_EQ(redacted.copy(plain).convertToFormat(QImage::Format_RGB32),
              shot.image.copy(plain).convertToFormat(QImage::Format_RGB32));
}

TEST_F(ImageVerbs, RedactWritesWhereAskedAndSaysWhenThereIsNothing) {
    QImage white(300, 200, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString path = write(white, "clean.png");
    const QString target = home.file("elsewhere.png");
    const ProcessResult r = runOrvindel({"redact", path, "-o", target});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The copy is written even when there was nothing to hide, and its path follows the message.
    EXPECT_EQ(r.out, "No private info found\n" + target + "\n");
    EXPECT_TRUE(QFileInfo::exists(target));
    const ProcessResult same = runOrvindel({"redact", path, "-o", path});
    // Refusing the input as target has its own exit code, 2, apart from the 1 for missing language
    // data.
    EXPECT_EQ(same.exitCode, 2) << "the input is never replaced";
    EXPECT_EQ(QImage(path).size(), white.size());
}

}  // namespace
