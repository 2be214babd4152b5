// A person's hands and eyes in the headless GNOME and KDE sessions, through each desktop's own
// paths: keys and clicks through mutter's org.gnome.Mutter.RemoteDesktop (GNOME) or KWin's
// fake-input protocol (KDE), and screenshots through org.gnome.Shell.Screenshot or
// org.kde.KWin.ScreenShot2. The steps are its arguments, done in order:
//   key NAME        press and release a key (Tab, Return, space, Escape, Left, Right, Up, Down,
//                   1 … 6, F9, F10) or a chord of them with Ctrl, Shift, Alt, Super (Ctrl+Shift+1)
//   click X Y       move the pointer to X,Y (logical points of the screen) and click the left button
//   drag X1 Y1 X2 Y2  press the left button at X1,Y1, move to X2,Y2 in steps, release it there
//   wait MS         let the desktop catch up
//   shot FILE       the whole screen as PNG
//   orv_desktop_input [--desktop gnome|kde] STEP...   (default: ORV_SESSION_DESKTOP)
// Exit status 0 when every step was done, 1 with the reason on standard error otherwise.
#include "fake-input-client-protocol.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <wayland-client.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <thread>

namespace {

struct Key {
    unsigned keysym;   // X keysym, for mutter
    unsigned keycode;  // Linux evdev code, for KWin
};
const std::map<QString, Key> keys = {
    {"Tab", {0xff09, 15}},   {"Return", {0xff0d, 28}}, {"space", {0x20, 57}}, {"Escape", {0xff1b, 1}},
    {"Left", {0xff51, 105}}, {"Right", {0xff53, 106}}, {"Up", {0xff52, 103}}, {"Down", {0xff54, 108}},
    {"Shift", {0xffe1, 42}}, {"Ctrl", {0xffe3, 29}},   {"Alt", {0xffe9, 56}}, {"Super", {0xffeb, 125}},
    {"1", {0x31, 2}},        {"2", {0x32, 3}},         {"3", {0x33, 4}},      {"4", {0x34, 5}},
    {"5", {0x35, 6}},        {"6", {0x36, 7}},         {"F9", {0xffc6, 67}},  {"F10", {0xffc7, 68}},
};

[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "orv_desktop_input: %s\n", qPrintable(why));
    std::exit(1);
}

QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                  const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
    m.setArguments(args);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 20000);
    if (reply.type() == QDBusMessage::ErrorMessage) fail(method + ": " + reply.errorMessage());
    return reply;
}

// The hands: one interface, two desktops.
class Input {
public:
    virtual ~Input() = default;
    virtual void key(const Key& k, bool down) = 0;
    virtual void move(double x, double y) = 0;
    virtual void button(bool down) = 0;
    void click(double x, double y) {
        move(x, y);
        QTest::qWait(50);
        for (bool down : {true, false}) {
            button(down);
            QTest::qWait(30);
        }
    }
    // In steps, as a hand moves: a program may look only at where the pointer is on each event.
    void drag(QPointF from, QPointF to) {
        move(from.x(), from.y());
        QTest::qWait(50);
        button(true);
        QTest::qWait(50);
        for (int i = 1; i <= 10; ++i) {
            const QPointF p = from + (to - from) * (i / 10.0);
            move(p.x(), p.y());
            QTest::qWait(20);
        }
        QTest::qWait(50);
        button(false);
        QTest::qWait(30);
    }
};

// mutter's remote-desktop session; absolute pointer positions need a screen-cast stream of the
// monitor tied to it.
class MutterInput : public Input {
public:
    MutterInput() {
        const QString rd = "org.gnome.Mutter.RemoteDesktop";
        session_ = call(rd, "/org/gnome/Mutter/RemoteDesktop", rd, "CreateSession")
                       .arguments()
                       .value(0)
                       .value<QDBusObjectPath>()
                       .path();
        const QDBusMessage id =
            call(rd, session_, "org.freedesktop.DBus.Properties", "Get", {rd + ".Session", "SessionId"});
        const QString sessionId = id.arguments().value(0).value<QDBusVariant>().variant().toString();
        const QString sc = "org.gnome.Mutter.ScreenCast";
        const QString cast = call(sc, "/org/gnome/Mutter/ScreenCast", sc, "CreateSession",
                                  {QVariantMap{{"remote-desktop-session-id", sessionId}}})
                                 .arguments()
                                 .value(0)
                                 .value<QDBusObjectPath>()
                                 .path();
        // The virtual monitor's connector is "Meta-0"; an empty name would mean the primary one.
        stream_ = call(sc, cast, sc + ".Session", "RecordMonitor", {QString(), QVariantMap{}})
                      .arguments()
                      .value(0)
                      .value<QDBusObjectPath>()
                      .path();
        call(rd, session_, rd + ".Session", "Start");
        QTest::qWait(300);  // the stream and its input region come up
    }
    ~MutterInput() override {
        QDBusMessage m = QDBusMessage::createMethodCall("org.gnome.Mutter.RemoteDesktop", session_,
                                                        "org.gnome.Mutter.RemoteDesktop.Session", "Stop");
        QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
    }
    void key(const Key& k, bool down) override {
        call("org.gnome.Mutter.RemoteDesktop", session_, "org.gnome.Mutter.RemoteDesktop.Session",
             "NotifyKeyboardKeysym", {k.keysym, down});
    }
    void move(double x, double y) override {
        const QString rd = "org.gnome.Mutter.RemoteDesktop";
        call(rd, session_, rd + ".Session", "NotifyPointerMotionAbsolute", {stream_, x, y});
    }
    void button(bool down) override {
        const QString rd = "org.gnome.Mutter.RemoteDesktop";
        call(rd, session_, rd + ".Session", "NotifyPointerButton", {0x110 /* BTN_LEFT */, down});
    }

private:
    QString session_, stream_;
};

class KWinInput : public Input {
public:
    KWinInput() {
        // A desktop entry written a moment ago takes KWin a moment to read.
        for (int attempt = 0; attempt < 20 && !fake_; ++attempt) {
            if (display_) {
                wl_display_disconnect(display_);
                display_ = nullptr;
                QTest::qWait(500);
            }
            connectToKWin();
        }
        if (!fake_) fail("KWin offers no fake input (version 4) to this program");
        org_kde_kwin_fake_input_authenticate(fake_, "Orvindel tests", "answer the desktop's dialogs");
        wl_display_roundtrip(display_);
    }
    ~KWinInput() override { wl_display_disconnect(display_); }
    void connectToKWin() {
        display_ = wl_display_connect(nullptr);
        if (!display_) fail("no Wayland display");
        static const wl_registry_listener listener = {
            [](void* self, wl_registry* r, uint32_t name, const char* interface, uint32_t version) {
                if (QByteArray(interface) == org_kde_kwin_fake_input_interface.name && version >= 4)
                    static_cast<KWinInput*>(self)->fake_ = static_cast<org_kde_kwin_fake_input*>(
                        wl_registry_bind(r, name, &org_kde_kwin_fake_input_interface, 4));
            },
            [](void*, wl_registry*, uint32_t) {}};
        wl_registry_add_listener(wl_display_get_registry(display_), &listener, this);
        wl_display_roundtrip(display_);
    }
    void key(const Key& k, bool down) override {
        org_kde_kwin_fake_input_keyboard_key(fake_, k.keycode, down ? 1 : 0);
        wl_display_roundtrip(display_);
    }
    void move(double x, double y) override {
        org_kde_kwin_fake_input_pointer_motion_absolute(fake_, wl_fixed_from_double(x), wl_fixed_from_double(y));
        wl_display_roundtrip(display_);
    }
    void button(bool down) override {
        org_kde_kwin_fake_input_button(fake_, 0x110 /* BTN_LEFT */, down ? 1 : 0);
        wl_display_roundtrip(display_);
    }

private:
    wl_display* display_ = nullptr;
    org_kde_kwin_fake_input* fake_ = nullptr;
};

// KWin lets a program use its restricted interfaces (fake input, screenshots over D-Bus) when the
// program's desktop entry asks for them, as an installed tool's would.
void entrustToKWin() {
    // (The session's data folder, as KWin has it, even where a test has moved XDG_DATA_HOME.)
    QString data = qEnvironmentVariable("ORV_SESSION_DATA_HOME", qEnvironmentVariable("XDG_DATA_HOME"));
    if (data.isEmpty()) data = QDir::homePath() + "/.local/share";
    const QString folder = data + "/applications";
    QDir().mkpath(folder);
    QFile entry(folder + "/orv_desktop_input.desktop");
    const QByteArray text = "[Desktop Entry]\nType=Application\nName=Orvindel test input\nNoDisplay=true\nExec=" +
                            QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath().toUtf8() +
                            "\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n"
                            "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n";
    if (entry.open(QIODevice::ReadOnly) && entry.readAll() == text) return;
    entry.close();
    if (!entry.open(QIODevice::WriteOnly) || entry.write(text) != text.size()) fail("cannot write " + entry.fileName());
}

// GNOME lets only its own tools take screenshots over D-Bus: the caller is recognised by a bus
// name of theirs.
void gnomeShot(const QString& file) {
    QDBusConnection::sessionBus().interface()->registerService("org.gnome.Screenshot");
    const QDBusMessage r = call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                "org.gnome.Shell.Screenshot", "Screenshot", {false, false, file});
    if (!r.arguments().value(0).toBool()) fail("gnome-shell took no screenshot");
}

// KWin writes the raw pixels into a pipe and describes them in its answer.
bool kwinShotOnce(const QString& file, bool lastAttempt) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) fail("no pipe");
    QDBusMessage m = QDBusMessage::createMethodCall("org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                                                    "org.kde.KWin.ScreenShot2", "CaptureWorkspace");
    m.setArguments({QVariantMap{{"native-resolution", true}}, QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]))});
    // Read while KWin writes: it may answer only once the pixels are through the pipe.
    QByteArray data;
    std::thread reader([&] {
        char buffer[65536];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) data.append(buffer, n);
    });
    QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 20000);
    m = QDBusMessage();  // its copy of the pipe's end, or the reader never sees the end
    close(fds[1]);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        close(fds[0]);
        reader.detach();
        if (!lastAttempt && reply.errorMessage().contains("not authorized")) return false;
        fail("CaptureWorkspace: " + reply.errorMessage());
    }
    reader.join();
    close(fds[0]);
    const QVariantMap info = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    const int w = info.value("width").toInt(), h = info.value("height").toInt(), stride = info.value("stride").toInt();
    const auto format = QImage::Format(info.value("format").toInt());
    if (w <= 0 || h <= 0 || data.size() < qsizetype(stride) * h) fail("KWin sent no picture");
    QImage image(reinterpret_cast<const uchar*>(data.constData()), w, h, stride, format);
    if (!image.copy().save(file)) fail("cannot write " + file);
    return true;
}

void kwinShot(const QString& file) {
    // As with the fake input: KWin may not have read the desktop entry yet.
    for (int attempt = 0; !kwinShotOnce(file, attempt == 19); ++attempt) QTest::qWait(500);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList steps = app.arguments().mid(1);
    QString desktop = qEnvironmentVariable("ORV_SESSION_DESKTOP");
    if (steps.size() >= 2 && steps[0] == "--desktop") {
        desktop = steps[1];
        steps = steps.mid(2);
    }
    if (desktop != "gnome" && desktop != "kde") fail("only for the GNOME and KDE sessions (--desktop gnome|kde)");
    if (desktop == "kde") entrustToKWin();
    std::unique_ptr<Input> input;
    auto hands = [&]() -> Input& {
        if (!input) input.reset(desktop == "gnome" ? static_cast<Input*>(new MutterInput) : new KWinInput);
        return *input;
    };
    for (int i = 0; i < steps.size(); ++i) {
        const QString step = steps[i];
        const auto arg = [&](int n) {
            if (i + n >= steps.size()) fail(step + ": missing argument");
            return steps[i + n];
        };
        if (step == "key") {
            // A chord (Ctrl+Shift+1): pressed in order, released the other way round.
            QList<Key> chord;
            for (const QString& name : arg(1).split('+')) {
                const auto k = keys.find(name);
                if (k == keys.end()) fail("unknown key " + name);
                chord << k->second;
            }
            for (const Key& k : chord) {
                hands().key(k, true);
                QTest::qWait(20);
            }
            for (auto k = chord.crbegin(); k != chord.crend(); ++k) {
                hands().key(*k, false);
                QTest::qWait(20);
            }
            QTest::qWait(60);
            i += 1;
        } else if (step == "click") {
            hands().click(arg(1).toDouble(), arg(2).toDouble());
            i += 2;
        } else if (step == "drag") {
            hands().drag(QPointF(arg(1).toDouble(), arg(2).toDouble()), QPointF(arg(3).toDouble(), arg(4).toDouble()));
            i += 4;
        } else if (step == "wait") {
            QTest::qWait(arg(1).toInt());
            i += 1;
        } else if (step == "shot") {
            desktop == "gnome" ? gnomeShot(arg(1)) : kwinShot(arg(1));
            i += 1;
        } else {
            fail("unknown step " + step);
        }
    }
    return 0;
}
