// The privacy scan and text recognition on screens of every kind people capture (chat, terminal,
// config file, web form, table) in several fonts, sizes, themes and scales: every planted item
// fully covered, no look-alike touched, and the text read as drawn.
#include "recognition/OCR.h"
#include "recognition/PrivacyScanner.h"
#include "recognition/ScreenCorpus.h"
#include "recognition/TextFixtures.h"
#include "support/TempHome.h"

#include <QFuture>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

using corpus::Kind;
using corpus::Look;

// A representative part of the sweep that `make bench` runs in full: each kind, sans, serif and
// mono faces, 11 to 16 pixels, both themes and both scales.
const Look kLooks[] = {
    {Kind::chat, "DejaVu Sans", 13, false, 1.0},         {Kind::chat, "DejaVu Sans", 13, true, 1.0},
    {Kind::chat, "Liberation Sans", 15, false, 1.0},     {Kind::chat, "DejaVu Sans", 13, false, 2.0},
    {Kind::chat, "Liberation Serif", 16, true, 2.0},     {Kind::chat, "DejaVu Serif", 11, false, 1.0},
    {Kind::terminal, "DejaVu Sans Mono", 13, true, 1.0}, {Kind::terminal, "Liberation Mono", 14, false, 2.0},
    {Kind::config, "DejaVu Sans Mono", 13, false, 1.0},  {Kind::config, "Liberation Mono", 12, true, 1.0},
    {Kind::form, "DejaVu Sans", 14, false, 1.0},         {Kind::form, "Liberation Sans", 12, true, 2.0},
    {Kind::table, "DejaVu Sans", 13, false, 1.0},        {Kind::table, "Liberation Serif", 15, true, 1.0},
};

QList<QRect> coversOf(const QList<PrivacyFinding>& findings, int imageHeight) {
    QList<QRect> out;
    for (const PrivacyFinding& f : findings)
        out << QRectF(f.rect.x(), imageHeight - f.rect.y() - f.rect.height(), f.rect.width(), f.rect.height()).toRect();
    return out;
}

QImage redacted(const QImage& image, const QList<QRect>& covers) {
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    for (const QRect& r : covers) p.fillRect(r, QColor(0xe0, 0x40, 0x40));
    return out;
}

// One row per drawn item: screen, kind, item -> covered, MISSED (with the columns left
// readable), left or TOUCHED. Any miss or touched look-alike fails.
TEST(Corpus, EveryPlantedItemIsFullyCoveredAndNoLookAlikeTouched) {
    int planted = 0, covered = 0;
    QStringList misses;
    std::printf("  %-40s %-8s %-42s %s\n", "screen", "kind", "item", "result");
    for (const Look& look : kLooks) {
        const corpus::Screen s = corpus::draw(look);
        const Result<QList<PrivacyFinding>> found = PrivacyScanner::scanSync(s.image);
        ASSERT_TRUE(found) << found.error().toStdString();
        const QList<QRect> covers = coversOf(*found, s.image.height());
        // Reference images of redacted screens, to look at after the run.
        redacted(s.image, covers).save(artifactsDir() + "/corpus-redacted-" + s.name + ".png");
        for (const corpus::Item& item : s.items) {
            QString result;
            if (item.kind) {
                ++planted;
                const QRect open = corpus::uncovered(s.image, item.rect, covers);
                covered += open.isEmpty();
                result = open.isEmpty() ? QStringLiteral("covered")
                                        : QStringLiteral("MISSED (x %1 to %2 of %3 to %4 readable)")
                                              .arg(open.left())
                                              .arg(open.right())
                                              .arg(item.rect.left())
                                              .arg(item.rect.right());
            } else {
                result = corpus::touched(s.image, item.rect, covers) ? "TOUCHED" : "left";
            }
            std::printf("  %-40s %-8s %-42s %s\n", qPrintable(s.name),
                        item.kind ? qPrintable(privacyKindName(*item.kind)) : "innocent",
                        qPrintable(item.text.left(42)), qPrintable(result));
            if (result.startsWith("MISSED") || result == "TOUCHED") misses << s.name + ": " + result + " " + item.text;
        }
    }
    std::printf("  %d of %d planted items fully covered\n", covered, planted);
    EXPECT_TRUE(misses.isEmpty()) << misses.join('\n').toStdString();
}

// One row per screen of the whole corpus: our character error rate and word recall beside the
// tesseract command's on the same screen. Ours is no higher than the command's on any screen and
// at most 2 % over all; on interface screens (chat, form, table) the words are read at least 98 %
// of the time and at least 3 points more often than by the command.
TEST(Corpus, TextIsReadAsDrawnAndBetterThanByTheTesseractCommand) {
#ifdef __SANITIZE_ADDRESS__
    // A measure of accuracy, run in the release build: the sanitizers watch the same code through
    // the screens above, and reading all 156 here would take them minutes.
    GTEST_SKIP() << "accuracy is measured in the release build";
#endif
    if (QProcess::execute("tesseract", {"--version"}) != 0) GTEST_SKIP() << "the tesseract command is not installed";
    QTemporaryDir dir;
    double errors = 0, theirErrors = 0, recall = 0, theirRecall = 0;
    long chars = 0;
    int interfaceScreens = 0;
    std::printf("  %-44s %9s %9s %8s %8s\n", "screen", "CER ours", "CER tess", "rec ours", "rec tess");
    for (const Look& look : corpus::sweep()) {
        const corpus::Screen s = corpus::draw(look);
        SCOPED_TRACE(s.name.toStdString());
        // The command reads while we do.
        QFuture<QString> theirs =
            QtConcurrent::run([&] { return fixtures::tesseractCommand(s.image, dir.path(), s.name); });
        const QString text = OCR::recognizeSync(s.image);
        const QString their = theirs.result();
        ASSERT_FALSE(their.trimmed().isEmpty()) << "the tesseract command read nothing";
        const double cer = fixtures::characterErrorRate(s.lines, text),
                     theirCer = fixtures::characterErrorRate(s.lines, their);
        const double rec = corpus::wordRecall(s.lines, text), theirRec = corpus::wordRecall(s.lines, their);
        long n = 0;
        for (const QString& l : s.lines) n += l.simplified().size();
        errors += cer * n;
        theirErrors += theirCer * n;
        chars += n;
        if (s.userInterface) {
            recall += rec;
            theirRecall += theirRec;
            ++interfaceScreens;
        }
        std::printf("  %-44s %8.2f%% %8.2f%% %8.3f %8.3f\n", qPrintable(s.name), 100 * cer, 100 * theirCer, rec,
                    theirRec);
        EXPECT_LE(cer, theirCer) << "expected:\n"
                                 << s.lines.join('\n').toStdString() << "\nread:\n"
                                 << text.toStdString();
    }
    ASSERT_GT(interfaceScreens, 0);
    recall /= interfaceScreens;
    theirRecall /= interfaceScreens;
    std::printf(
        "  overall CER ours %.2f %%, tesseract command %.2f %% over %ld characters; interface word recall "
        "ours %.3f, tesseract command %.3f\n",
        100 * errors / chars, 100 * theirErrors / chars, chars, recall, theirRecall);
    EXPECT_LE(errors / chars, 0.02);
    EXPECT_GE(recall, 0.98);
    EXPECT_GE(recall, theirRecall + 0.03);
}

// Saves redacted screens (light, dark, terminal, form) to look at; checks nothing.
TEST(Corpus, ArtefactRedactedScreens) {
    for (const Look& look :
         {Look{Kind::chat, "DejaVu Sans", 13, false, 1.0}, Look{Kind::chat, "DejaVu Sans", 13, true, 1.0},
          Look{Kind::terminal, "DejaVu Sans Mono", 13, true, 1.0}, Look{Kind::form, "DejaVu Sans", 14, false, 1.0}}) {
        const corpus::Screen s = corpus::draw(look);
        const Result<QList<PrivacyFinding>> found = PrivacyScanner::scanSync(s.image);
        ASSERT_TRUE(found) << found.error().toStdString();
        redacted(s.image, coversOf(*found, s.image.height())).save(artifactsDir() + "/redacted-" + s.name + ".png");
    }
}

// Images that hold no text, or cannot be read at all: the scan says which, and never pretends.
TEST(Corpus, BadInputIsScannedWithoutTroubleOrFailsTruthfully) {
    QImage noise(640, 400, QImage::Format_RGB32);
    QRandomGenerator random(17);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random.generate() | 0xff000000u);
    QImage strip(1, 20000, QImage::Format_RGB32);
    strip.fill(Qt::black);
    QImage wide(20000, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QImage panels(800, 500, QImage::Format_RGB32);
    panels.fill(Qt::white);
    {
        QPainter p(&panels);
        p.fillRect(0, 0, 180, 500, QColor(0x1e, 0x1f, 0x22));
        p.fillRect(220, 40, 500, 300, QColor(0xf6, 0xf8, 0xfa));
        p.setPen(QColor(0xd0, 0xd7, 0xde));
        p.drawRect(220, 40, 500, 300);
    }
    struct Row {
        const char* name;
        QImage image;
    };
    const Row rows[] = {
        {"noise", noise}, {"1x20000_strip", strip}, {"20000x1_strip", wide}, {"panels_without_text", panels}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Result<QList<PrivacyFinding>> found = PrivacyScanner::scanSync(r.image);
        ASSERT_TRUE(found) << found.error().toStdString();
        EXPECT_TRUE(found->isEmpty()) << PrivacyScanner::summary(*found).toStdString();
        OCR::recognizeSync(r.image);
    }
    QTemporaryDir empty;
    TextReader::Settings s = PrivacyScanner::settings();
    s.dataPath = empty.path();
    EXPECT_FALSE(PrivacyScanner::scanSync(corpus::draw(kLooks[0]).image, s)) << "no language data is no clean bill";
}

}  // namespace
