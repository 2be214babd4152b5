// A fresh 5K output as Renderer::render and Backdrop::apply make one, its pages faulted in by
// copying the capture into it: ImageBuffer (2 MiB aligned, huge pages asked for) beside a plain
// QImage of the same size. "faults" counts the page faults of one output.
#include "annotations/ImageBuffer.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstring>

#include <sys/resource.h>

namespace {

long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

void newOutput(benchmark::State& state, bool huge) {
    QImage base(5120, 2880, QImage::Format_ARGB32_Premultiplied);
    base.fill(0xff336699u);
    const long before = minorFaults();
    for (auto _ : state) {
        QImage out = huge ? ImageBuffer::create(base.size()) : QImage(base.size(), QImage::Format_ARGB32_Premultiplied);
        if (out.isNull() || out.bytesPerLine() != base.bytesPerLine()) {
            state.SkipWithError("no output image");
            break;
        }
        std::memcpy(out.bits(), base.constBits(), std::size_t(base.sizeInBytes()));
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["faults"] = benchmark::Counter(double(minorFaults() - before), benchmark::Counter::kAvgIterations);
}

void BM_New5KOutputImageBuffer(benchmark::State& state) { newOutput(state, true); }
void BM_New5KOutputQImage(benchmark::State& state) { newOutput(state, false); }
BENCHMARK(BM_New5KOutputImageBuffer)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_New5KOutputQImage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
