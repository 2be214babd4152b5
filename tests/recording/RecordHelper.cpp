// A helper for the recording tests and the benchmark: records with the real Recorder, or shows a
// test pattern window (in its own process, since a recording leaves out the recorder's windows).
//
//   orv_record_helper record [--area X,Y,W,H] [--seconds S] [--fps N] [--mic] [--system-audio]
//                            [--no-cursor] [--file-limit BYTES]
//       area in screen-local points, origin bottom-left; prints "started PATH",
//       "first-frame-ms T" (monotonic), "start-latency-ms", "stop-latency-ms", "finished PATH",
//       "stop-ms T", "notice TEXT", "error TEXT". Exit status 0 when a movie was finished
//       without error.
//   orv_record_helper scroll POINTS
//       asks for synthetic wheel turns; prints "available" and scrolls, or "unavailable TEXT".
//   orv_record_helper pattern --window X,Y,W,H [--gaps FILE]
//       a window at X,Y (Qt points, top-left) showing the monotonic time in milliseconds as 24
//       cells (see TimeCode.h) and in digits, redrawn every millisecond; prints "ready". With
//       --gaps, each stretch of more than 2 ms without a repaint goes into FILE as a line "FROM TO"
//       (the time shown, and that of the next repaint).
#include "platform/PointerControl.h"
#include "store/Prefs.h"
#include "recording/Recorder.h"
#include "TimeCode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

double monotonicMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QString option(const QStringList& args, const QString& name, const QString& fallback = {}) {
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

QList<double> numbers(const QString& text) {
    QList<double> out;
    for (const QString& part : text.split(',')) out << part.toDouble();
    return out;
}

class PatternWindow final : public QWidget {
public:
    explicit PatternWindow(std::FILE* gaps)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint),
          gaps_(gaps) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { repaint(); });
        timer_.start(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const qint64 now = qint64(monotonicMs());
        if (gaps_ && shown_ && now - shown_ > 2) {
            std::fprintf(gaps_, "%lld %lld\n", shown_, now);
            std::fflush(gaps_);
        }
        shown_ = now;
        testpattern::draw(p, rect(), quint32(now) & testpattern::kMask);
    }

private:
    QTimer timer_;
    std::FILE* gaps_;
    qint64 shown_ = 0;
};

int runPattern(const QStringList& args) {
    const QList<double> g = numbers(option(args, "--window", "0,0,240,120"));
    if (g.size() != 4) return 2;
    std::FILE* gaps = args.contains("--gaps") ? std::fopen(option(args, "--gaps").toLocal8Bit().constData(), "w") : nullptr;
    auto* w = new PatternWindow(gaps);
    w->setGeometry(int(g[0]), int(g[1]), int(g[2]), int(g[3]));
    w->show();
    QTimer::singleShot(300, [] { say("ready"); });
    return qApp->exec();
}

int runRecord(const QStringList& args) {
    Status stored = args.contains("--fps") ? Prefs::set(Prefs::Keys::frameRate, option(args, "--fps").toInt()) : Done{};
    if (stored) stored = Prefs::set(Prefs::Keys::showCursor, !args.contains("--no-cursor"));
    if (!stored) {
        say("error " + stored.error());
        return 1;
    }
    if (args.contains("--file-limit")) {
        // Stands in for a full disk: writes past the limit fail with EFBIG instead of a signal.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = rlim_t(option(args, "--file-limit").toLongLong());
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
    }
    std::optional<QRectF> area;
    if (args.contains("--area")) {
        const QList<double> a = numbers(option(args, "--area"));
        if (a.size() != 4) return 2;
        area = QRectF(a[0], a[1], a[2], a[3]);
    }
    const double seconds = option(args, "--seconds", "2").toDouble();

    Recorder recorder;
    int status = 1;
    QElapsedTimer stopClock;
    recorder.onError = [&](const QString& m) { say("error " + m); };
    recorder.onNotice = [&](const QString& m) { say("notice " + m); };
    recorder.onFinished = [&](const QString& file) {
        say(QString("stop-latency-ms %1").arg(stopClock.isValid() ? stopClock.nsecsElapsed() / 1e6 : 0.0, 0, 'f', 1));
        say(QString("frames %1 skipped %2")
                .arg(recorder.lastSummary().frames)
                .arg(recorder.lastSummary().skippedFrames));
        say("finished " + file);
        status = 0;
    };
    recorder.onStateChange = [&] {
        if (!recorder.isRecording()) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    };

    const double before = monotonicMs();
    recorder.start(QGuiApplication::primaryScreen(), area, args.contains("--mic"), args.contains("--system-audio"));
    if (!recorder.isRecording()) return 1;
    say("started " + recorder.url());
    // What the tests compare the pattern's time with: the movie's time zero.
    const double zero = std::chrono::duration<double, std::milli>(recorder.firstFrameTime().time_since_epoch()).count();
    say(QString("first-frame-ms %1").arg(zero, 0, 'f', 3));
    say(QString("start-latency-ms %1").arg(zero - before, 0, 'f', 1));
    // Stopped in the middle of the last of seconds × fps frame slots: the movie holds the frames
    // whose slots begin before the stop, so it should hold exactly seconds × fps of them. The timer
    // only comes close (over tens of seconds it ran late by a frame or more, by about a thousandth)
    // and is aimed short of the stop by more than that; the last stretch is slept on the
    // monotonic clock.
    const int fps = Prefs::frameRate();
    const auto stopAt = recorder.firstFrameTime() + std::chrono::nanoseconds(qint64((seconds * fps - 0.5) * 1e9 / fps));
    const auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(stopAt - std::chrono::steady_clock::now());
    const auto untilNear = remaining - remaining / 100 - std::chrono::milliseconds(50);
    QTimer::singleShot(std::max<qint64>(0, untilNear.count()), Qt::PreciseTimer, qApp, [&, stopAt] {
        std::this_thread::sleep_until(stopAt);
        const double at = monotonicMs();
        stopClock.start();
        recorder.stop();
        say(QString("stop-ms %1").arg(at, 0, 'f', 3));
    });
    qApp->exec();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == "pattern") return runPattern(args);
    if (args.value(0) == "record") return runRecord(args);
    if (args.value(0) == "scroll") {
        if (Status s = platform::PointerControl::available(); !s) {
            say("unavailable " + s.error());
            return 1;
        }
        say("available");
        return platform::PointerControl::scrollDown(args.value(1).toDouble()) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: orv_record_helper record|pattern [options]\n");
    return 2;
}
