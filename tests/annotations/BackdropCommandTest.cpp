/*
 * Runs the `backdrop` verb on a small red image and checks its exit code, its lines on the error
 * output and the size and pixels of the file it writes. Saved settings reach the verb through the
 * preferences store, so a test writes them with Prefs before the run. Expected sizes follow from
 * the 100 × 50 input: each side grows by twice the padding in points times the scale. Exit code 1
 * stands for a file that cannot be read or written, 2 for wrong arguments.
 */
#include "PixelHelpers.h"
#include "store/Prefs.h"
#include "support/TempHome.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

class BackdropCommand : public ::testing::Test {
protected:
    // Must stay the first member: the two paths below are initialised from it, in order of
    // declaration.
    TempHome home;
    QString input = home.file("in.png");
    QString output = home.file("out.png");
    // A file as our captures write it: 72 dpi per point of scale.
    static QImage atScale(double scale) {
        QImage img = filled(100, 50, Qt::red);
        // QImage keeps whole dots per metre, so the value is rounded: 72 / 0.0254 gives 2835 for
        // scale 1, and scale 2 gives 5669. The pixel size is 100 × 50 for any scale.
        img.setDotsPerMeterX(int(std::lround(72 * scale / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(72 * scale / 0.0254)));
        return img;
    }
    void SetUp() override { ASSERT_TRUE(atScale(1).save(input)); }
};

// Only lines the command itself writes (Qt may add its own notices about the environment).
int ownLines(const QString& err) {
    int n = 0;
    for (const QString& line : err.split('\n'))
        if (line.startsWith("orvindel:")) ++n;
    return n;
}

TEST_F(BackdropCommand, OptionsDescribeTheFrame) {
    ASSERT_TRUE(Prefs::setValue("bd.style", 7).ok());
    const ProcessResult r = runOrvindel(
        {"backdrop", input, "-o", output, "--padding", "56", "--radius", "10", "--shadow", "off", "--scale", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage out(output);
    // 56 points at scale 2 are 112 pixels on each side: 100 + 224 = 324 and 50 + 224 = 274. The
    // option decides here, as the file itself says scale 1.
    EXPECT_EQ(out.size(), QSize(324, 274));
    EXPECT_EQ(out.pixelColor(5, 5), QColor(Qt::white));
    // The centre of the frame, where the input image must show.
    EXPECT_TRUE(reddish(out.pixelColor(162, 137)));
}

// Padding and radius beyond the background panel's sliders (160 and 40 points) are capped and
// said to be, from the options as from the saved backdrop; the frame is still made.
TEST_F(BackdropCommand, PaddingAndRadiusAreCappedToThePanelsRanges) {
    // The expected size is the same in all rows, because each ends up at 160 points: 100 + 2 * 320
    // = 740 and 50 + 2 * 320 = 690. A saved padding of 56 would give 324 × 274, so the size also
    // shows that the option goes before the saved value.
    ASSERT_TRUE(Prefs::setValue("bd.style", 7).ok());
    const struct {
        const char* name;
        QStringList options;
        double savedPadding;
        QSize size;
        int warnings;
    } rows[] = {
        {"within the ranges", {"--padding", "160", "--radius", "40"}, 56, QSize(740, 690), 0},
        {"padding far beyond", {"--padding", "1e4"}, 56, QSize(740, 690), 1},
        {"both beyond", {"--padding", "161", "--radius", "1000"}, 56, QSize(740, 690), 2},
        {"a saved padding beyond", {}, 5000, QSize(740, 690), 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one home, so each sets the saved padding it relies on.
        ASSERT_TRUE(Prefs::setValue("bd.padding", row.savedPadding).ok());
        const ProcessResult r = runOrvindel(QStringList{"backdrop", input, "-o", output, "--scale", "2"} + row.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // One line for each capped value, so padding and radius together give two.
        EXPECT_EQ(ownLines(r.err), row.warnings) << r.err.toStdString();
        if (row.warnings > 0) {
            EXPECT_TRUE(r.err.contains("is used")) << r.err.toStdString();
        }
        EXPECT_EQ(QImage(output).size(), row.size);
    }
}

TEST_F(BackdropCommand, UsesTheSavedBackdropWhereNoOptionIsGiven) {
    ASSERT_TRUE(Prefs::setValue("bd.style", 9).ok());
    ASSERT_TRUE(Prefs::setValue("bd.custom", 0x102030).ok());
    ASSERT_TRUE(Prefs::setValue("bd.padding", 8).ok());
    ASSERT_TRUE(Prefs::setValue("bd.shadow", false).ok());
    const ProcessResult r = runOrvindel({"backdrop", input, "-o", output});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage out(output);
    // Without --scale the file's 72 dpi mean scale 1: 100 + 2 * 8 = 116 and 50 + 2 * 8 = 66.
    EXPECT_EQ(out.size(), QSize(116, 66));
    EXPECT_EQ(out.pixelColor(2, 2), QColor(0x10, 0x20, 0x30));
    // A 144 dpi file is a scale-2 capture: the padding in points doubles in pixels.
    ASSERT_TRUE(atScale(2).save(input));
    ASSERT_EQ(runOrvindel({"backdrop", input, "-o", output}).exitCode, 0);
    // Now 8 points are 16 pixels on each side: 100 + 32 = 132 and 50 + 32 = 82.
    EXPECT_EQ(QImage(output).size(), QSize(132, 82));
}

// "--style" is also a Qt option; the verb must get it, not the application object.
TEST_F(BackdropCommand, StyleOption) {
    ASSERT_EQ(runOrvindel({"backdrop", input, "-o", output, "--style", "12"}).exitCode, 2);
    ASSERT_EQ(runOrvindel({"backdrop", input, "-o", output, "--style", "ocean"}).exitCode, 2);
    // Comes before the first run that succeeds, while a file here could only be from a refused
    // style.
    ASSERT_FALSE(QFile::exists(output));
    const ProcessResult framed =
        runOrvindel({"backdrop", input, "-o", output, "--style", "7", "--padding", "10", "--shadow", "off"});
    ASSERT_EQ(framed.exitCode, 0) << framed.err.toStdString();
    EXPECT_EQ(QImage(output).pixelColor(2, 2), QColor(Qt::white));
    // The value begins with a dash but must be read as the value of --style, not as another
    // option.
    const ProcessResult r = runOrvindel({"backdrop", input, "-o", output, "--style", "-1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(output).size(), QSize(100, 50));  // style -1 writes the image as it is
}

TEST_F(BackdropCommand, FailuresAndMisuse) {
    QFile corrupt(home.file("corrupt.png"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // A correct PNG signature followed by junk: the file looks like a PNG at its start and fails
    // only when it is decoded.
    corrupt.write("\x89PNG\r\n\x1a\nnot really");
    corrupt.close();
    struct Row {
        const char* name;
        QStringList args;
        int exitCode;
    };
    // A negative padding is misuse, unlike one that is too large, which is capped with a warning.
    const Row rows[] = {
        {"missing input", {"backdrop", home.file("nope.png"), "-o", output}, 1},
        {"corrupt input", {"backdrop", home.file("corrupt.png"), "-o", output}, 1},
        {"unwritable output", {"backdrop", input, "-o", home.file("no/such/folder/out.png")}, 1},
        {"no output", {"backdrop", input}, 2},
        {"no input", {"backdrop", "-o", output}, 2},
        {"unknown option", {"backdrop", input, "-o", output, "--glow"}, 2},
        {"negative padding", {"backdrop", input, "-o", output, "--padding", "-3"}, 2},
        {"shadow neither on nor off", {"backdrop", input, "-o", output, "--shadow", "yes"}, 2},
        {"zero scale", {"backdrop", input, "-o", output, "--scale", "0"}, 2},
        {"option without value", {"backdrop", input, "-o", output, "--radius"}, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ProcessResult p = runOrvindel(r.args);
        EXPECT_EQ(p.exitCode, r.exitCode) << p.err.toStdString();
        if (r.exitCode == 1) {
            EXPECT_EQ(ownLines(p.err), 1) << "one clear line: " << p.err.toStdString();
        }
        // No row may leave an output file, which also means that a file found here comes from the
        // row at hand.
        EXPECT_FALSE(QFile::exists(output));
    }
    EXPECT_EQ(runOrvindel({"backdrop", "--help"}).exitCode, 0);
}

}  // namespace
