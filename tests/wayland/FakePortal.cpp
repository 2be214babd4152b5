// A desktop portal for the tests, on the session bus of DBUS_SESSION_BUS_ADDRESS (so run it on a
// bus of its own), in one of these moods:
//   refuse                 every Screenshot and ScreenCast request is turned down, as when the
//                          person says no
//   cast [--pattern]       ScreenCast is granted: the shared "screen" is a PipeWire stream of its
//                          own, sent on the session's PipeWire: 640×360 at 30 frames a second in a
//                          solid colour, or with --pattern 1920×1080 at 60 frames a second of a
//                          moving test pattern; the stream ends when the program does. A Start
//                          with persist_mode 2 hands out a restore token; a later Start with that
//                          token is granted without asking ("cast restored"), one without asks
//                          ("cast asked persist=N"), one with a token it never gave (or one used
//                          up: each is good once) fails with response 2 ("cast token-rejected").
//                          RemoteDesktop grants a pointer and prints "axis AXIS STEPS" for each
//                          wheel turn posted (refuse: Start is turned down)
//   shortcuts [TRIGGER]    GlobalShortcuts binds what BindShortcuts asks for (all but the one whose
//                          preferred trigger is TRIGGER, as when another program holds it) and
//                          prints "bound ID=TRIGGER …"; a line "activate ID" on standard input
//                          presses that shortcut
//   shortcuts-at-creation  as Plasma 5.27: binds only the shortcuts CreateSession passes (printed
//                          the same way), answers BindShortcuts with an empty list and lists the
//                          session's shortcuts in ListShortcuts
//   shortcuts-broken       GlobalShortcuts is offered, but CreateSession fails with response 2, as
//                          a portal whose backend cannot serve it
//   shot-once              the first Screenshot is granted (a small picture), every later one
//                          refused, as when the person revokes the permission in between
//   shot-slow SECONDS      Screenshot prints "asking" and grants after SECONDS, as a desktop whose
//                          first-use dialog waits for the person
//   shot-never             Screenshot is never answered; closing the request prints
//                          "closed request PATH"
//   vanish                 Screenshot prints "asked", then the portal exits without answering
//   shot-to-pictures       as KDE's portal: Screenshot writes the picture into $HOME/Pictures and
//                          answers 1 (cancelled) where that folder does not exist
// Prints "ready" once it is on the bus (and, for cast, the stream is up), and "closed PATH" when
// the client closes a screen-cast session.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QSocketNotifier>
#include <QTimer>

#include "FakeScreenSource.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool castMode = false;
QString mood;
QString heldTrigger;  // shortcuts mode: the trigger that is never bound
int slowSeconds = 0;  // shot-slow
void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

Source source;

// Opens a separate connection to the PipeWire socket for the client, apart from the one the stream
// uses. Returns -1 on failure; otherwise the caller owns the descriptor.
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

// Travels over D-Bus as a structure of an unsigned number and a property map. The order of the
// fields in the two operators is the wire format, so both must change together.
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

// Built like StreamEntry, but with a string in first place; here too the two operators must agree
// on the order.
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
    QDBusObjectPath answer(const QVariantMap& options, uint code, QVariantMap results, int afterMs = 100) {
        const QString path = requestPath(options);
        QTimer::singleShot(afterMs, this, [path, code, results] {
            QDBusMessage response = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
            response << code << results;
            QDBusConnection::sessionBus().send(response);
        });
        return QDBusObjectPath(path);
    }
    QString requestPath(const QVariantMap& options) {
        QString sender = message().service().mid(1);
        sender.replace('.', '_');
        return "/org/freedesktop/portal/desktop/request/" + sender + "/" + options.value("handle_token").toString();
    }
    // A request left open: the client may close it (as when it gives up waiting).
    QDBusObjectPath leaveOpen(const QVariantMap& options);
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
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& options) {
        if (mood == "shot-once") return shots_++ == 0 ? grant(options, 100) : portal_->answer(options, 1, {});
        if (mood == "shot-slow") {
            say("asking");
            return grant(options, slowSeconds * 1000);
        }
        if (mood == "shot-never") return portal_->leaveOpen(options);
        if (mood == "shot-to-pictures") {
            const QString file = QDir::homePath() + "/Pictures/Screenshot_fake.png";
            QImage picture(320, 180, QImage::Format_RGB32);
            picture.fill(QColor(32, 192, 64));
            if (!picture.save(file, "PNG")) return portal_->answer(options, 1, {});
            return portal_->answer(options, 0, {{"uri", QUrl::fromLocalFile(file).toString()}});
        }
        if (mood == "vanish") {
            say("asked");
            QTimer::singleShot(300, [] { std::_Exit(0); });
            return QDBusObjectPath(portal_->requestPath(options));
        }
        return portal_->answer(options, 1, {});
    }

private:
    // A picture of its own, in a file of its own, as a desktop's screenshot tool leaves one.
    QDBusObjectPath grant(const QVariantMap& options, int afterMs) {
        const QString file = QString("%1/orv-fake-shot-%2-%3.png")
                                 .arg(qEnvironmentVariable("XDG_RUNTIME_DIR", "/tmp"))
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(shots_);
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(QColor(32, 192, 64));
        picture.save(file);
        return portal_->answer(options, 0, {{"uri", QUrl::fromLocalFile(file).toString()}}, afterMs);
    }
    Portal* portal_;
    int shots_ = 0;
};

// A request that is left open until its client closes it.
class Request : public QObject {
    Q_OBJECT
public:
    explicit Request(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {}
    const QString& path() const { return path_; }

private:
    QString path_;
};

class RequestAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    explicit RequestAdaptor(Request* r) : QDBusAbstractAdaptor(r), request_(r) {}
public slots:
    void Close() {
        say("closed request " + request_->path());
        QDBusConnection::sessionBus().unregisterObject(request_->path());
        request_->deleteLater();
    }

private:
    Request* request_;
};

QDBusObjectPath Portal::leaveOpen(const QVariantMap& options) {
    const QString path = requestPath(options);
    auto* request = new Request(path, this);
    new RequestAdaptor(request);
    QDBusConnection::sessionBus().registerObject(path, request);
    return QDBusObjectPath(path);
}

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
    QDBusObjectPath SelectSources(const QDBusObjectPath& session, const QVariantMap& options) {
        selected_[session.path()] = options;
        return portal_->answer(options, 0, {});
    }
    QDBusObjectPath Start(const QDBusObjectPath& session, const QString&, const QVariantMap& options) {
        if (!castMode) return portal_->answer(options, 1, {});
        const QVariantMap sources = selected_.take(session.path());
        const QString token = sources.value("restore_token").toString();
        const uint persist = sources.value("persist_mode").toUInt();
        if (!token.isEmpty() && !issued_.remove(token)) {
            say("cast token-rejected");
            return portal_->answer(options, 2, {});
        }
        say(token.isEmpty() ? QString("cast asked persist=%1").arg(persist) : QString("cast restored"));
        const QList<StreamEntry> streams{{source.nodeId, {{"source_type", uint(1)}}}};
        QVariantMap results{{"streams", QVariant::fromValue(streams)}};
        if (persist == 2) {
            const QString next = QString("fake-token-%1").arg(++tokens_);
            issued_.insert(next);
            results.insert("restore_token", next);
        }
        return portal_->answer(options, 0, results);
    }
    QDBusUnixFileDescriptor OpenPipeWireRemote(const QDBusObjectPath&, const QVariantMap&) {
        const int fd = pipewireConnection();
        QDBusUnixFileDescriptor out(fd);
        if (fd >= 0) close(fd);
        return out;
    }

private:
    Portal* portal_;
    QMap<QString, QVariantMap> selected_;  // session → its SelectSources options
    QSet<QString> issued_;                 // restore tokens not used yet
    int tokens_ = 0;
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
        // Output to a pipe is buffered in blocks, so without the flush a test waiting for the line
        // would not see it in time.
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
        // Reads commands inside the event loop, so D-Bus calls are still answered while no input
        // comes. Only shortcuts mode creates this adaptor; the other modes leave standard input
        // alone.
        auto* input = new QSocketNotifier(0, QSocketNotifier::Read, this);
        connect(input, &QSocketNotifier::activated, this, [this] {
            char line[256];
            // One byte is left free for the terminating zero set below.
            const ssize_t n = ::read(0, line, sizeof(line) - 1);
            if (n <= 0) return;
            line[n] = 0;
            // What one read returns is taken as one command: "activate area" with its line end
            // gives two words, and anything that does not split into exactly two is ignored.
            const QStringList words = QString::fromUtf8(line).trimmed().split(' ');
            if (words.size() == 2 && words[0] == "activate") {
                QDBusMessage m = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                                            "org.freedesktop.portal.GlobalShortcuts", "Activated");
                // Carries the session of the latest CreateSession call, so a client must have made
                // one before the shortcut is pressed.
                m << QVariant::fromValue(QDBusObjectPath(session_)) << words[1] << qulonglong(0) << QVariantMap();
                QDBusConnection::sessionBus().send(m);
            }
        });
    }
    uint version() const { return 1; }
public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options) {
        if (mood == "shortcuts-broken") return portal_->answer(options, 2, {});
        session_ = portal_->sessionPath(options);
        if (mood == "shortcuts-at-creation") {
            QList<ShortcutEntry> list;
            options.value("shortcuts").value<QDBusArgument>() >> list;
            created_ = bind(list);
        }
        return portal_->answer(options, 0, {{"session_handle", session_}});
    }
    QDBusObjectPath BindShortcuts(const QDBusObjectPath&, const QList<ShortcutEntry>& list, const QString&,
                                  const QVariantMap& options) {
        if (mood == "shortcuts-at-creation") return portal_->answer(options, 0, {{"shortcuts", QVariant::fromValue(QList<ShortcutEntry>())}});
        return portal_->answer(options, 0, {{"shortcuts", QVariant::fromValue(bind(list))}});
    }
    QDBusObjectPath ListShortcuts(const QDBusObjectPath&, const QVariantMap& options) {
        return portal_->answer(options, 0, {{"shortcuts", QVariant::fromValue(created_)}});
    }

private:
    QList<ShortcutEntry> bind(const QList<ShortcutEntry>& list) {
        QStringList said;
        QList<ShortcutEntry> bound;
        for (const ShortcutEntry& s : list) {
            const QString trigger = s.props.value("preferred_trigger").toString();
            said << s.id + "=" + trigger;
            if (trigger != heldTrigger) bound << s;
        }
        say("bound " + said.join(' '));
        return bound;
    }
    Portal* portal_;
    QString session_;
    QList<ShortcutEntry> created_;  // shortcuts-at-creation: what the session was created with
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    mood = argc > 1 ? QString::fromUtf8(argv[1]) : QString();
    castMode = mood == "cast";
    const bool shortcutsMode = mood.startsWith("shortcuts");
    if (mood == "shortcuts" && argc > 2) heldTrigger = QString::fromUtf8(argv[2]);
    if (mood == "shot-slow") slowSeconds = argc > 2 ? std::atoi(argv[2]) : 3;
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
