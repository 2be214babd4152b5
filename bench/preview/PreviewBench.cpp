// The floating preview's budgets on the session's X server:
//  - from the end of the capture delivery (QuickPreview::show) to the tile mapped and its first
//    frame painted and on the X server, for a 3840 × 2160 capture;
//  - the smoothness of its animations: the steps of slides (window moves) and of the hover fade
//    (paints), counted as missed when two steps are more than 1.5 refresh periods apart;
//  - the resident memory that five tiles of 5120 × 2880 captures add, and what is left once they
//    are gone.
#include "platform/ScreenGrabber.h"
#include "preview/PreviewPanel.h"
#include "preview/PreviewView.h"
#include "preview/QuickPreview.h"
#include "store/Prefs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFile>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

void roundTrip() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// A desktop-like picture: panels, title bars and many lines of text, as screenshots are (a
// screenshot packs to a few megabytes; noise would not pack at all).
QImage screenLike(QSize px, int seed) {
    QImage img(px, QImage::Format_RGB32);
    img.fill(QColor(236, 238, 242));
    QPainter p(&img);
    QFont f("DejaVu Sans");
    f.setPixelSize(px.width() / 200);
    p.setFont(f);
    const int cols = 3;
    for (int c = 0; c < cols; ++c) {
        const QRect win(40 + c * px.width() / cols, 60, px.width() / cols - 80, px.height() - 120);
        p.fillRect(win, Qt::white);
        p.fillRect(QRect(win.topLeft(), QSize(win.width(), f.pixelSize() * 3)), QColor(60 + seed * 20, 90, 140));
        p.setPen(QColor(30, 30, 30));
        for (int y = win.top() + f.pixelSize() * 5; y < win.bottom() - f.pixelSize(); y += f.pixelSize() * 2)
            p.drawText(win.left() + 20, y,
                       QString("Line %1 of column %2: the quick brown fox jumps over the lazy dog %3")
                           .arg(y)
                           .arg(c)
                           .arg(seed));
    }
    return img;
}

PreviewPanel* lastTile() {
    return QuickPreview::stack().tiles().isEmpty() ? nullptr : QuickPreview::stack().tiles().last();
}

void clearStack() {
    while (PreviewPanel* t = lastTile()) t->dismiss(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(20);
}

void BM_DeliveryToTilePainted(benchmark::State& state) {
    const QImage capture = screenLike(QSize(3840, 2160), 1);
    double inShow = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QuickPreview::stack().show(capture, 1.0);
        inShow += t.nsecsElapsed() / 1e6;
        PreviewPanel* tile = lastTile();
        const bool painted = QTest::qWaitFor(
            [&] { return tile->view()->paintCount() > 0 && tile->windowHandle() && tile->windowHandle()->isExposed(); },
            5000);
        roundTrip();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!painted) {
            state.SkipWithError("the tile was not painted");
            break;
        }
        state.PauseTiming();
        clearStack();
        state.ResumeTiming();
    }
    state.counters["show_ms"] = benchmark::Counter(inShow, benchmark::Counter::kAvgIterations);
    state.SetLabel("3840x2160 capture");
}
BENCHMARK(BM_DeliveryToTilePainted)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Records when an object gets events of one type.
class Stamps final : public QObject {
public:
    Stamps(QEvent::Type type) : type_(type) { clock.start(); }
    QList<double> at;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type_) at.append(clock.nsecsElapsed() / 1e6);
        return false;
    }

private:
    QEvent::Type type_;
};

int missed(const QList<double>& at, double period) {
    int n = 0;
    for (qsizetype i = 1; i < at.size(); ++i) n += at[i] - at[i - 1] > 1.5 * period;
    return n;
}

void BM_AnimationFrames(benchmark::State& state) {
    const double hz =
        QGuiApplication::primaryScreen()->refreshRate() > 0 ? QGuiApplication::primaryScreen()->refreshRate() : 60;
    const double period = 1000.0 / hz;
    const QImage capture = screenLike(QSize(1920, 1080), 2);
    double slideMissed = 0, fadeMissed = 0, animatedMs = 0;
    for (auto _ : state) {
        // About a second of animation: four slide-ins (0.28 s each) and two hover fades (0.15 s).
        for (int i = 0; i < 4; ++i) {
            // An idle machine: the previous tile has finished packing its image.
            if (PreviewPanel* previous = lastTile())
                (void)QTest::qWaitFor([&] { return previous->imagesPacked(); }, 5000);
            clearStack();
            QTest::qWait(50);
            QuickPreview::stack().show(capture, 1.0);
            // The frames of the slide: the ticks of the animation clock that drives it, seen by a
            // probe of doubles running beside it (the tile's own integer positions repeat at the
            // end of the ease-out, where a tick moves it by less than a point, so they would show
            // gaps that are no missed frames).
            QList<double> steps;
            QElapsedTimer clock;
            clock.start();
            QVariantAnimation probe;
            probe.setStartValue(0.0);
            probe.setEndValue(1.0);
            probe.setDuration(280);
            QObject::connect(&probe, &QVariantAnimation::valueChanged,
                             [&] { steps.append(clock.nsecsElapsed() / 1e6); });
            probe.start();
            QTest::qWait(360);
            slideMissed += missed(steps, period);
            if (qEnvironmentVariableIsSet("ORV_BENCH_TRACE")) {
                QString line;
                for (qsizetype k = 1; k < steps.size(); ++k)
                    line += QString::number(steps[k] - steps[k - 1], 'f', 1) + " ";
                qDebug("slide steps: %s", qPrintable(line));
            }
            if (!steps.isEmpty()) animatedMs += steps.last() - steps.first();
        }
        for (int i = 0; i < 2; ++i) {
            PreviewView* view = lastTile()->view();
            QTest::qWait(50);
            Stamps paints(QEvent::Paint);
            view->installEventFilter(&paints);
            if (i == 0) {
                QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)));
                QApplication::sendEvent(view, &enter);
            } else {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(view, &leave);
            }
            QTest::qWait(220);
            view->removeEventFilter(&paints);
            fadeMissed += missed(paints.at, period);
            if (!paints.at.isEmpty()) animatedMs += paints.at.last() - paints.at.first();
        }
    }
    const double seconds = animatedMs / 1000.0;
    state.counters["slide_missed"] = benchmark::Counter(slideMissed, benchmark::Counter::kAvgIterations);
    state.counters["fade_missed"] = benchmark::Counter(fadeMissed, benchmark::Counter::kAvgIterations);
    state.counters["missed_per_s"] = (slideMissed + fadeMissed) / std::max(seconds, 1e-3);
    state.counters["animated_s"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
    state.SetLabel(QString("%1 Hz screen").arg(hz).toStdString());
    clearStack();
}
BENCHMARK(BM_AnimationFrames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

double residentMB() {
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

void BM_MemoryFiveTiles5K(benchmark::State& state) {
    const QImage base = screenLike(QSize(5120, 2880), 0);
    double added = 0, left = 0;
    for (auto _ : state) {
        clearStack();
        malloc_trim(0);
        const double before = residentMB();
        for (int i = 0; i < 5; ++i) {
            // Each delivery brings its own pixels, as each capture does; the caller lets go of them.
            QImage shot = base.copy();
            QPainter(&shot).fillRect(QRect(100 * i, 10, 80, 30), QColor(200, 30 * i, 40));
            QuickPreview::stack().show(shot, 2.0);
        }
        (void)QTest::qWaitFor(
            [] {
                for (PreviewPanel* t : QuickPreview::stack().tiles())
                    if (!t->imagesPacked()) return false;
                return true;
            },
            20000);
        QTest::qWait(400);  // slides done, idle
        const double with = residentMB();
        clearStack();
        malloc_trim(0);
        const double after = residentMB();
        added += with - before;
        left += after - before;
    }
    state.counters["added_MB"] = benchmark::Counter(added, benchmark::Counter::kAvgIterations);
    state.counters["left_MB"] = benchmark::Counter(left, benchmark::Counter::kAvgIterations);
    state.SetLabel("five 5120x2880 tiles");
}
BENCHMARK(BM_MemoryFiveTiles5K)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Nothing of the person running it is touched: preferences and the drag folder go to a
    // temporary home.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    if (Status s = platform::screenGrabber().prepare(); !s) qWarning("%s", qPrintable(s.error()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
