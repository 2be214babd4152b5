// PrivacyScanner::detect on one line of screen text (the scanner runs it on every recognised
// line), and recognition of a whole text-heavy screenshot inside the process (recognisers loaded).
#include "recognition/OCR.h"
#include "recognition/PrivacyScanner.h"
#include "recognition/TextFixtures.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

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
        "The quarterly report is due on Friday, so please send your figures to the finance team before noon today, thank you!!");
    for (auto _ : state) benchmark::DoNotOptimize(PrivacyScanner::detect(line.leftJustified(120, ' ', true)));
}
BENCHMARK(BM_DetectPlainLine)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_RecognizeScreen(benchmark::State& state) {
    const QImage image = fixtures::screen().image;
    OCR::recognizeSync(image);  // loads the recognisers once, as a running program has them
    for (auto _ : state) benchmark::DoNotOptimize(OCR::recognizeSync(image));
}
BENCHMARK(BM_RecognizeScreen)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // fonts for the drawn screenshot
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
