// Text recognition on images Qt draws here: reading order, joining, images without text or
// unusable ones, missing language data, the accuracy on interface text in both themes and sizes
// (against the tesseract command on the same images), and what preparing the image gains.
#include "recognition/OCR.h"
#include "recognition/TextFixtures.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using fixtures::Style;

// Sets only the text and the box. The other fields keep their defaults, so the ordering can depend
// only on position and on the order in the list.
platform::OcrLine lineAt(const QString& text, QRect box) {
    platform::OcrLine l;
    l.text = text;
    l.box = box;
    return l;
}

// joinInReadingOrder gets hand-made boxes here, so no recogniser takes part. Each box is 20 pixels
// high, which makes the distance between two centres the distance between their tops: 109 against
// 100 is 9 and counts as one row, so x decides; 111 against 100 is 11, and the higher box wins
// although it stands further right.
TEST(ReadingOrder, SortsByCentreWithinOnePercentThenLeftToRight) {
    const QSize size(1000, 1000);  // 1 % is 10 pixels
    struct Row {
        const char* name;
        QList<platform::OcrLine> lines;  // in recogniser order
        const char* text;
    };
    const Row rows[] = {
        {"side_by_side_centres_9px_apart_left_first",
         {lineAt("right", QRect(600, 109, 200, 20)), lineAt("left", QRect(100, 100, 200, 20))},
         "left\nright"},
        {"right_block_11px_higher_comes_first",
         {lineAt("left", QRect(100, 111, 200, 20)), lineAt("right", QRect(600, 100, 200, 20))},
         "right\nleft"},
        {"top_to_bottom",
         {lineAt("c", QRect(0, 500, 10, 20)), lineAt("a", QRect(0, 10, 10, 20)), lineAt("b", QRect(0, 200, 10, 20))},
         "a\nb\nc"},
        {"equal_either_way_keep_recogniser_order",
         {lineAt("first", QRect(50, 100, 10, 20)), lineAt("second", QRect(50, 102, 10, 20))},
         "first\nsecond"},
        {"nothing", {}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(OCR::joinInReadingOrder(r.lines, size), QString::fromUtf8(r.text));
    }
}

// The blocks are 1 point apart in a picture 200 points high. That is 0.5 %, below the 1 % limit,
// so they count as one row and x puts the left one first.
TEST(Recognize, SideBySideBlocksReadLeftThenRight) {
    Style style;
    const fixtures::Shot shot = fixtures::blocks(
        {{{"Left column heading"}, QPoint(40, 60)}, {{"Right column notes"}, QPoint(420, 61)}}, style, QSize(760, 200));
    EXPECT_EQ(OCR::recognizeSync(shot.image), "Left column heading\nRight column notes");
}

// The x positions are those of the test before, so only the height can turn the order round.
TEST(Recognize, RightBlockMoreThanOnePercentHigherComesFirst) {
    Style style;
    // 200 points high: the right block is 6 points (3 %) higher.
    const fixtures::Shot shot = fixtures::blocks(
        {{{"Left column heading"}, QPoint(40, 66)}, {{"Right column notes"}, QPoint(420, 60)}}, style, QSize(760, 200));
    EXPECT_EQ(OCR::recognizeSync(shot.image), "Right column notes\nLeft column heading");
}

TEST(Recognize, ThreeLinesGiveExactlyTwoNewlines) {
    const QStringList lines{"Open the settings window", "Choose a folder for screenshots", "Press the save button"};
    const QString text = OCR::recognizeSync(fixtures::lines(lines, Style{}).image);
    // The count has its own check so that a blank line in between or a newline at the end shows up
    // as a plain number, next to the comparison of the texts.
    EXPECT_EQ(text.count('\n'), 2);
    EXPECT_EQ(text, lines.join('\n'));
}

TEST(Recognize, UnusableOrTextlessImagesGiveTheEmptyString) {
    // A new QImage of a given size holds uninitialised pixels, so each picture has to be filled
    // before it is used.
    QImage transparent(400, 200, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    QImage white(640, 400, QImage::Format_RGB32);
    white.fill(Qt::white);
    QImage shapes = white.copy();
    {
        // The inner block ends the painter before the image is copied into the rows below.
        QPainter p(&shapes);
        p.fillRect(QRect(40, 40, 200, 120), QColor(0x33, 0x66, 0xcc));
        p.setBrush(QColor(0xcc, 0x33, 0x33));
        p.drawEllipse(QRect(360, 80, 160, 160));
    }
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(Qt::black);
    struct Row {
        const char* name;
        QImage image;
    };
    const Row rows[] = {{"null_image", QImage()},
                        {"one_pixel", one},
                        {"fully_transparent", transparent},
                        {"plain_white", white},
                        {"shapes_without_text", shapes}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A null QString also compares equal to "", so this accepts either kind of empty result.
        EXPECT_EQ(OCR::recognizeSync(r.image), "");
    }
}

TEST(Recognize, VeryTallImageIsReadWithoutTrouble) {
    // 20000 pixels high, as a long scrolling capture can be, with text at both ends.
    const fixtures::Shot top = fixtures::lines({"Start of the page"}, Style{});
    // 1 % of this height is 200 pixels. The texts at the two ends are much further apart than
    // that, so the upper one must come first.
    QImage tall(600, 20000, QImage::Format_RGB32);
    tall.fill(Qt::white);
    {
        QPainter p(&tall);
        p.drawImage(0, 0, top.image);
        // The offset uses the height of the first picture for the second one too. A taller second
        // picture would be cut off at the bottom edge.
        p.drawImage(0, 20000 - top.image.height(), fixtures::lines({"End of the page"}, Style{}).image);
    }
    EXPECT_EQ(OCR::recognizeSync(tall), "Start of the page\nEnd of the page");
}

TEST(Recognize, MissingLanguageDataGivesTheEmptyStringOrAFailureThatSaysWhy) {
    QTemporaryDir empty;
    TextReader::Settings s = OCR::settings();
    // The directory exists but holds no files, so even the English data cannot be found there.
    s.dataPath = empty.path();
    const fixtures::Shot shot = fixtures::lines({"Some text to read"}, Style{});
    // recognizeSync returns a bare string, so a failure looks the same as an image without text.
    // The reason has to come from available or tryRecognize, which are checked next.
    EXPECT_EQ(OCR::recognizeSync(shot.image, s), "");
    EXPECT_FALSE(OCR::available(s)) << "a missing language file must be reported as such";
    EXPECT_TRUE(OCR::available(s).error().contains("eng.traineddata")) << OCR::available(s).error().toStdString();
    // What the windows and the verb use: recognition that could not run is not "no text".
    const Result<QString> tried = OCR::tryRecognize(shot.image, s);
    EXPECT_FALSE(tried);
    EXPECT_TRUE(tried.error().contains("eng.traineddata")) << tried.error().toStdString();
    // Reading the same image with the usual settings shows that the failures above came from the
    // data path and not from the picture.
    EXPECT_EQ(*OCR::tryRecognize(shot.image, OCR::settings()), "Some text to read");
    // A locale language without data is simply left out.
    s = OCR::settings();
    s.languages << "xyz";
    EXPECT_EQ(OCR::recognizeSync(shot.image, s), "Some text to read");
}

TEST(Recognize, AsynchronousResultArrivesOnTheGuiThreadAndNotAfterItsReceiverIsGone) {
    const fixtures::Shot shot = fixtures::lines({"Copied from the screen"}, Style{});
    QObject receiver;
    QString text;
    QThread* thread = nullptr;
    QEventLoop loop;
    // The callback writes to locals by reference, so they must live until it has run. An error
    // goes into the text as well, which makes the comparison below print the reason.
    OCR::recognize(shot.image, &receiver, [&](const Result<QString>& t) {
        text = t ? *t : "failed: " + t.error();
        thread = QThread::currentThread();
        loop.quit();
    });
    // Without this limit a callback that never comes would hang the test. After 60 seconds the
    // loop ends, the text is still empty and the comparison fails.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(text, "Copied from the screen");
    EXPECT_EQ(thread, QCoreApplication::instance()->thread());

    bool called = false;
    auto* gone = new QObject;
    // This request has no receiver and only gives the test something to wait for while the one
    // with the doomed receiver is under way.
    QFuture<QString> future = OCR::recognize(shot.image);
    OCR::recognize(shot.image, gone, [&](const Result<QString>&) { called = true; });
    // The receiver goes before this thread handles events again, so a callback queued for it would
    // still be undelivered at this point.
    delete gone;
    future.waitForFinished();
    // Events are handled for half a second so that a callback wrongly kept for the deleted object
    // gets its chance to run and set the flag.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(called);
}

// Only lines with content count: "first\n\nsecond\n" has an empty line in the middle and nothing
// after the last newline, which leaves 2. One line takes the singular, and no text has a message
// of its own.
TEST(CopiedMessage, CountsNonEmptyLines) {
    struct Row {
        const char* name;
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        {"nothing", "", "No text found"},
        {"single_word", "Hello", "Copied text (1 line)"},
        {"empty_line_and_final_newline", "first\n\nsecond\n", "Copied text (2 lines)"},
        {"three_lines", "a\nb\nc", "Copied text (3 lines)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(OCR::copiedMessage(QString::fromUtf8(r.text)), QString::fromUtf8(r.message));
    }
}

// English leads and is not repeated when the locale names it too, and two tags of one language
// give one entry: de-DE, de and en-GB become eng and deu. The region is dropped except for
// Chinese, where script or region chooses between the two data files. The C locale adds nothing.
TEST(Languages, EnglishFirstThenTheLocaleLanguagesByDataFileName) {
    EXPECT_EQ(OCR::languagesFor({"en-US"}), QStringList({"eng"}));
    EXPECT_EQ(OCR::languagesFor({"de-DE", "de", "en-GB"}), QStringList({"eng", "deu"}));
    EXPECT_EQ(OCR::languagesFor({"fr-CA", "pt-BR"}), QStringList({"eng", "fra", "por"}));
    EXPECT_EQ(OCR::languagesFor({"zh-Hant-TW"}), QStringList({"eng", "chi_tra"}));
    EXPECT_EQ(OCR::languagesFor({"zh-CN"}), QStringList({"eng", "chi_sim"}));
    EXPECT_EQ(OCR::languagesFor({"C"}), QStringList({"eng"}));
}

// Application windows in both themes, 11 to 16 points, at scale 1 and 2: at most 2 % of characters
// wrong, and no more than the tesseract command gets wrong on the same images.
TEST(Accuracy, InterfaceTextInBothThemesAndScales) {
    // A command that cannot be started also gives a nonzero result, so the whole test is skipped
    // then, including the limits that do not need the command.
    if (QProcess::execute("tesseract", {"--version"}) != 0) GTEST_SKIP() << "the tesseract command is not installed";
    QTemporaryDir dir;
    // Errors are summed as characters over all twelve screens, so a screen with more text weighs
    // more in the final rates.
    long ourErrors = 0, theirErrors = 0, rawErrors = 0, total = 0;
    for (bool dark : {false, true}) {
        for (int pt : {11, 13, 16}) {
            for (double scale : {1.0, 2.0}) {
                Style style;
                style.dark = dark;
                style.pointSize = pt;
                style.scale = scale;
                const QString name = QString("window-%1-%2pt-x%3").arg(dark ? "dark" : "light").arg(pt).arg(scale);
                SCOPED_TRACE(name.toStdString());
                const fixtures::Shot shot = fixtures::screen(style, QSize(900, 560));
                if (pt != 13) shot.image.save(artifactsDir() + "/ocr-" + name + ".png");
                long chars = 0;
                // Runs of white space count as one character, so the padding of a line does not
                // add to its weight.
                for (const QString& l : shot.lines) chars += l.simplified().size();
                // Same settings except for the preparation step, so the difference between the two
                // rates is due to that step alone.
                TextReader::Settings raw = OCR::settings();
                raw.prepare = false;
                const QString text = OCR::recognizeSync(shot.image);
                const double ours = fixtures::characterErrorRate(shot.lines, text);
                const double unprepared = fixtures::characterErrorRate(shot.lines, OCR::recognizeSync(shot.image, raw));
                const double theirs =
                    fixtures::characterErrorRate(shot.lines, fixtures::tesseractCommand(shot.image, dir.path(), name));
                std::printf("  %-26s CER ours %5.2f %%  unprepared %6.2f %%  tesseract command %6.2f %%\n",
                            qPrintable(name), 100 * ours, 100 * unprepared, 100 * theirs);
                // A single screen may reach 3 %, while the sum over all screens below is held to 2
                // %.
                EXPECT_LE(ours, 0.03) << "no single screen may be far off:\n" << text.toStdString();
                // Turns the rate back into a number of characters: 0.01 on a screen of 1500
                // characters adds 15 errors.
                ourErrors += std::lround(ours * chars);
                theirErrors += std::lround(theirs * chars);
                rawErrors += std::lround(unprepared * chars);
                total += chars;
            }
        }
    }
    const double ours = double(ourErrors) / total, theirs = double(theirErrors) / total,
                 raw = double(rawErrors) / total;
    std::printf("  all %ld characters: CER ours %.2f %%, unprepared %.2f %%, tesseract command %.2f %%\n", total,
                100 * ours, 100 * raw, 100 * theirs);
    EXPECT_LE(ours, 0.02);
    // A tie with the command is good enough, but the unprepared rate below must be strictly
    // higher.
    EXPECT_LE(ours, theirs);
    // Preparing the image (grey, dark on light, enlarged lines) is what gets there.
    EXPECT_LT(ours, raw);
}

// Needs no tesseract command, so this comparison still runs where the accuracy test is skipped.
// The fixture has to stay hard enough for the unprepared image to give errors: if both rates were
// zero, the strict comparison would fail.
TEST(Preparation, SmallTextOnMixedGroundsIsReadBetterPrepared) {
    Style style;
    style.dark = true;
    style.pointSize = 11;
    const fixtures::Shot shot = fixtures::screen(style, QSize(900, 560));
    TextReader::Settings raw = OCR::settings();
    raw.prepare = false;
    const double prepared = fixtures::characterErrorRate(shot.lines, OCR::recognizeSync(shot.image));
    const double unprepared = fixtures::characterErrorRate(shot.lines, OCR::recognizeSync(shot.image, raw));
    std::printf("  dark window, 11 pt: CER prepared %.2f %%, unprepared %.2f %%\n", 100 * prepared, 100 * unprepared);
    EXPECT_LT(prepared, unprepared);
    EXPECT_LE(prepared, 0.02);
}

}  // namespace
