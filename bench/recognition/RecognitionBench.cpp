// PrivacyScanner::detect on one line of screen text (the scanner runs it on every recognised
// line), and recognition of a whole text-heavy screenshot inside the process (recognisers
// loaded), and finding its lines alone.
#include "recognition/ImagePrep.h"
#include "recognition/LineFinder.h"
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

// Finding the lines of the same screenshot, the part of recognition before any line is read.
void BM_FindLines(benchmark::State& state) {
    const QImage gray = ImagePrep::toGray(fixtures::screen().image);
    for (auto _ : state) {
        QImage layout = gray;
        ImagePrep::normalisePolarity(layout);
        benchmark::DoNotOptimize(LineFinder::lines(layout));
    }
}
BENCHMARK(BM_FindLines)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // fonts for the drawn screenshot
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
