// PrivacyScanner::detect on one line of screen text (the scanner runs it on every recognised
// line), and recognition of a whole text-heavy screenshot inside the process (recognisers
// loaded), and finding its lines alone, beside Tesseract's own layout analysis doing the same.
#include "recognition/ImagePrep.h"
#include "recognition/LineFinder.h"
#include "recognition/OCR.h"
#include "recognition/PrivacyScanner.h"
#include "recognition/ScreenCorpus.h"
#include "recognition/TextFixtures.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <memory>

namespace {

// 120 characters with a little of everything the rules look for.
const QString kLine = QStringLiteral(
    "Contact jane.doe@example.com or +1 650 253 0000, card 4111 1111 1111 1111, host 10.0.0.12, password: hunter2 ok");

void BM_DetectMixedLine(benchmark::State& state) {
    QString line = kLine.leftJustified(120, QLatin1Char('.'), true);
    for (auto _ : state) benchmark::DoNotOptimize(PrivacyScanner::detect(line));
}
BENCHMARK(BM_DetectMixedLine)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_DetectPlainLine(benchmark::State& state) {
    const QString line = QStringLiteral(
        "The quarterly report is due on Friday, so please send your figures to the finance team before noon today, "
        "thank you!!");
    for (auto _ : state) benchmark::DoNotOptimize(PrivacyScanner::detect(line.leftJustified(120, ' ', true)));
}
BENCHMARK(BM_DetectPlainLine)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Lines of ordinary prose around one private item each, padded to 120 characters: the cost of
// each rule when it has something to find.
void BM_DetectOneKind(benchmark::State& state, const char* text) {
    const QString line = QString::fromUtf8(text).leftJustified(120, QLatin1Char(' '), true);
    for (auto _ : state) benchmark::DoNotOptimize(PrivacyScanner::detect(line));
}
#define ORV_DETECT_BENCH(name, text)                \
    BENCHMARK_CAPTURE(BM_DetectOneKind, name, text) \
        ->Repetitions(9)                            \
        ->ReportAggregatesOnly(true)                \
        ->Unit(benchmark::kMicrosecond)
ORV_DETECT_BENCH(
    phone_national,
    "If the replacement part has not arrived by Monday, call our service desk on (650) 253-0000 and quote the order.");
ORV_DETECT_BENCH(phone_international,
                 "If the replacement part has not arrived by Monday, call our service desk on +44 20 7946 0958 and "
                 "quote the order.");
ORV_DETECT_BENCH(
    card, "The booking was paid with the card 4111 1111 1111 1111 and the receipt went to the address on the account.");
ORV_DETECT_BENCH(
    ssn, "The form asks for the identity number 078-05-1120 of the applicant and the date on which it was issued.");
ORV_DETECT_BENCH(
    iban,
    "Please transfer the deposit to GB82 WEST 1234 5698 7654 32 before the end of the month and keep the receipt.");
ORV_DETECT_BENCH(
    ip, "The build server at 192.168.1.20 stopped answering during the night, so the morning jobs did not run at all.");
ORV_DETECT_BENCH(
    secret,
    "Rotate the key sk_live_4eC39HqLyjWDarjtT1zdp7dc in the settings page before the release goes out tomorrow.");
ORV_DETECT_BENCH(
    password,
    "The new wifi for the meeting rooms is Guest5G and the password: Sunflower-2024 until the end of the week.");
ORV_DETECT_BENCH(
    email,
    "Send the signed copy of the contract to jane.doe@example.com before Friday so that legal can file it in time.");

void BM_RecognizeScreen(benchmark::State& state) {
    const QImage image = fixtures::screen().image;
    OCR::recognizeSync(image);  // loads the recognisers once, as a running program has them
    for (auto _ : state) benchmark::DoNotOptimize(OCR::recognizeSync(image));
}
BENCHMARK(BM_RecognizeScreen)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whether the text drawn in `row` (its advance box; `ink`, its inked pixels) is found as it is: the
// boxes over the middle of its ink stay in its row (none reaches into the row above or below, nor
// further than `reach` past its ends, into the next column) and together reach both ends of its
// ink. Pieces of a row are fine: they are joined once read.
bool foundAsItIs(const QList<QRect>& boxes, const QRect& row, const QRect& ink, int reach) {
    const QRect middle = ink.adjusted(0, ink.height() / 4, 0, -ink.height() / 4);
    int left = ink.right(), right = ink.left();
    bool any = false;
    for (const QRect& b : boxes) {
        if (!b.intersects(middle)) continue;
        if (b.top() < row.top() - 2 || b.bottom() > row.bottom() + 2 || b.left() < row.left() - reach ||
            b.right() > row.right() + reach)
            return false;
        any = true;
        left = std::min(left, b.left());
        right = std::max(right, b.right());
    }
    return any && left <= ink.left() + 2 && right >= ink.right() - 2;
}

// The lines drawn on `shot`, and how many of them `boxes` find as they are.
void reportLines(benchmark::State& state, const fixtures::Shot& shot, const QList<QRect>& boxes) {
    int found = 0;
    for (const QRect& line : shot.lineRects)
        found += foundAsItIs(boxes, line, corpus::inkIn(shot.image, line), line.height());
    state.counters["lines"] = double(shot.lineRects.size());
    state.counters["found"] = found;
    state.counters["boxes"] = double(boxes.size());
}

// Finding the lines of the same screenshot, the part of recognition before any line is read.
void BM_FindLines(benchmark::State& state) {
    const fixtures::Shot shot = fixtures::screen();
    const QImage gray = ImagePrep::toGray(shot.image);
    QList<QRect> boxes;
    for (auto _ : state) {
        QImage layout = gray;
        ImagePrep::normalisePolarity(layout);
        boxes = LineFinder::lines(layout);
        benchmark::DoNotOptimize(boxes);
    }
    reportLines(state, shot, boxes);
}
BENCHMARK(BM_FindLines)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// What LineFinder replaces: Tesseract's page layout analysis alone (no language data, no
// recognition), its text lines as the boxes.
class TesseractLayout {
public:
    TesseractLayout() {
        api_.InitForAnalysePage();
        api_.SetVariable("debug_file", "/dev/null");
        api_.SetPageSegMode(tesseract::PSM_AUTO);
    }
    ~TesseractLayout() { api_.End(); }
    QList<QRect> lines(const QImage& gray) {
        api_.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
        const std::unique_ptr<tesseract::PageIterator> it(api_.AnalyseLayout());
        QList<QRect> boxes;
        if (!it) return boxes;
        do {
            int l = 0, t = 0, r = 0, b = 0;
            if (it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b))
                boxes.append(QRect(QPoint(l, t), QPoint(r - 1, b - 1)));
        } while (it->Next(tesseract::RIL_TEXTLINE));
        return boxes;
    }

private:
    tesseract::TessBaseAPI api_;
};

// The same with Tesseract's layout analysis, on the same image made dark on light.
void BM_FindLinesByTesseractLayout(benchmark::State& state) {
    const fixtures::Shot shot = fixtures::screen();
    const QImage gray = ImagePrep::toGray(shot.image);
    TesseractLayout tesseract;
    QList<QRect> boxes;
    for (auto _ : state) {
        QImage layout = gray;
        ImagePrep::normalisePolarity(layout);
        boxes = tesseract.lines(layout);
        benchmark::DoNotOptimize(boxes);
    }
    reportLines(state, shot, boxes);
}
BENCHMARK(BM_FindLinesByTesseractLayout)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// Over the drawn corpus in its full sweep, its screens prepared beforehand: the items (planted and
// look-alikes) that the boxes find as they are, each a piece of a longer row.
template <typename Find>
void findCorpusLines(benchmark::State& state, Find find) {
    QList<corpus::Screen> screens;
    for (const corpus::Look& look : corpus::sweep()) screens << corpus::draw(look);
    QList<QImage> prepared;
    for (const corpus::Screen& s : screens) {
        prepared << ImagePrep::toGray(s.image);
        ImagePrep::normalisePolarity(prepared.back());
    }
    QList<QList<QRect>> boxes(screens.size());
    for (auto _ : state) {
        for (qsizetype i = 0; i < screens.size(); ++i) boxes[i] = find(prepared[i]);
        benchmark::DoNotOptimize(boxes);
    }
    int items = 0, found = 0;
    for (qsizetype i = 0; i < screens.size(); ++i)
        for (const corpus::Item& item : screens[i].items) {
            ++items;
            found +=
                foundAsItIs(boxes[i], item.rect, corpus::inkIn(screens[i].image, item.rect), screens[i].image.width());
        }
    state.counters["items"] = items;
    state.counters["found"] = found;
}
void BM_FindCorpusLines(benchmark::State& state) { findCorpusLines(state, LineFinder::lines); }
BENCHMARK(BM_FindCorpusLines)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_FindCorpusLinesByTesseractLayout(benchmark::State& state) {
    TesseractLayout tesseract;
    findCorpusLines(state, [&](const QImage& gray) { return tesseract.lines(gray); });
}
BENCHMARK(BM_FindCorpusLinesByTesseractLayout)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // fonts for the drawn screenshot
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
