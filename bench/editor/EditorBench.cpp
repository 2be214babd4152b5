// The editor's budgets: a canvas redraw while an arrow is dragged over a 5K capture with 50
// annotations, a delivered capture to a painted editor, hiding private info against the
// `tesseract` command on the same text-heavy screenshot, and the memory of open editors.
// Run inside a desktop session (tools/bench): the editor windows are real windows.
#include "capture/CaptureController.h"
#include "editor/CanvasDriver.h"  // tests/editor
#include "editor/CanvasView.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindowController.h"
#include "recognition/PrivacyScanner.h"
#include "recognition/TextFixtures.h"
#include "store/Prefs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

QImage capture(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = qRgb((x / 64) % 2 ? 240 : 200, 220, (y / 48) % 2 ? 235 : 190);
    }
    return img;
}

// 50 annotations of every kind spread over the capture, made with the mouse and keys.
void fill(CanvasView& canvas, CanvasDriver& drive) {
    const Tool tools[] = {Tool::arrow, Tool::rect, Tool::highlight, Tool::pixelate, Tool::pen, Tool::step, Tool::text};
    for (int i = 0; i < 50; ++i) {
        const Tool t = tools[i % 7];
        canvas.setTool(t);
        const QPointF at(300 + (i % 10) * 460, 300 + (i / 10) * 520);
        if (t == Tool::step) {
            drive.click(at);
        } else if (t == Tool::text) {
            drive.click(at);
            if (canvas.textField()) canvas.textField()->setText(QString("Note %1").arg(i));
            canvas.commitText();
        } else {
            drive.drag(at, at + QPointF(380, -300));
        }
    }
    canvas.clearSelection();
}

// A shown canvas window of 1600 × 1000 points on the session's screen.
struct Canvas5K {
    CanvasView canvas{capture(5120, 2880), 2.0};
    CanvasDriver drive{canvas};
    Canvas5K() {
        canvas.resize(1600, 1000);
        canvas.show();
        (void)QTest::qWaitForWindowExposed(&canvas);
        fill(canvas, drive);
        QApplication::processEvents();
    }
};

// One mouse move of an arrow being dragged, then the window's repaint of what it changed, flushed
// to the X server, as the event loop does it.
void BM_CanvasRedrawWhileDraggingAnArrow(benchmark::State& state) {
    Canvas5K c;
    c.canvas.setTool(Tool::arrow);
    c.drive.press({600, 600});
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        const double d = (step++ % 400) * 3.0;
        c.drive.moveTo({2400 + d, 1700 - d / 2});
        QCoreApplication::sendPostedEvents(&c.canvas, QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents(c.canvas.window(), QEvent::UpdateRequest);
    }
    c.drive.release({2400, 1700});
    state.counters["annotations"] = double(c.canvas.document().items().size());
}
// The whole canvas painted after the same move: the frame a window paints when all of it is
// exposed.
void BM_CanvasFullRedrawWhileDraggingAnArrow(benchmark::State& state) {
    Canvas5K c;
    const double dpr = c.canvas.devicePixelRatioF();
    QImage frame((QSizeF(1600, 1000) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(dpr);
    c.canvas.setTool(Tool::arrow);
    c.drive.press({600, 600});
    c.canvas.render(&frame);
    int step = 0;
    for (auto _ : state) {
        const double d = (step++ % 400) * 3.0;
        c.drive.moveTo({2400 + d, 1700 - d / 2});
        c.canvas.render(&frame);
    }
    c.drive.release({2400, 1700});
}
BENCHMARK(BM_CanvasFullRedrawWhileDraggingAnArrow)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_CanvasRedrawWhileDraggingAnArrow)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A finished 1920 × 1080 capture handed to delivery (clipboard included) until the editor's
// canvas has painted its first frame.
void BM_DeliveredCaptureToPaintedEditor(benchmark::State& state) {
    if (Status s = Prefs::set(Prefs::Keys::afterCapture, 1); !s) state.SkipWithError(qPrintable(s.error()));
    // As the application connects it at launch.
    CaptureController::shared().openEditor = [](const QImage& image, double scale) {
        EditorWindowController::open(image, scale);
    };
    const QImage shot = capture(1920, 1080);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        CaptureController::deliver(shot, 1.0);
        EditorWindowController* editor = EditorWindowController::openEditors().value(0);
        bool painted = false;
        if (editor) {
            struct Watch : QObject {
                bool* painted;
                bool eventFilter(QObject*, QEvent* e) override {
                    if (e->type() == QEvent::Paint) *painted = true;
                    return false;
                }
            } watch;
            watch.painted = &painted;
            editor->canvas()->installEventFilter(&watch);
            (void)QTest::qWaitFor([&] { return painted; }, 5000);
            // The painted frame reaches the X server once the event loop has flushed it.
            QApplication::processEvents();
            editor->canvas()->removeEventFilter(&watch);
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (!editor || !painted) state.SkipWithError("no editor was painted");
        for (EditorWindowController* e : QList(EditorWindowController::openEditors())) e->window()->close();
        QTest::qWait(50);
    }
}
BENCHMARK(BM_DeliveredCaptureToPaintedEditor)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Hiding private info scans the plain base image; the peer reads the same image from a file.
void BM_HidePrivateInfoScan(benchmark::State& state) {
    const QImage page = fixtures::screen().image;
    for (auto _ : state) {
        const Result<QList<PrivacyFinding>> found = PrivacyScanner::scanSync(page);
        if (!found) return state.SkipWithError(qPrintable(found.error()));
        benchmark::DoNotOptimize(found->size());
    }
}
BENCHMARK(BM_HidePrivateInfoScan)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

void BM_TesseractCommandSamePage(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath("page.png");
    fixtures::screen().image.save(file);
    // OpenMP starts a thread per core of the machine, not of the cores this process may use; on a
    // benchmark pinned to a few cores those threads spin against each other and the command takes
    // several times what it takes on a machine of that many cores. It gets as many as it may use.
    cpu_set_t cpus;
    const int usable = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("OMP_THREAD_LIMIT")) env.insert("OMP_THREAD_LIMIT", QString::number(usable));
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start("tesseract", {file, "-"});
        p.waitForFinished(120000);
        benchmark::DoNotOptimize(p.readAllStandardOutput().size());
    }
}
BENCHMARK(BM_TesseractCommandSamePage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

double residentMB() {
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

void openAndPaint(const QImage& image, double scale) {
    EditorWindowController* e = EditorWindowController::open(image, scale);
    (void)QTest::qWaitForWindowExposed(e->window());
    QTest::qWait(100);
}

void closeAll() {
    for (EditorWindowController* e : QList(EditorWindowController::openEditors())) e->window()->close();
    QTest::qWait(100);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Resident memory an editor on a 5K capture adds, and where 20 open-and-close cycles leave it.
void BM_EditorMemory5K(benchmark::State& state) {
    const QImage shot = capture(5120, 2880);
    for (auto _ : state) {
        const double before = residentMB();
        openAndPaint(shot, 2.0);
        const double open = residentMB();
        closeAll();
        const double firstClose = residentMB();
        for (int i = 0; i < 19; ++i) {
            openAndPaint(shot, 2.0);
            closeAll();
            if (qEnvironmentVariableIsSet("ORV_BENCH_VERBOSE"))
                std::fprintf(stderr, "cycle %d: %.1f MB\n", i + 2, residentMB());
        }
        const double afterTwenty = residentMB();
        state.counters["added_MB"] = open - before;
        state.counters["first_close_MB"] = firstClose;
        state.counters["after_20_MB"] = afterTwenty;
        state.counters["growth_pct"] = firstClose > 0 ? 100 * (afterTwenty - firstClose) / firstClose : 0;
    }
}
BENCHMARK(BM_EditorMemory5K)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // The benchmarks write preferences (afterCapture); never into a person's own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
