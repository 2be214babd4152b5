// Our rasteriser (Coverage) beside QPainter's antialiased fill, on the shapes it is used for: the
// arrow's fill, and the shadow masks of arrows, box outlines, pen strokes, text and step markers at
// the reduced scale Shadow::cast makes them (those under its large-shadow size, which QPainter
// draws itself). Both fill the same cleared 8-bit buffer; "area" is the covered area in pixels, the
// same on both sides when they fill the same shape.
#include "annotations/AnnotationText.h"
#include "annotations/Coverage.h"
#include "annotations/ImageSpace.h"
#include "annotations/Renderer.h"
#include "annotations/Strips.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

// The arrow's outline exactly as the renderer fills it.
QPainterPath arrowShape(QPointF tail, QPointF tip, double w) { return Renderer::arrowOutline(tail, tip, w); }

struct Case {
    const char* name;
    QPainterPath path;     // annotation space, winding fill
    QTransform toBuffer;   // annotation space → the buffer's pixels
    QSize size;            // of the buffer
    QTransform device;     // annotation space → the device (fills only)
    QSize deviceSize;
};

// A fill: the buffer is the shape's device bounds grown by a pixel, as fillPath() takes them.
Case fill(const char* name, QPainterPath path, const QTransform& device, QSize deviceSize) {
    path.setFillRule(Qt::WindingFill);
    const QRect area = device.mapRect(path.controlPointRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    return {name, path, device * QTransform::fromTranslate(-area.x(), -area.y()), area.size(), device, deviceSize};
}

// A shadow mask as Shadow::cast reduces it for a blur of `blur` device pixels.
Case shadow(const char* name, QPainterPath path, const QTransform& device, double blur) {
    path.setFillRule(Qt::WindingFill);
    const double sigma = blur / 2;
    const int margin = int(std::ceil(3 * sigma)) + 2;
    const int f = std::clamp(int(sigma / 1.5), 1, 8);
    const QRect area = device.map(path).boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    const QSize size((area.width() + f - 1) / f, (area.height() + f - 1) / f);
    const QTransform toMask =
        device * QTransform::fromTranslate(-area.x(), -area.y()) * QTransform::fromScale(1.0 / f, 1.0 / f);
    return {name, path, toMask, size, {}, {}};
}

constexpr int kFills = 3, kCases = 9;

// The annotations of the canvas and render benchmarks: a 5K capture, shown in a 1600 × 900 view
// or exported at its own size; widths 8 pixels.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = [] {
        const QTransform canvas = imagespace::toImagePainter(2880) * QTransform::fromScale(0.3125, 0.3125);
        const QTransform image = imagespace::toImagePainter(2880);
        const QSize view(1600, 900), full(5120, 2880);
        const QPainterPath longArrow = arrowShape({1000, 1000}, {2600, 1900}, 8);
        const QPainterPath arrow = arrowShape({1200, 1400}, {1700, 1660}, 8);
        QPainterPath box;
        box.addRoundedRect(QRectF(1200, 1400, 600, 300), 8, 8);
        const QPainterPath boxOutline =
            QPainterPathStroker(QPen(Qt::black, 8, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin)).createStroke(box);
        QPainterPath pen;
        pen.moveTo(1200, 1400);
        for (int k = 1; k < 60; ++k) pen.lineTo(1200 + 6 * k, 1400 + 80 * std::sin(k / 6.0));
        const QPainterPath penOutline =
            QPainterPathStroker(QPen(Qt::black, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)).createStroke(pen);
        const QPainterPath text =
            AnnotationText::outline("Look at this number", {1200, 1400}, 64, AnnotationText::Weight::bold);
        QPainterPath disc;
        disc.addEllipse(QRectF(1164, 1364, 72, 72));
        return std::vector<Case>{
            fill("arrow fill, canvas", longArrow, canvas, view),
            fill("arrow fill, 5K", arrow, image, full),
            fill("long arrow fill, 5K", longArrow, image, full),
            shadow("arrow shadow, canvas", longArrow, canvas, 8),
            shadow("arrow shadow, 5K", arrow, image, 8),
            shadow("box outline shadow, 5K", boxOutline, image, 8),
            shadow("pen shadow, 5K", penOutline, image, 8),
            shadow("text shadow, 5K", text, image, 64 / 6.0),
            shadow("step shadow, 5K", disc, image, 0.35 * 36),
        };
    }();
    return all;
}

struct Buffer {
    explicit Buffer(QSize s) : size(s), stride((s.width() + 3) & ~3), bytes(std::size_t(stride) * s.height()) {}
    QSize size;
    int stride;
    std::vector<std::uint8_t> bytes;
    double area() const { return std::accumulate(bytes.begin(), bytes.end(), 0.0) / 255; }
};

void BM_CoverageMask(benchmark::State& state) {
    const Case& c = cases()[std::size_t(state.range(0))];
    state.SetLabel(c.name);
    Buffer b(c.size);
    for (auto _ : state) {
        std::fill(b.bytes.begin(), b.bytes.end(), 0);
        Coverage coverage(QRect(QPoint(0, 0), c.size));
        coverage.addPath(c.path, c.toBuffer);
        coverage.sweep([&](int y, int x0, int x1, const std::uint8_t* v) {
            std::memcpy(b.bytes.data() + std::size_t(y) * b.stride + x0, v, std::size_t(x1 - x0));
        });
        benchmark::DoNotOptimize(b.bytes.data());
    }
    state.counters["area"] = b.area();
}
BENCHMARK(BM_CoverageMask)->DenseRange(0, kCases - 1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_QPainterMask(benchmark::State& state) {
    const Case& c = cases()[std::size_t(state.range(0))];
    state.SetLabel(c.name);
    Buffer b(c.size);
    QImage view(b.bytes.data(), c.size.width(), c.size.height(), b.stride, QImage::Format_Alpha8);
    for (auto _ : state) {
        std::fill(b.bytes.begin(), b.bytes.end(), 0);
        QPainter p(&view);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(c.toBuffer);
        p.fillPath(c.path, Qt::black);
        p.end();
        benchmark::DoNotOptimize(b.bytes.data());
    }
    state.counters["area"] = b.area();
}
BENCHMARK(BM_QPainterMask)->DenseRange(0, kCases - 1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// QPainter's fast format, the alpha then copied into the buffer: how Shadow::cast makes the masks
// of large shadows.
void BM_QPainterArgbMask(benchmark::State& state) {
    const Case& c = cases()[std::size_t(state.range(0))];
    state.SetLabel(c.name);
    Buffer b(c.size);
    QImage argb(c.size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        argb.fill(Qt::transparent);
        {
            QPainter p(&argb);
            p.setRenderHint(QPainter::Antialiasing);
            p.setTransform(c.toBuffer);
            p.fillPath(c.path, Qt::black);
        }
        for (int y = 0; y < c.size.height(); ++y) {
            const auto* px = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            std::uint8_t* out = b.bytes.data() + std::size_t(y) * b.stride;
            for (int x = 0; x < c.size.width(); ++x) out[x] = std::uint8_t(qAlpha(px[x]));
        }
        benchmark::DoNotOptimize(b.bytes.data());
    }
    state.counters["area"] = b.area();
}
BENCHMARK(BM_QPainterArgbMask)->DenseRange(0, kCases - 1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The fills in full, onto the device: our fillPath() (coverage, coloured bands, blitted) beside
// QPainter's antialiased fillPath(); nothing kept between redraws.
void fillOnDevice(benchmark::State& state, bool own) {
    const Case& c = cases()[std::size_t(state.range(0))];
    state.SetLabel(c.name);
    QImage device(c.deviceSize, QImage::Format_ARGB32_Premultiplied);
    device.fill(Qt::white);
    QPainter p(&device);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(c.device);
    const QColor red(255, 59, 48);
    const StripCache::Suspend fresh;
    for (auto _ : state) {
        if (own) fillPath(p, c.path, red);
        else p.fillPath(c.path, red);
    }
}
void BM_OwnFillOnDevice(benchmark::State& state) { fillOnDevice(state, true); }
void BM_QPainterFillOnDevice(benchmark::State& state) { fillOnDevice(state, false); }
BENCHMARK(BM_OwnFillOnDevice)->DenseRange(0, kFills - 1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_QPainterFillOnDevice)->DenseRange(0, kFills - 1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
