// Freezing a display on the session's X server, with one of our windows on screen so that the
// path that leaves our own windows out is what is measured.
#include "capture/CaptureController.h"
#include "platform/ScreenGrabber.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

void BM_Snapshot(benchmark::State& state) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QWidget toast;
    toast.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
    toast.setAttribute(Qt::WA_ShowWithoutActivating);
    toast.setGeometry(screen->geometry().center().x() - 150, 40, 300, 36);
    if (state.range(0)) {
        toast.show();
        (void)QTest::qWaitForWindowExposed(&toast);
        QTest::qWait(200);
    }
    for (auto _ : state) {
        auto frozen = CaptureController::snapshot({screen});
        if (!frozen) {
            state.SkipWithError(frozen.error().toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(frozen->first().image.constBits());
    }
    const QSize px = screen->geometry().size() * screen->devicePixelRatio();
    state.SetLabel(QString("%1x%2 px, own window %3")
                       .arg(px.width())
                       .arg(px.height())
                       .arg(state.range(0) ? "shown" : "none")
                       .toStdString());
}
BENCHMARK(BM_Snapshot)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Without it our windows would be in the grabs; the figures would still be those of a grab.
    if (Status s = platform::screenGrabber().prepare(); !s) qWarning("%s", qPrintable(s.error()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
