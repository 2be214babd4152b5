// A desktop portal for the tests, on the session bus of DBUS_SESSION_BUS_ADDRESS (so run it on a
// bus of its own), in one of two moods:
//   orv_fake_portal refuse   every Screenshot and ScreenCast request is turned down, as when
//                            the person says no
//   orv_fake_portal cast [--pattern]  ScreenCast is granted: the shared "screen" is a PipeWire
//                            stream of its own, sent on the session's PipeWire: 640×360 at 30
//                            frames a second in a solid colour, or with --pattern 1920×1080 at 60
//                            frames a second of a moving test pattern, as a desktop sharing a busy
//                            screen would; the stream ends when the program does
//                            and RemoteDesktop grants a pointer and prints "axis AXIS STEPS" for each
//                            wheel turn posted (refuse: Start is turned down)
//   orv_fake_portal shortcuts [TRIGGER]  GlobalShortcuts binds what is asked for (all but the
//                            one whose preferred trigger is TRIGGER, as when another program
//                            holds it) and prints "bound ID=TRIGGER …"; a line "activate ID" on
//                            standard input presses that shortcut
// Prints "ready" once it is on the bus (and, for cast, the stream is up), and "closed PATH" when
// the client closes a screen-cast session.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QSocketNotifier>
#include <QTimer>

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool castMode = false;
QString heldTrigger;  // shortcuts mode: the trigger that is never bound

// The "screen": a PipeWire video source driven by its own timer.
struct Source {
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    spa_source* timer = nullptr;
    uint32_t nodeId = SPA_ID_INVALID;
    bool pattern = false;
    int width = 640, height = 360, fps = 30;
    uint32_t frame = 0;

    // The moving pattern: over the top half the monotonic clock in milliseconds as 24 cells, 12 to
    // a row (white = 1, least significant bit first, the layout of the recording helper's pattern
    // window), so that every frame differs from the one before; over the bottom half a white bar
    // sweeping across.
    static void drawPattern(uint32_t* px, int w, int h, uint32_t frame) {
        constexpr uint32_t kBlack = 0xff000000, kWhite = 0xffffffff;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const uint32_t value = uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000) & 0xffffffu;
        const int cellW = w / 12, cellH = h / 4, barW = 64, barX = int(frame * 8 % uint32_t(w));
        for (int y = 0; y < h; ++y) {
            uint32_t* row = px + size_t(y) * size_t(w);
            std::fill_n(row, w, kBlack);
            if (y < 2 * cellH) {
                const int inCell = y % cellH;
                if (inCell == 0 || inCell == cellH - 1) continue;
                for (int c = 0; c < 12; ++c)
                    if (value >> ((y / cellH) * 12 + c) & 1u) std::fill_n(row + c * cellW + 1, cellW - 2, kWhite);
            } else {
                std::fill_n(row + barX, std::min(barW, w - barX), kWhite);
            }
        }
    }

    static void onProcess(void* data) {
        auto* s = static_cast<Source*>(data);
        pw_buffer* b = pw_stream_dequeue_buffer(s->stream);
        if (!b) return;
        spa_data& d = b->buffer->datas[0];
        const uint32_t bytes = uint32_t(s->width * s->height * 4);
        if (d.data && d.chunk && d.maxsize >= bytes) {
            auto* px = static_cast<uint32_t*>(d.data);
            if (s->pattern) drawPattern(px, s->width, s->height, s->frame++);
            else std::fill_n(px, s->width * s->height, 0xff20c040u);  // BGRx of rgb(32, 192, 64)
            d.chunk->offset = 0;
            d.chunk->stride = s->width * 4;
            d.chunk->size = bytes;
        } else if (d.chunk) {
            d.chunk->size = 0;
        }
        pw_stream_queue_buffer(s->stream, b);
    }
    static void onParamChanged(void* data, uint32_t id, const spa_pod* param) {
        auto* s = static_cast<Source*>(data);
        if (!param || id != SPA_PARAM_Format) return;
        uint8_t buffer[1024];
        spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        const spa_pod* params[1];
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_size,
            SPA_POD_Int(s->width * s->height * 4), SPA_PARAM_BUFFERS_stride, SPA_POD_Int(s->width * 4),
            SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int(1 << SPA_DATA_MemFd)));
        pw_stream_update_params(s->stream, params, 1);
    }
    static void onTimer(void* data, uint64_t) { pw_stream_trigger_process(static_cast<Source*>(data)->stream); }

    bool start(bool movingPattern) {
        if (movingPattern) {
            pattern = true;
            width = 1920;
            height = 1080;
            fps = 60;
        }
        pw_init(nullptr, nullptr);
        loop = pw_thread_loop_new("fake-screen", nullptr);
        context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
        pw_thread_loop_start(loop);
        pw_thread_loop_lock(loop);
        core = pw_context_connect(context, nullptr, 0);
        if (!core) {
            pw_thread_loop_unlock(loop);
            return false;
        }
        stream =
            pw_stream_new(core, "orv-fake-screen",
                          pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.param_changed = &Source::onParamChanged;
            e.process = &Source::onProcess;
            return e;
        }();
        pw_stream_add_listener(stream, &listener, &events, this);
        uint8_t buffer[1024];
        spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        spa_rectangle size = SPA_RECTANGLE(uint32_t(width), uint32_t(height));
        spa_fraction rate = SPA_FRACTION(uint32_t(fps), 1);
        const spa_pod* params[1];
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
            SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
            SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate)));
        pw_stream_connect(stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                          pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
        timer = pw_loop_add_timer(pw_thread_loop_get_loop(loop), &Source::onTimer, this);
        timespec first{0, 1}, every{0, 1000000000 / fps};
        pw_loop_update_timer(pw_thread_loop_get_loop(loop), timer, &first, &every, false);
        pw_thread_loop_unlock(loop);
        // The node's id is known once the server has taken the stream.
        for (int i = 0; i < 200 && nodeId == SPA_ID_INVALID; ++i) {
            usleep(10000);
            pw_thread_loop_lock(loop);
            nodeId = pw_stream_get_node_id(stream);
            pw_thread_loop_unlock(loop);
        }
        return nodeId != SPA_ID_INVALID;
    }
};

Source source;

int pipewireConnection() {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s/pipewire-0", qgetenv("XDG_RUNTIME_DIR").constData());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

struct StreamEntry {
    uint node = 0;
    QVariantMap props;
};
Q_DECLARE_METATYPE(StreamEntry)
QDBusArgument& operator<<(QDBusArgument& a, const StreamEntry& e) {
    a.beginStructure();
    a << e.node << e.props;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, StreamEntry& e) {
    a.beginStructure();
    a >> e.node >> e.props;
    a.endStructure();
    return a;
}

struct ShortcutEntry {
    QString id;
    QVariantMap props;
};
Q_DECLARE_METATYPE(ShortcutEntry)
QDBusArgument& operator<<(QDBusArgument& a, const ShortcutEntry& e) {
    a.beginStructure();
    a << e.id << e.props;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, ShortcutEntry& e) {
    a.beginStructure();
    a >> e.id >> e.props;
    a.endStructure();
    return a;
}

class Portal : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    // Answers the request `token` of the caller a moment later, as after a dialog.
    QDBusObjectPath answer(const QVariantMap& options, uint code, QVariantMap results) {
        QString sender = message().service().mid(1);
        sender.replace('.', '_');
        const QString path =
            "/org/freedesktop/portal/desktop/request/" + sender + "/" + options.value("handle_token").toString();
        QTimer::singleShot(100, this, [path, code, results] {
            QDBusMessage response = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
            response << code << results;
            QDBusConnection::sessionBus().send(response);
        });
        return QDBusObjectPath(path);
    }
    QString sessionPath(const QVariantMap& options) {
        QString sender = message().service().mid(1);
        sender.replace('.', '_');
        return "/org/freedesktop/portal/desktop/session/" + sender + "/" +
               options.value("session_handle_token").toString();
    }
};

class ScreenshotAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)
public:
    explicit ScreenshotAdaptor(Portal* p) : QDBusAbstractAdaptor(p), portal_(p) {}
    uint version() const { return 2; }
public slots:
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& options) { return portal_->answer(options, 1, {}); }

private:
    Portal* portal_;
};

// A screen-cast session, until its client closes it: a desktop shows that the screen is shared
// for as long as the session stays open.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {}
    const QString& path() const { return path_; }

private:
    QString path_;
};

class SessionAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    explicit SessionAdaptor(Session* s) : QDBusAbstractAdaptor(s), session_(s) {}
public slots:
    void Close() {
        std::printf("closed %s\n", qPrintable(session_->path()));
        std::fflush(stdout);
        QDBusConnection::sessionBus().unregisterObject(session_->path());
        session_->deleteLater();
    }

private:
    Session* session_;
};

class ScreenCastAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.ScreenCast")
    Q_PROPERTY(uint version READ version)
    Q_PROPERTY(uint AvailableSourceTypes READ sourceTypes)
    Q_PROPERTY(uint AvailableCursorModes READ cursorModes)
public:
    explicit ScreenCastAdaptor(Portal* p) : QDBusAbstractAdaptor(p), portal_(p) {}
    uint version() const { return 4; }
    uint sourceTypes() const { return 1; }
    uint cursorModes() const { return 3; }
public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options) {
        const QString path = portal_->sessionPath(options);
        auto* session = new Session(path, portal_);
        new SessionAdaptor(session);
        QDBusConnection::sessionBus().registerObject(path, session);
        return portal_->answer(options, 0, {{"session_handle", path}});
    }
    QDBusObjectPath SelectSources(const QDBusObjectPath&, const QVariantMap& options) {
        return portal_->answer(options, 0, {});
    }
    QDBusObjectPath Start(const QDBusObjectPath&, const QString&, const QVariantMap& options) {
        if (!castMode) return portal_->answer(options, 1, {});
        const QList<StreamEntry> streams{{source.nodeId, {{"source_type", uint(1)}}}};
        return portal_->answer(options, 0, {{"streams", QVariant::fromValue(streams)}});
    }
    QDBusUnixFileDescriptor OpenPipeWireRemote(const QDBusObjectPath&, const QVariantMap&) {
        const int fd = pipewireConnection();
        QDBusUnixFileDescriptor out(fd);
        if (fd >= 0) close(fd);
        return out;
    }

private:
    Portal* portal_;
};

class RemoteDesktopAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.RemoteDesktop")
    Q_PROPERTY(uint version READ version)
    Q_PROPERTY(uint AvailableDeviceTypes READ deviceTypes)
public:
    explicit RemoteDesktopAdaptor(Portal* p) : QDBusAbstractAdaptor(p), portal_(p) {}
    uint version() const { return 1; }
    uint deviceTypes() const { return 3; }
public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options) {
        return portal_->answer(options, 0, {{"session_handle", portal_->sessionPath(options)}});
    }
    QDBusObjectPath SelectDevices(const QDBusObjectPath&, const QVariantMap& options) {
        return portal_->answer(options, 0, {});
    }
    QDBusObjectPath Start(const QDBusObjectPath&, const QString&, const QVariantMap& options) {
        if (!castMode) return portal_->answer(options, 1, {});
        return portal_->answer(options, 0, {{"devices", uint(2)}});
    }
    void NotifyPointerAxisDiscrete(const QDBusObjectPath&, const QVariantMap&, uint axis, int steps) {
        std::printf("axis %u %d\n", axis, steps);
        std::fflush(stdout);
    }

private:
    Portal* portal_;
};

class ShortcutsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    explicit ShortcutsAdaptor(Portal* p) : QDBusAbstractAdaptor(p), portal_(p) {
        auto* input = new QSocketNotifier(0, QSocketNotifier::Read, this);
        connect(input, &QSocketNotifier::activated, this, [this] {
            char line[256];
            const ssize_t n = ::read(0, line, sizeof(line) - 1);
            if (n <= 0) return;
            line[n] = 0;
            const QStringList words = QString::fromUtf8(line).trimmed().split(' ');
            if (words.size() == 2 && words[0] == "activate") {
                QDBusMessage m = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                                            "org.freedesktop.portal.GlobalShortcuts", "Activated");
                m << QVariant::fromValue(QDBusObjectPath(session_)) << words[1] << qulonglong(0) << QVariantMap();
                QDBusConnection::sessionBus().send(m);
            }
        });
    }
    uint version() const { return 1; }
public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options) {
        session_ = portal_->sessionPath(options);
        return portal_->answer(options, 0, {{"session_handle", session_}});
    }
    QDBusObjectPath BindShortcuts(const QDBusObjectPath&, const QList<ShortcutEntry>& list, const QString&,
                                  const QVariantMap& options) {
        QStringList said;
        QList<ShortcutEntry> bound;
        for (const ShortcutEntry& s : list) {
            const QString trigger = s.props.value("preferred_trigger").toString();
            said << s.id + "=" + trigger;
            if (trigger != heldTrigger) bound << s;
        }
        std::printf("bound %s\n", qPrintable(said.join(' ')));
        std::fflush(stdout);
        return portal_->answer(options, 0, {{"shortcuts", QVariant::fromValue(bound)}});
    }

private:
    Portal* portal_;
    QString session_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    castMode = argc > 1 && std::strcmp(argv[1], "cast") == 0;
    const bool shortcutsMode = argc > 1 && std::strcmp(argv[1], "shortcuts") == 0;
    if (shortcutsMode && argc > 2) heldTrigger = QString::fromUtf8(argv[2]);
    qDBusRegisterMetaType<ShortcutEntry>();
    qDBusRegisterMetaType<QList<ShortcutEntry>>();
    qDBusRegisterMetaType<StreamEntry>();
    qDBusRegisterMetaType<QList<StreamEntry>>();
    if (castMode && !source.start(argc > 2 && std::strcmp(argv[2], "--pattern") == 0)) {
        std::fprintf(stderr, "orv_fake_portal: no PipeWire stream\n");
        return 1;
    }
    Portal portal;
    new ScreenshotAdaptor(&portal);
    new ScreenCastAdaptor(&portal);
    if (shortcutsMode) new ShortcutsAdaptor(&portal);
    new RemoteDesktopAdaptor(&portal);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/org/freedesktop/portal/desktop", &portal) ||
        !bus.registerService("org.freedesktop.portal.Desktop")) {
        std::fprintf(stderr, "orv_fake_portal: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "FakePortal.moc"
