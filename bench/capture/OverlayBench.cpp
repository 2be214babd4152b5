// The selection overlay's two speed budgets on the session's X server:
//  - from the area request to the overlay on screen (displays frozen, windows mapped, first frame
//    painted and on the X server);
//  - one repaint after a mouse move: through the real widget path (move event, repaint of the
//    changed region, flush to the X server), and the drawing alone into an image, both for the
//    region a move changes and for the whole 3840 × 2160 view.
#include "capture/CaptureController.h"
#include "capture/OverlayGeometry.h"
#include "capture/OverlayPainter.h"
#include "capture/OverlayView.h"
#include "capture/OverlayWindow.h"
#include "capture/SelectionOverlayController.h"
#include "platform/ScreenGrabber.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Waits until the X server has handled everything sent so far (our frame included).
void roundTrip() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

QList<OverlayView*> shownViews() {
    QList<OverlayView*> views;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* o = qobject_cast<OverlayWindow*>(w); o && o->isVisible() && o->view()) views.append(o->view());
    return views;
}

std::string sizeLabel() {
    QScreen* s = QGuiApplication::primaryScreen();
    const QSize px = s->geometry().size() * s->devicePixelRatio();
    return QString("%1x%2 px, scale %3").arg(px.width()).arg(px.height()).arg(s->devicePixelRatio()).toStdString();
}

void BM_RequestToOverlayVisible(benchmark::State& state) {
    CaptureController& controller = CaptureController::shared();
    double frozenAndShown = 0, painted = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        controller.beginSelection(CapturePurpose::edit);
        frozenAndShown += t.nsecsElapsed() / 1e6;
        QList<OverlayView*> views;
        const bool shown = QTest::qWaitFor(
            [&] {
                views = shownViews();
                if (views.isEmpty()) return false;
                for (OverlayView* v : views)
                    if (v->paintCount() == 0 || !v->window()->windowHandle()->isExposed()) return false;
                return true;
            },
            5000);
        painted += t.nsecsElapsed() / 1e6;
        roundTrip();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!shown) {
            state.SkipWithError("the overlay did not appear");
            break;
        }
        QTest::keyClick(views.first(), Qt::Key_Escape);
        QTest::qWait(30);  // windows deleted, toast-free: a cancel shows nothing
    }
    // Where the time goes: frozen and windows created (ms), then first frame painted (ms).
    state.counters["shown_ms"] = benchmark::Counter(frozenAndShown, benchmark::Counter::kAvgIterations);
    state.counters["painted_ms"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
    state.SetLabel(sizeLabel());
}
BENCHMARK(BM_RequestToOverlayVisible)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A pointer wandering a few points per event over the desktop, as a hand moves it.
QPointF wander(int i, QSizeF view) {
    return {view.width() * 0.3 + (i % 240) * 2.5, view.height() * 0.4 + (i % 120) * 1.5};
}

void BM_RepaintAfterMouseMoveOnScreen(benchmark::State& state) {
    QScreen* screen = QGuiApplication::primaryScreen();
    auto frozen = CaptureController::snapshot({screen});
    if (!frozen) {
        state.SkipWithError(frozen.error().toStdString().c_str());
        return;
    }
    SelectionOverlayController overlay(*frozen, CapturePurpose::edit, [](std::optional<Selection>) {});
    overlay.show();
    QList<OverlayView*> views;
    (void)QTest::qWaitFor([&] { return !(views = shownViews()).isEmpty() && views.first()->paintCount() > 0; }, 5000);
    if (views.isEmpty()) {
        state.SkipWithError("the overlay did not appear");
        return;
    }
    OverlayView* view = views.first();
    QWidget* window = view->window();
    QTest::qWait(200);
    int i = 0;
    for (auto _ : state) {
        const int before = view->paintCount();
        const QPointF local = wander(i++, view->size());
        QMouseEvent move(QEvent::MouseMove, local, view->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        // The repaint Qt would do at its next update request, done now and flushed.
        QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
        roundTrip();
        if (view->paintCount() == before) {
            state.SkipWithError("the move did not repaint");
            break;
        }
    }
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::qWait(30);
    state.SetLabel(sizeLabel());
}
BENCHMARK(BM_RepaintAfterMouseMoveOnScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The drawing alone, into an image like the window's backing store, for a 3840 × 2160 display at
// scale 1 (range 1) or scale 2 (range 2); range(1) = 0 repaints what a move changes, 1 the whole view.
void BM_OverlayPaint4K(benchmark::State& state) {
    const double s = double(state.range(0));
    const bool whole = state.range(1) != 0;
    const QSize px(3840, 2160);
    QImage frozen(px, QImage::Format_RGB32);
    for (int y = 0; y < px.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frozen.scanLine(y));
        for (int x = 0; x < px.width(); ++x) line[x] = qRgb(x & 255, y & 255, (x + y) & 255);
    }
    const QSizeF view = QSizeF(px) / s;
    const OverlayPainter painter(frozen, view, CapturePurpose::edit);
    QImage target(px, QImage::Format_RGB32);
    target.setDevicePixelRatio(s);
    const QRegion all(0, 0, int(view.width()), int(view.height()));
    OverlayState previous;
    previous.mouse = wander(0, view);
    {
        QPainter p(&target);
        painter.paint(p, all, previous);
    }
    int i = 1;
    for (auto _ : state) {
        OverlayState next;
        next.mouse = wander(i++, view);
        const QRegion dirty = whole ? all : painter.changed(previous, next);
        QPainter p(&target);
        p.setClipRegion(dirty);
        painter.paint(p, dirty, next);
        p.end();
        previous = next;
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetLabel(
        QString("3840x2160 px, scale %1, %2").arg(s).arg(whole ? "whole view" : "changed region").toStdString());
}
BENCHMARK(BM_OverlayPaint4K)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (Status s = platform::screenGrabber().prepare(); !s) qWarning("%s", qPrintable(s.error()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
