#include "app/PhotoLike.h"
#include "imageio/PngEncoder.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_PngPhoto1080p(benchmark::State& state) {
    const QImage img = photoLike(1920, 1080);
    qint64 bytes = 0;
    for (auto _ : state) bytes = PngEncoder::encode(img, PngEncoder::Options{72, int(state.range(0))}).size();
    state.counters["KiB"] = double(bytes) / 1024;
}
BENCHMARK(BM_PngPhoto1080p)->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
