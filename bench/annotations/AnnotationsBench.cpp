// Speed of the drawing paths that run on every canvas redraw, every export, every pixelate box and
// every framed capture.
#include "annotations/Backdrop.h"
#include "annotations/ImageSpace.h"
#include "annotations/Renderer.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A busy 5K "capture": gradient, panels and lines of text, opaque like a real screen grab.
QImage capture(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(240, 242, 245));
    g.setColorAt(1, QColor(200, 210, 225));
    p.fillRect(img.rect(), g);
    QFont f("sans-serif");
    f.setPixelSize(28);
    p.setFont(f);
    p.setPen(QColor(40, 44, 52));
    for (int y = 60; y < h; y += 44)
        p.drawText(QPoint(80 + (y % 300), y), "The quick brown fox jumps over the lazy dog 0123456789");
    return img;
}

// 50 annotations of every kind at the sizes a 5K capture gets (widths 4 pt × 2).
QList<Annotation> mixed(const QImage& base) {
    QList<Annotation> list;
    const QColor red(255, 59, 48);
    for (int i = 0; i < 50; ++i) {
        const double x = 200 + (i * 397) % 4400, y = 200 + (i * 263) % 2300;
        switch (i % 7) {
        case 0: list.append({kind::Arrow{{x, y}, {x + 500, y + 260}}, red, 8}); break;
        case 1: list.append({kind::Rect{QRectF(x, y, 600, 300)}, red, 8}); break;
        case 2: list.append({kind::Highlight{QRectF(x, y, 700, 56)}, red, 8}); break;
        case 3: {
            const Renderer::Patch patch = Renderer::pixelate(base, QRectF(x, y, 520, 64), 16);
            list.append({kind::Pixelate{patch.rect, patch.image}, red, 8});
            break;
        }
        case 4: list.append({kind::Text{"Look at this number", {x, y}, 64}, red, 8}); break;
        case 5: list.append({kind::Step{{x, y}, i / 7 + 1, 36}, red, 8}); break;
        case 6: {
            kind::Pen pen;
            for (int k = 0; k < 60; ++k) pen.points.append(QPointF(x + 6 * k, y + 80 * std::sin(k / 6.0)));
            list.append({pen, QColor(52, 199, 89), 8});
            break;
        }
        }
    }
    return list;
}

void BM_Render5KWith50Annotations(benchmark::State& state) {
    const QImage base = capture(5120, 2880);
    const QList<Annotation> list = mixed(base);
    for (auto _ : state) {
        QImage out = Renderer::render(base, list);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_Render5KWith50Annotations)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same 50 annotations one kind at a time (argument: the kind's place in mixed()), to see which
// kind the figure above goes to.
void BM_Render5KOneKind(benchmark::State& state) {
    const QImage base = capture(5120, 2880);
    const QList<Annotation> all = mixed(base);
    QList<Annotation> list;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (i % 7 == state.range(0)) list.append(all[i]);
    for (auto _ : state) {
        QImage out = Renderer::render(base, list);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_Render5KOneKind)
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The floor under the figure above: a new 5K output and the copy of the base, with one tiny mark.
void BM_Render5KCopyOnly(benchmark::State& state) {
    const QImage base = capture(5120, 2880);
    const QList<Annotation> one = {{kind::Highlight{QRectF(10, 10, 4, 4)}, Qt::red, 8}};
    for (auto _ : state) {
        QImage out = Renderer::render(base, one);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_Render5KCopyOnly)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_Pixelate1000x1000Block16(benchmark::State& state) {
    const QImage base = capture(2560, 1440);
    for (auto _ : state) {
        Renderer::Patch patch = Renderer::pixelate(base, QRectF(300.4, 200.2, 1000, 1000), 16);
        benchmark::DoNotOptimize(patch.image.constBits());
    }
}
BENCHMARK(BM_Pixelate1000x1000Block16)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_Apply5KScale2WithShadow(benchmark::State& state) {
    const QImage base = capture(5120, 2880);
    Backdrop b;  // Ocean gradient, padding 56, radius 10, shadow on
    for (auto _ : state) {
        QImage out = b.apply(base, 2);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_Apply5KScale2WithShadow)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The canvas shows a 5K capture fitted into a 1600 × 900 view (0.3125 points per pixel) and
// redraws every annotation on every mouse move.
struct CanvasView {
    QImage view{1600, 900, QImage::Format_ARGB32_Premultiplied};
    QPainter painter;
    CanvasView() {
        view.fill(Qt::white);
        painter.begin(&view);
        painter.setTransform(imagespace::toImagePainter(2880) * QTransform::fromScale(0.3125, 0.3125));
    }
};

void BM_DrawArrowAtCanvasScale(benchmark::State& state) {
    CanvasView canvas;
    QPainter& p = canvas.painter;
    const Annotation arrow{kind::Arrow{{1000, 1000}, {2600, 1900}}, QColor(255, 59, 48), 8};
    for (auto _ : state) Renderer::draw(arrow, p);
}
BENCHMARK(BM_DrawArrowAtCanvasScale)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The annotation being dragged: its tip moves on every redraw, so nothing drawn before is reused.
void BM_DrawMovingArrowAtCanvasScale(benchmark::State& state) {
    CanvasView canvas;
    QPainter& p = canvas.painter;
    int step = 0;
    for (auto _ : state) {
        const double d = 0.005 * (step++ % 20000);  // within 100 pixels, never twice in a row of 512
        Renderer::draw(Annotation{kind::Arrow{{1000, 1000}, {2600 + d, 1900 - d}}, QColor(255, 59, 48), 8}, p);
    }
}
// The fastest repetition as well: on a shared machine the median of so short a figure moves with
// the neighbours' load.
BENCHMARK(BM_DrawMovingArrowAtCanvasScale)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

// The floor under the figure above: QPainter filling the same arrow's shaft as one antialiased
// four-sided polygon, no head, no shadow.
void BM_QtAntialiasedShaftOnly(benchmark::State& state) {
    CanvasView canvas;
    QPainter& p = canvas.painter;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 59, 48));
    const QPolygonF shaft({QPointF(998, 1004), QPointF(2598, 1904), QPointF(2602, 1896), QPointF(1002, 996)});
    for (auto _ : state) p.drawPolygon(shaft);
}
BENCHMARK(BM_QtAntialiasedShaftOnly)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
