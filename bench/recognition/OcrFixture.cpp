// Draws the text-heavy screenshot that the recognition comparison reads, and scores what a
// recogniser made of it.
//   orv_ocr_fixture screen IMAGE.png TEXT.txt   the screenshot and the lines it shows
//   orv_ocr_fixture cer TEXT.txt OUTPUT.txt     character error rate of OUTPUT, in per cent
//   orv_ocr_fixture corpus WORKDIR [NAME]       the drawn corpus in full (or the screens whose
//                                               name matches the expression NAME): planted items covered by the
//                                               privacy scan, and CER and word recall of ours and
//                                               of the tesseract command, per screen. The
//                                               command's text is kept in WORKDIR and reused.
//                                               With ORV_CORPUS_SHOW=1 each screen's misread
//                                               lines and missed items are shown too.
#include "recognition/LineLayout.h"
#include "recognition/OCR.h"
#include "recognition/PrivacyScanner.h"
#include "recognition/ScreenCorpus.h"
#include "recognition/TextFixtures.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cstdio>
#include <map>

namespace {

QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The tesseract command's text of a screen, kept in `dir` and reused by later runs.
QString tesseractText(const QImage& image, const QString& dir, const QString& name) {
    const QString kept = dir + "/" + name + ".tesseract.txt";
    if (QFile::exists(kept)) return readAll(kept);
    const QString out = fixtures::tesseractCommand(image, dir, name);
    QFile::remove(dir + "/" + name + ".png");
    QFile f(kept);
    if (!out.isEmpty() && f.open(QIODevice::WriteOnly)) f.write(out.toUtf8());
    return out;
}

// The expected lines that the text does not hold as they stand, each with its nearest reading.
void showMisreadLines(const QStringList& expected, const QString& text) {
    const QStringList got = text.split('\n', Qt::SkipEmptyParts);
    for (const QString& want : expected) {
        if (got.contains(want)) continue;
        QString nearest;
        int best = int(want.size()) + 1;
        for (const QString& g : got)
            if (const int d = fixtures::editDistance(want, g); d < best) {
                best = d;
                nearest = g;
            }
        std::printf("    want %s\n    read %s\n", qPrintable(want), qPrintable(nearest));
    }
}

// The lines the privacy scan read where an item is drawn, as read and as the rules see them.
void showScanReading(const QImage& image, const QRect& where) {
    const Result<QList<platform::OcrLine>> lines = TextReader::read(image, PrivacyScanner::settings());
    for (const platform::OcrLine& l : lines ? *lines : QList<platform::OcrLine>{})
        if (l.box.intersects(where))
            std::printf("      scan read %s\n      rules see %s\n", qPrintable(l.text),
                        qPrintable(LineLayout::joinedTokens(l).text));
}

int corpusSweep(const QString& dir, const QString& only) {
    const bool show = qEnvironmentVariableIntValue("ORV_CORPUS_SHOW") != 0;
    struct Totals {
        int planted = 0, covered = 0, touched = 0;
        long chars = 0;
        double ourErrors = 0, theirErrors = 0, ourRecall = 0, theirRecall = 0;
        int uiScreens = 0;
    };
    std::map<QString, Totals> groups;
    Totals all;
    int worse = 0;
    std::printf("%-44s %9s %7s %9s %9s %8s %8s\n", "screen", "covered", "touched", "CER ours", "CER tess", "rec ours",
                "rec tess");
    for (const corpus::Look& look : corpus::sweep()) {
        const corpus::Screen s = corpus::draw(look);
        if (!s.name.contains(QRegularExpression(only))) continue;
        if (show) s.image.save(dir + "/" + s.name + ".shown.png");
        const Result<QList<PrivacyFinding>> found = PrivacyScanner::scanSync(s.image);
        QList<QRect> covers;
        for (const PrivacyFinding& f : found ? *found : QList<PrivacyFinding>{})
            covers << QRectF(f.rect.x(), s.image.height() - f.rect.y() - f.rect.height(), f.rect.width(),
                             f.rect.height())
                          .toRect();
        int planted = 0, covered = 0, touched = 0;
        for (const corpus::Item& item : s.items) {
            if (item.kind) {
                ++planted;
                const bool whole = corpus::uncovered(s.image, item.rect, covers).isEmpty();
                covered += whole;
                if (show && !whole) {
                    std::printf("    MISSED %s\n", qPrintable(item.text));
                    showScanReading(s.image, item.rect);
                }
            } else {
                const bool hit = corpus::touched(s.image, item.rect, covers);
                touched += hit;
                if (show && hit) std::printf("    TOUCHED %s\n", qPrintable(item.text));
            }
        }
        const QString ours = OCR::recognizeSync(s.image), theirs = tesseractText(s.image, dir, s.name);
        if (show) showMisreadLines(s.lines, ours);
        if (show) std::printf("%s\n", qPrintable(ours));
        const double cerOurs = fixtures::characterErrorRate(s.lines, ours);
        const double cerTheirs = fixtures::characterErrorRate(s.lines, theirs);
        const double recOurs = corpus::wordRecall(s.lines, ours), recTheirs = corpus::wordRecall(s.lines, theirs);
        long chars = 0;
        for (const QString& l : s.lines) chars += l.simplified().size();
        worse += cerOurs > cerTheirs;
        std::printf("%-44s %5d/%-3d %7d %8.2f%% %8.2f%% %8.3f %8.3f\n", qPrintable(s.name), covered, planted, touched,
                    100 * cerOurs, 100 * cerTheirs, recOurs, recTheirs);
        std::fflush(stdout);
        const QString group = QStringLiteral("%1 x%2").arg(look.dark ? "dark" : "light").arg(look.scale);
        for (Totals* t : {&groups[group], &all}) {
            t->planted += planted;
            t->covered += covered;
            t->touched += touched;
            t->chars += chars;
            t->ourErrors += cerOurs * chars;
            t->theirErrors += cerTheirs * chars;
            if (s.userInterface) {
                t->ourRecall += recOurs;
                t->theirRecall += recTheirs;
                ++t->uiScreens;
            }
        }
    }
    auto line = [](const QString& name, const Totals& t) {
        std::printf(
            "%-10s covered %d/%d (%.1f %%, budget >= 98 %%), look-alikes touched %d (budget 0), CER ours %.2f %% "
            "tesseract %.2f %% (budget <= 2 %%), UI word recall ours %.3f tesseract %.3f (budget >= 0.98, +0.03)\n",
            qPrintable(name), t.covered, t.planted, 100.0 * t.covered / std::max(1, t.planted), t.touched,
            100 * t.ourErrors / std::max(1L, t.chars), 100 * t.theirErrors / std::max(1L, t.chars),
            t.ourRecall / std::max(1, t.uiScreens), t.theirRecall / std::max(1, t.uiScreens));
    };
    for (const auto& [name, t] : groups) line(name, t);
    line("all", all);
    std::printf("screens where our CER is above the tesseract command's: %d\n", worse);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == "screen") {
        const fixtures::Shot shot = fixtures::screen();
        QFile text(args[2]);
        if (!shot.image.save(args[1]) || !text.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "orv_ocr_fixture: cannot write the fixture\n");
            return 1;
        }
        text.write(shot.lines.join('\n').toUtf8() + '\n');
        return 0;
    }
    if (args.size() == 3 && args[0] == "cer") {
        const QStringList expected = readAll(args[1]).split('\n', Qt::SkipEmptyParts);
        std::printf("%.2f\n", 100.0 * fixtures::characterErrorRate(expected, readAll(args[2])));
        return 0;
    }
    if ((args.size() == 2 || args.size() == 3) && args[0] == "corpus") return corpusSweep(args[1], args.value(2));
    std::fprintf(stderr, "usage: orv_ocr_fixture screen IMAGE TEXT | cer TEXT OUTPUT | corpus WORKDIR [NAME]\n");
    return 2;
}
