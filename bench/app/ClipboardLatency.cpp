// From the full-screen shortcut (pressed through XTest) to a new owner of the clipboard, which is
// the moment the image is there for other programs; and the idle tray program's CPU and memory.
// Runs inside tools/test-session with the orvindel binary given by ORV_BINARY.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <unistd.h>

namespace {

// Presses keys and watches the clipboard over one X connection of its own. An unmapped 1 × 1
// input-only window serves as the clipboard's temporary owner, so that a later change of owner can
// be told from our own. The members initialise in declaration order, and root and win both need c,
// so c has to stay first.
struct X {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_window_t win = xcb_generate_id(c);
    xcb_atom_t clipboard = 0;
    uint8_t xfixesEvent = 0;

    X() {
        xcb_create_window(c, XCB_COPY_FROM_PARENT, win, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr);
        clipboard = a->atom;
        free(a);
        // XFixes expects a client to agree on a version before its other requests; waiting for the
        // reply settles that before the selection input below.
        free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
        // The server assigns an extension's event numbers at run time, so events are matched
        // against this base.
        xfixesEvent = xcb_get_extension_data(c, &xcb_xfixes_id)->first_event;
        xcb_xfixes_select_selection_input(c, win, clipboard, XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
        xcb_flush(c);
    }
    // Only queues the event; the caller flushes, which lets a whole chord leave together.
    void key(xcb_keycode_t k, bool down) {
        xcb_test_fake_input(c, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, k, XCB_CURRENT_TIME, root, 0, 0, 0);
    }
    void takeClipboard() {
        xcb_set_selection_owner(c, win, clipboard, XCB_CURRENT_TIME);
        xcb_flush(c);
        drain();
    }
    // Never blocks: discards just the events that have arrived by now.
    void drain() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) free(e);
    }
    // Waits for the clipboard to get a new owner other than us.
    bool waitForNewOwner(int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                // The mask drops the top bit, which marks events sent by another client. The owner
                // test skips the notice of our own takeClipboard().
                const bool hit = (e->response_type & 0x7f) == xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY &&
                                 reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(e)->owner != win;
                free(e);
                if (hit) return true;
            } else {
                // Sleeps only when the queue is empty, so polling adds about 0.2 ms to the
                // measured time.
                usleep(200);
            }
        }
        return false;
    }
};

QProcess* startTray() {
    auto* p = new QProcess;
    p->start(qEnvironmentVariable("ORV_BINARY", "build/bin/orvindel"), {});
    QThread::sleep(3);
    return p;
}

// Asks the running tray to quit through a second process of the same binary. Deleting a QProcess
// kills a child still running after the 5 s wait.
void stopTray(QProcess* p) {
    QProcess::execute(qEnvironmentVariable("ORV_BINARY", "build/bin/orvindel"), {"quit"});
    p->waitForFinished(5000);
    delete p;
}

void BM_FullScreenShortcutToClipboard(benchmark::State& state) {
    X x;
    QProcess* tray = startTray();
    // Xvfb's evdev keymap: 37 Control_L, 50 Shift_L, 10 the key labelled 1.
    const xcb_keycode_t ctrl = 37, shift = 50, one = 10;
    for (auto _ : state) {
        x.takeClipboard();
        // Lets the change of owner settle; its late events are then drained before the clock
        // starts.
        QThread::msleep(250);
        x.drain();
        const auto t0 = std::chrono::steady_clock::now();
        x.key(ctrl, true);
        x.key(shift, true);
        x.key(one, true);
        x.key(one, false);
        x.key(shift, false);
        x.key(ctrl, false);
        xcb_flush(x.c);
        if (!x.waitForNewOwner(3000)) {
            // Leaves the loop rather than the function, so the tray is still stopped below.
            state.SkipWithError("no clipboard change");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    stopTray(tray);
}
// Manual time keeps the 250 ms pause out of the figure.
BENCHMARK(BM_FullScreenShortcutToClipboard)
    ->UseManualTime()
    ->Iterations(15)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// User plus system CPU time in clock ticks, at zero-based places 13 and 14 of the stat line; -1 if
// it can't be read.
long ticks(qint64 pid) {
    QFile f(QString("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 15 ? fields[13].toLong() + fields[14].toLong() : -1;
}

// Resident memory: "VmRSS: 51200 kB" gives 51200, which the caller reports as 50 MiB.
long rssKiB(qint64 pid) {
    QFile f(QString("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The result is in the counters; the time itself is just the 10 s sleep.
void BM_IdleTray(benchmark::State& state) {
    QProcess* tray = startTray();
    for (auto _ : state) {
        const long before = ticks(tray->processId());
        QThread::sleep(10);
        const long after = ticks(tray->processId());
        state.counters["cpu_ticks_10s"] = double(after - before);
        state.counters["rss_MiB"] = double(rssKiB(tray->processId())) / 1024;
    }
    stopTray(tray);
}
BENCHMARK(BM_IdleTray)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
