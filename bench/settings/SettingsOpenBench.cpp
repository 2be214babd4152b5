// From `orvindel settings` (a new process handing its verb to the running tray program) to the
// settings window mapped and painted on screen: the first time in a tray program's life, and
// again after it was closed. Runs inside tools/test-session with the binary given by ORV_BINARY.
//
// "Painted" is seen on the screen itself: the root window is filled with a colour no window of
// ours has, and the window counts as painted once the middle of it shows something else.
#include "app/InstanceChannel.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

constexpr uint32_t kRootColour = 0x102030;

QString binary() { return qEnvironmentVariable("ORV_BINARY", "build/bin/orvindel"); }

struct X {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t root = screen->root;

    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    }
    xcb_atom_t clientList = atom("_NET_CLIENT_LIST"), wmName = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING"),
               protocols = atom("WM_PROTOCOLS"), deleteWindow = atom("WM_DELETE_WINDOW");

    void paintRoot() {
        const uint32_t pixel = kRootColour;
        xcb_change_window_attributes(c, root, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(c, 0, root, 0, 0, 0, 0);
        xcb_flush(c);
    }

    // The settings window among the window manager's clients, if it is there.
    std::optional<xcb_window_t> settingsWindow() {
        auto* list =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, 1024), nullptr);
        std::optional<xcb_window_t> found;
        if (!list) return found;
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
        const int n = xcb_get_property_value_length(list) / 4;
        for (int i = 0; i < n && !found; ++i) {
            auto* name = xcb_get_property_reply(c, xcb_get_property(c, 0, ids[i], wmName, utf8, 0, 64), nullptr);
            if (name) {
                const QByteArray text(static_cast<const char*>(xcb_get_property_value(name)),
                                      xcb_get_property_value_length(name));
                if (text.startsWith("Orvindel Settings")) found = ids[i];
                free(name);
            }
        }
        free(list);
        return found;
    }

    bool viewable(xcb_window_t w) {
        auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool v = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        return v;
    }

    // The screen's colour in the middle of the window (0xRRGGBB), if the window is on screen.
    std::optional<uint32_t> middleColour(xcb_window_t w) {
        auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (!g) return std::nullopt;
        auto* t = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, w, root, int16_t(g->width / 2), int16_t(g->height / 2)), nullptr);
        free(g);
        if (!t) return std::nullopt;
        auto* img = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, t->dst_x, t->dst_y, 1, 1, ~0u), nullptr);
        free(t);
        if (!img) return std::nullopt;
        uint32_t pixel = 0;
        std::memcpy(&pixel, xcb_get_image_data(img), 4);
        free(img);
        return pixel & 0xffffff;
    }

    // Waits until the settings window is viewable and painted; false on timeout.
    bool waitPainted(int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (const std::optional<xcb_window_t> w = settingsWindow(); w && viewable(*w)) {
                const std::optional<uint32_t> colour = middleColour(*w);
                if (colour && *colour != kRootColour) return true;
            }
            usleep(500);
        }
        return false;
    }

    // Closes the window as the window manager's close button does, and waits until it is gone.
    bool close(int timeoutMs) {
        const std::optional<xcb_window_t> w = settingsWindow();
        if (!w) return true;
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = *w;
        ev.type = protocols;
        ev.data.data32[0] = deleteWindow;
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, *w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        xcb_flush(c);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (!viewable(*w)) return true;
            usleep(1000);
        }
        return false;
    }
};

// A tray program of its own, with preferences in a private home.
class Tray {
public:
    Tray() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
        process.setProcessEnvironment(env);
        process.start(binary(), {});
        for (int i = 0; i < 300 && !InstanceChannel::forward("ping", 200); ++i) QThread::msleep(50);
        QThread::msleep(500);  // the tray icon and the hot keys settle
    }
    ~Tray() {
        InstanceChannel::forward("quit", 3000);
        if (!process.waitForFinished(8000)) process.kill();
    }
    QTemporaryDir home;
    QProcess process;
};

// Spawns `orvindel settings` and times it to the painted window.
std::optional<double> openSettings(X& x) {
    QProcess verb;
    const auto t0 = std::chrono::steady_clock::now();
    verb.start(binary(), {"settings"});
    const bool painted = x.waitPainted(5000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    verb.waitForFinished(5000);
    if (!painted) return std::nullopt;
    return seconds;
}

void BM_SettingsFirstTime(benchmark::State& state) {
    X x;
    x.paintRoot();
    for (auto _ : state) {
        state.PauseTiming();
        auto tray = std::make_unique<Tray>();
        state.ResumeTiming();
        const std::optional<double> s = openSettings(x);
        if (!s) {
            state.SkipWithError("the settings window did not appear");
            break;
        }
        state.SetIterationTime(*s);
        state.PauseTiming();
        tray.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsFirstTime)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_SettingsAgain(benchmark::State& state) {
    X x;
    x.paintRoot();
    Tray tray;
    if (!openSettings(x)) {
        state.SkipWithError("the settings window did not appear");
        return;
    }
    for (auto _ : state) {
        if (!x.close(3000)) {
            state.SkipWithError("the settings window did not close");
            break;
        }
        QThread::msleep(100);
        const std::optional<double> s = openSettings(x);
        if (!s) {
            state.SkipWithError("the settings window did not come back");
            break;
        }
        state.SetIterationTime(*s);
    }
}
BENCHMARK(BM_SettingsAgain)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
