#include "app/PhotoLike.h"
#include "imageio/PngEncoder.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>

#include <benchmark/benchmark.h>

namespace {

void BM_PngPhoto1080p(benchmark::State& state) {
    const QImage img = photoLike(1920, 1080);
    qint64 bytes = 0;
    for (auto _ : state) bytes = PngEncoder::encode(img, PngEncoder::Options{72, int(state.range(0))}).size();
    state.counters["KiB"] = double(bytes) / 1024;
}
BENCHMARK(BM_PngPhoto1080p)->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

// The library's way on the same picture: libpng through Qt's own writer (one thread), at zlib's
// level given as the argument; 6 is libpng's default, what QImage::save writes.
void BM_QtPngPhoto1080p(benchmark::State& state) {
    const QImage img = photoLike(1920, 1080);
    const int level = int(state.range(0));
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setCompression((91 * level + 8) / 9);  // Qt takes 0…100 and hands libpng c·9/91
        if (!writer.write(img)) state.SkipWithError("Qt's PNG writer failed");
        bytes = png.size();
    }
    state.counters["KiB"] = double(bytes) / 1024;
}
BENCHMARK(BM_QtPngPhoto1080p)->Arg(1)->Arg(2)->Arg(3)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
