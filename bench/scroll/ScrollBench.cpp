// The stitcher between two captures of the scrolling-capture loop: `add` of a 1600×1800 frame of
// a realistic page scrolled by about a third of the frame (budget: median ≤ 4 ms), and the
// memory a 30000-row capture keeps (budget: about one copy of the result plus two frames).
#include "scroll/ScrollStitcher.h"

#include "TestPages.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 1600, kFrame = 1800, kStep = 600, kIgnore = 24;

const testpages::Chrome& chrome() {
    static const testpages::Chrome c = testpages::windowChrome(kWidth, 100, 60, 24);
    return c;
}

// Ten frames of a rendered article, each scrolled about a third of a frame below the last.
const std::vector<QImage>& frames() {
    static const std::vector<QImage> list = [] {
        const QImage document = testpages::renderedDocument(kWidth, kFrame + 10 * kStep + 200, 7);
        std::vector<QImage> v;
        for (int i = 0; i < 10; ++i)
            v.push_back(testpages::viewOf(document, i * kStep + (i * 37) % 41, kFrame, chrome()));
        return v;
    }();
    return list;
}

void BM_AddFrame(benchmark::State& state) {
    const std::vector<QImage>& f = frames();
    std::optional<ScrollStitcher> stitcher;
    size_t next = f.size();
    int rows = 0;
    for (auto _ : state) {
        if (next == f.size()) {
            state.PauseTiming();
            stitcher.emplace(30000, kIgnore);
            stitcher->add(f[0]);
            next = 1;
            state.ResumeTiming();
        }
        const ScrollStitcher::Status s = stitcher->add(f[next++]);
        if (s.kind != ScrollStitcher::Status::Kind::added) {
            state.SkipWithError(("unexpected status " + toString(s).toStdString()).c_str());
            break;
        }
        rows = s.rows;
    }
    state.counters["rows_added"] = rows;
    state.SetLabel("1600x1800 frame, header 100, footer 60, shift ~600");
}
BENCHMARK(BM_AddFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// As in a capture loop: every frame is a new image (a grab), and the caller keeps none of them.
void BM_AddGrabbedFrame(benchmark::State& state) {
    const std::vector<QImage>& f = frames();
    std::optional<ScrollStitcher> stitcher;
    size_t next = f.size();
    for (auto _ : state) {
        state.PauseTiming();
        if (next == f.size()) {
            stitcher.emplace(30000, kIgnore);
            stitcher->add(f[0].copy());
            next = 1;
        }
        QImage grabbed = f[next++].copy();
        state.ResumeTiming();
        const ScrollStitcher::Status s = stitcher->add(std::exchange(grabbed, QImage()));
        if (s.kind != ScrollStitcher::Status::Kind::added) {
            state.SkipWithError(("unexpected status " + toString(s).toStdString()).c_str());
            break;
        }
    }
    state.SetLabel("as above, each frame a fresh image released by the caller");
}
BENCHMARK(BM_AddGrabbedFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Analyze(benchmark::State& state) {
    const QImage& frame = frames()[1];
    for (auto _ : state) benchmark::DoNotOptimize(ScrollStitcher::analyze(frame, kIgnore));
}
BENCHMARK(BM_Analyze)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindShift(benchmark::State& state) {
    const auto a = ScrollStitcher::analyze(frames()[1], kIgnore);
    const auto b = ScrollStitcher::analyze(frames()[2], kIgnore);
    for (auto _ : state) benchmark::DoNotOptimize(ScrollStitcher::findShift(*a, *b, 100, kFrame - 60));
}
BENCHMARK(BM_FindShift)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A whole capture to the 30000-row cap. The frames are cut one at a time, as a capture loop
// delivers them, so the heap growth is the stitcher's plus the one frame in hand.
void BM_Capture30000Rows(benchmark::State& state) {
    const QImage document = testpages::renderedDocument(kWidth, 30000 + 2 * kFrame, 11);
    double retained = 0, peak = 0, result = 0, composeMs = 0;
    int frameCount = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = heapInUse();
        std::size_t high = 0;
        ScrollStitcher stitcher(30000, kIgnore);
        frameCount = 0;
        for (int offset = 0;; offset += kStep) {
            const ScrollStitcher::Status s = stitcher.add(testpages::viewOf(document, offset, kFrame, chrome()));
            ++frameCount;
            high = std::max(high, heapInUse() - before);
            if (s.kind == ScrollStitcher::Status::Kind::full) break;
            if (s.kind != ScrollStitcher::Status::Kind::added && s.kind != ScrollStitcher::Status::Kind::firstFrame) {
                state.SkipWithError(("unexpected status " + toString(s).toStdString()).c_str());
                return;
            }
        }
        retained = double(stitcher.retainedBytes());
        peak = double(high);
        const auto start = std::chrono::steady_clock::now();
        const std::optional<QImage> image = stitcher.result();
        composeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        result = image ? double(image->sizeInBytes()) : 0;
    }
    const double frameBytes = double(kWidth) * kFrame * 4;
    const double mb = 1 << 20;
    state.counters["frames"] = frameCount;
    state.counters["result_MiB"] = result / mb;
    state.counters["retained_MiB"] = retained / mb;
    state.counters["peak_heap_MiB"] = peak / mb;
    state.counters["bound_MiB"] = (result + 2 * frameBytes) / mb;
    state.counters["result_ms"] = composeMs;
    state.SetLabel(retained <= result + 2 * frameBytes ? "within one result + two frames"
                                                       : "OVER one result + two frames");
}
BENCHMARK(BM_Capture30000Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
