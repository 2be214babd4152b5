#include "platform/wayland/PortalScreenCast.h"

#include "platform/Log.h"
#include "platform/wayland/PortalRequest.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/param/video/raw.h>
#include <spa/utils/result.h>

#include <cstring>
#include <utility>

#include <unistd.h>

namespace platform::wayland {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kScreenCast = "org.freedesktop.portal.ScreenCast";

// The request's results, or why the screen is not shared.
Result<QVariantMap> castRequest(const QString& method, QList<QVariant> args, QVariantMap options, int timeoutMs,
                                PortalAnswer::Outcome* outcome = nullptr) {
    using Answer = Result<QVariantMap>;
    const PortalAnswer a = portalRequest(kScreenCast, method, std::move(args), std::move(options), {timeoutMs, {}});
    if (outcome) *outcome = a.outcome;
    switch (a.outcome) {
    case PortalAnswer::Outcome::Granted: return a.results;
    case PortalAnswer::Outcome::Refused:
        return Answer::failure(QCoreApplication::translate(
            "PortalScreenCast", "Recording the screen was refused (the desktop asked, and the answer was no)."));
    case PortalAnswer::Outcome::Failed:
        return Answer::failure(
            QCoreApplication::translate("PortalScreenCast", "The desktop portal could not share the screen."));
    case PortalAnswer::Outcome::NoAnswer:
        return Answer::failure(
            QCoreApplication::translate("PortalScreenCast", "The desktop portal did not answer in time."));
    case PortalAnswer::Outcome::Vanished:
        return Answer::failure(QCoreApplication::translate(
            "PortalScreenCast", "The desktop portal quit while it was asked to share the screen; try again."));
    case PortalAnswer::Outcome::Unreachable: break;
    }
    return Answer::failure(
        QCoreApplication::translate(
            "PortalScreenCast", "Recording needs the desktop portal's ScreenCast interface, which did not answer: %1")
            .arg(a.detail));
}

// Reads a numeric property of the ScreenCast interface, blocking for up to 5 seconds. An error or
// a timeout gives 0, which the caller, reading the value as a bit mask, takes as nothing offered.
uint portalProperty(const char* name) {
    QDBusMessage m = QDBusMessage::createMethodCall(kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get");
    m << QString(kScreenCast) << QString(name);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage) return 0;
    // Properties.Get wraps its value in a D-Bus variant, so it has to be unwrapped before the
    // conversion.
    return reply.arguments().value(0).value<QDBusVariant>().variant().toUInt();
}

}  // namespace

// What the portal shares: the screen's PipeWire node, and a connection of our own to the portal's
// PipeWire remote, closed unless it is handed on to PipeWire.
struct PortalScreenCast::SharedScreen {
    uint node = 0;
    int fd = -1;

    SharedScreen(uint nodeId, int ownFd) : node(nodeId), fd(ownFd) {}
    SharedScreen(SharedScreen&& other) noexcept : node(other.node), fd(std::exchange(other.fd, -1)) {}
    SharedScreen& operator=(SharedScreen&& other) noexcept {
        if (this != &other) {
            if (fd >= 0) ::close(fd);
            node = other.node;
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    ~SharedScreen() {
        if (fd >= 0) ::close(fd);
    }
    int takeFd() { return std::exchange(fd, -1); }
};

// PipeWire's side: a stream on the portal's remote, run by PipeWire's own thread loop; the
// newest frame is kept for grab().
struct PortalScreenCast::Stream {
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    // Ties the callbacks to the stream by address, so it must live as long as the stream does and
    // may not move.
    spa_hook listener{};
    spa_video_info_raw format{};
    // Like `format`, it is written in onParamChanged() and read in onProcess(), both on the loop
    // thread, and so needs no mutex.
    bool haveFormat = false;

    // Guards latest, serial, error and streaming, which the loop thread writes and open() and
    // grab() read.
    std::mutex mutex;
    std::condition_variable changed;
    QImage latest;
    uint64_t serial = 0;  // of `latest`, counting the frames received
    // Once set it is not cleared again: a Stream that has failed stays failed.
    QString error;
    // Set when frames first flow, so that a later pause can be told from the one on the way to the
    // start.
    bool streaming = false;

    // Stopping the loop first means that no callback is running on its thread while the objects
    // go. The rest is taken down in reverse order of creation, since the stream needs the core,
    // the core the context and the context the loop. Each pointer is tested because open() can
    // give up after any step. The mutex and the other members still exist while this body runs.
    ~Stream() {
        if (loop) pw_thread_loop_stop(loop);
        if (stream) pw_stream_destroy(stream);
        if (core) pw_core_disconnect(core);
        if (context) pw_context_destroy(context);
        if (loop) pw_thread_loop_destroy(loop);
    }

    // A stream of the shared screen on a PipeWire thread loop of its own, asked for as frames in
    // memory; it runs once connect() returns.
    static Result<std::unique_ptr<Stream>> connect(SharedScreen screen);

    // Takes the mutex itself, so it must not be called with the mutex held: std::mutex is not
    // recursive.
    bool wasStreaming() {
        std::lock_guard guard(mutex);
        return streaming;
    }

    // Keeps the first reason: an error state followed by a disconnect still reports the error, not
    // the more general end of sharing. Waiters are woken after the mutex is free, so that they can
    // take it at once.
    void fail(const QString& why) {
        {
            std::lock_guard guard(mutex);
            if (error.isEmpty()) error = why;
        }
        changed.notify_all();
    }

    static void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* message) {
        auto* s = static_cast<Stream*>(data);
        qCDebug(lcWayland, "screen-cast stream %s%s%s", pw_stream_state_as_string(state), message ? ": " : "",
                message ? message : "");
        // Paused is also a normal stop between connecting and streaming, so it counts as the end
        // just when frames had been flowing before. Unconnected is an end in any case.
        if (state == PW_STREAM_STATE_ERROR)
            s->fail(QCoreApplication::translate("PortalScreenCast", "The screen cast failed: %1.")
                        .arg(message ? QString::fromUtf8(message)
                                     : QCoreApplication::translate("PortalScreenCast", "unknown error")));
        else if (state == PW_STREAM_STATE_UNCONNECTED)
            s->fail(QCoreApplication::translate("PortalScreenCast",
                                                "The screen cast ended: the desktop stopped sharing the screen."));
        else if (state == PW_STREAM_STATE_PAUSED && s->wasStreaming())
            // The shared screen's node went away (sharing stopped, or the portal is gone): PipeWire
            // unlinks the stream rather than ending it.
            s->fail(QCoreApplication::translate("PortalScreenCast",
                                                "The screen cast ended: the desktop stopped sharing the screen."));
        else if (state == PW_STREAM_STATE_STREAMING) {
            std::lock_guard guard(s->mutex);
            s->streaming = true;
        }
    }

    static void onParamChanged(void* data, uint32_t id, const spa_pod* param) {
        auto* s = static_cast<Stream*>(data);
        // Other parameters are of no interest here, and a null one (the format being cleared)
        // leaves the stored format as it was.
        if (!param || id != SPA_PARAM_Format) return;
        uint32_t mediaType = 0, mediaSubtype = 0;
        if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
            mediaSubtype != SPA_MEDIA_SUBTYPE_raw)
            return;
        // A format that cannot be parsed returns before haveFormat is set and before any buffers
        // are agreed on.
        if (spa_format_video_raw_parse(param, &s->format) < 0) return;
        s->haveFormat = true;
        qCDebug(lcWayland, "screen-cast format %u, %ux%u", unsigned(s->format.format), s->format.size.width,
                s->format.size.height);
        // Frames in memory we can read (no GPU buffers).
        uint8_t buffer[1024];
        spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        const spa_pod* params[1];
        // The data type is a set of bits, one for each type number: memory pointers (1) and memory
        // file descriptors (2) give 2 | 4 = 6.
        params[0] = static_cast<const spa_pod*>(
            spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
                                       SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
        // Answering the format with buffer parameters completes the negotiation. The pod lies in
        // the local array above, so this call has to come before the function returns.
        pw_stream_update_params(s->stream, params, 1);
    }

    static void onProcess(void* data) {
        auto* s = static_cast<Stream*>(data);
        pw_buffer* newest = nullptr;
        // Only the newest of what waits is worth converting.
        while (pw_buffer* b = pw_stream_dequeue_buffer(s->stream)) {
            if (newest) pw_stream_queue_buffer(s->stream, newest);
            newest = b;
        }
        if (!newest) return;
        spa_buffer* buf = newest->buffer;
        if (s->haveFormat && buf->n_datas > 0 && buf->datas[0].data && buf->datas[0].chunk->size > 0) {
            const spa_data& d = buf->datas[0];
            const int w = int(s->format.size.width), h = int(s->format.size.height);
            const int stride = d.chunk->stride > 0 ? d.chunk->stride : w * 4;
            QImage::Format f = QImage::Format_Invalid;
            switch (s->format.format) {
            case SPA_VIDEO_FORMAT_BGRx:
            case SPA_VIDEO_FORMAT_BGRA: f = QImage::Format_RGB32; break;
            case SPA_VIDEO_FORMAT_RGBx:
            case SPA_VIDEO_FORMAT_RGBA: f = QImage::Format_RGBX8888; break;
            default: break;
            }
            // The frame starts at the chunk's offset: all of it must lie inside the mapped buffer.
            const size_t offset = d.chunk->offset;
            if (f != QImage::Format_Invalid && offset <= d.maxsize &&
                size_t(stride) * size_t(h) <= d.maxsize - offset) {
                const QImage view(static_cast<const uchar*>(d.data) + offset, w, h, stride, f);
                QImage copy = view.convertToFormat(QImage::Format_RGB32);
                if (copy.constBits() == view.constBits()) copy = view.copy();
                {
                    std::lock_guard guard(s->mutex);
                    s->latest = std::move(copy);
                    ++s->serial;
                }
                s->changed.notify_all();
            }
        }
        pw_stream_queue_buffer(s->stream, newest);
    }
};

PortalScreenCast::PortalScreenCast() = default;

// The stream goes first, so that closing the session does not reach a running callback as the end
// of sharing.
PortalScreenCast::~PortalScreenCast() {
    stream_.reset();
    closeSession();
}

// Can be called at any time: without a handle it does nothing, and the handle is cleared whatever
// the portal answers. The call blocks for up to 2 seconds.
void PortalScreenCast::closeSession() {
    if (sessionHandle_.isEmpty()) return;
    QDBusMessage close =
        QDBusMessage::createMethodCall(kPortal, sessionHandle_, "org.freedesktop.portal.Session", "Close");
    QDBusConnection::sessionBus().call(close, QDBus::Block, 2000);
    sessionHandle_.clear();
}

Result<PortalScreenCast::SharedScreen> PortalScreenCast::shareScreen(bool withPointer, const QString& restoreToken,
                                                                     PortalAnswerKind* startAnswer) {
    using Shared = Result<SharedScreen>;
    constexpr int kAsk = 120000;  // the person may be asked which screen to share
    const Result<QVariantMap> created =
        castRequest("CreateSession", {}, {{"session_handle_token", portalToken()}}, kAsk);
    if (!created) return Shared::failure(created.error());
    sessionHandle_ = created->value("session_handle").toString();
    if (sessionHandle_.isEmpty())
        return Shared::failure(
            QCoreApplication::translate("PortalScreenCast", "The desktop portal opened no screen-cast session."));

    // Cursor modes: 1 hidden, 2 drawn into the frames.
    const uint cursorModes = portalProperty("AvailableCursorModes");
    QVariantMap sources{{"types", uint(1)}, {"multiple", false}};
    if (cursorModes & (withPointer ? 2u : 1u)) sources.insert("cursor_mode", uint(withPointer ? 2 : 1));
    // From version 4 the desktop can remember the choice (2: until the person revokes it), so that
    // it asks once rather than for every recording.
    if (portalProperty("version") >= 4) {
        sources.insert("persist_mode", uint(2));
        if (!restoreToken.isEmpty()) sources.insert("restore_token", restoreToken);
    }
    const Result<QVariantMap> selected =
        castRequest("SelectSources", {QVariant::fromValue(QDBusObjectPath(sessionHandle_))}, sources, kAsk);
    if (!selected) return Shared::failure(selected.error());
    PortalAnswer::Outcome outcome = PortalAnswer::Outcome::Unreachable;
    const Result<QVariantMap> started = castRequest(
        "Start", {QVariant::fromValue(QDBusObjectPath(sessionHandle_)), QString()}, {}, kAsk, &outcome);
    *startAnswer = outcome == PortalAnswer::Outcome::Granted ? PortalAnswerKind::Granted
                   : outcome == PortalAnswer::Outcome::Failed ? PortalAnswerKind::Failed
                                                              : PortalAnswerKind::Other;
    if (!started) return Shared::failure(started.error());
    // A token is good for one use: the desktop hands out the next one with each start.
    restoreToken_ = started->value("restore_token").toString();

    // streams: a(ua{sv}), the PipeWire node of each shared screen.
    uint node = 0;
    bool haveNode = false;
    const QDBusArgument streams = started->value("streams").value<QDBusArgument>();
    streams.beginArray();
    while (!streams.atEnd() && !haveNode) {
        QVariantMap props;
        streams.beginStructure();
        streams >> node >> props;
        streams.endStructure();
        haveNode = true;
    }
    streams.endArray();
    if (!haveNode)
        return Shared::failure(QCoreApplication::translate("PortalScreenCast", "The desktop shared no screen."));

    qCDebug(lcWayland, "screen cast of PipeWire node %u", node);
    QDBusMessage remote = QDBusMessage::createMethodCall(kPortal, kPortalPath, kScreenCast, "OpenPipeWireRemote");
    remote << QVariant::fromValue(QDBusObjectPath(sessionHandle_)) << QVariantMap();
    const QDBusMessage fdReply = QDBusConnection::sessionBus().call(remote, QDBus::Block, 10000);
    if (fdReply.type() != QDBusMessage::ReplyMessage)
        return Shared::failure(
            QCoreApplication::translate("PortalScreenCast", "The desktop portal gave no PipeWire connection: %1")
                .arg(fdReply.errorMessage()));
    // The reply's descriptor is closed with the reply: PipeWire gets a copy of its own.
    const int fd = dup(fdReply.arguments().value(0).value<QDBusUnixFileDescriptor>().fileDescriptor());
    if (fd < 0)
        return Shared::failure(
            QCoreApplication::translate("PortalScreenCast", "The desktop portal gave no PipeWire connection."));
    return SharedScreen(node, fd);
}

Result<std::unique_ptr<PortalScreenCast::Stream>> PortalScreenCast::Stream::connect(SharedScreen screen) {
    using Connected = Result<std::unique_ptr<Stream>>;
    pw_init(nullptr, nullptr);
    auto s = std::make_unique<Stream>();
    s->loop = pw_thread_loop_new("orv-pipewire", nullptr);
    s->context = s->loop ? pw_context_new(pw_thread_loop_get_loop(s->loop), nullptr, 0) : nullptr;
    if (!s->context || pw_thread_loop_start(s->loop) < 0)
        return Connected::failure(QCoreApplication::translate("PortalScreenCast", "PipeWire could not be started."));
    pw_thread_loop_lock(s->loop);
    s->core = pw_context_connect_fd(s->context, screen.takeFd(), nullptr, 0);  // takes the descriptor
    if (!s->core) {
        pw_thread_loop_unlock(s->loop);
        return Connected::failure(
            QCoreApplication::translate("PortalScreenCast", "Cannot connect to PipeWire for the screen cast."));
    }
    s->stream = pw_stream_new(s->core, "Orvindel recording",
                              pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.state_changed = &Stream::onStateChanged;
        e.param_changed = &Stream::onParamChanged;
        e.process = &Stream::onProcess;
        return e;
    }();
    pw_stream_add_listener(s->stream, &s->listener, &events, s.get());

    uint8_t buffer[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    spa_rectangle defSize = SPA_RECTANGLE(1920, 1080), minSize = SPA_RECTANGLE(1, 1),
                  maxSize = SPA_RECTANGLE(16384, 16384);
    spa_fraction defRate = SPA_FRACTION(60, 1), minRate = SPA_FRACTION(0, 1), maxRate = SPA_FRACTION(240, 1);
    const spa_pod* params[1];
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_RGBx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defSize, &minSize, &maxSize), SPA_FORMAT_VIDEO_framerate,
        SPA_POD_CHOICE_RANGE_Fraction(&defRate, &minRate, &maxRate)));
    const int rc =
        pw_stream_connect(s->stream, PW_DIRECTION_INPUT, screen.node,
                          pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
    pw_thread_loop_unlock(s->loop);
    if (rc < 0)
        return Connected::failure(
            QCoreApplication::translate("PortalScreenCast", "The screen cast could not be received: %1.")
                .arg(spa_strerror(rc)));
    return s;
}

Status PortalScreenCast::open(bool withPointer, int frameRate, const QString& restoreToken) {
    newFrameWait_ = std::chrono::nanoseconds(frameRate > 0 ? 500000000LL / frameRate : 0);
    handedOut_ = 0;
    scaled_ = QImage();
    // However far it got, a failed open leaves neither a stream nor the portal's session behind.
    auto closeOnFailure = qScopeGuard([this] {
        stream_.reset();
        closeSession();
    });
    restoreToken_ = restoreToken;
    PortalAnswerKind startAnswer = PortalAnswerKind::None;
    Result<SharedScreen> shared = shareScreen(withPointer, restoreToken, &startAnswer);
    if (!shared && !restoreToken.isEmpty() && startAnswer != PortalAnswerKind::Granted) {
        // Whatever the desktop made of the old leave (turned down as unknown or expired, or the
        // person said no this time), it is of no more use; a desktop that failed on it is asked
        // once more without.
        restoreToken_.clear();
        if (startAnswer == PortalAnswerKind::Failed) {
            qCDebug(lcWayland, "the desktop turned the kept screen-share permission down; asking afresh");
            closeSession();
            shared = shareScreen(withPointer, QString(), &startAnswer);
        }
    }
    if (!shared) return Status::failure(shared.error());
    Result<std::unique_ptr<Stream>> connected = Stream::connect(std::move(*shared));
    if (!connected) return Status::failure(connected.error());
    stream_ = std::move(*connected);

    // Returns once the first frame is there, so that the recording starts with a picture.
    {
        std::unique_lock lock(stream_->mutex);
        if (!stream_->changed.wait_for(lock, std::chrono::seconds(10),
                                       [this] { return !stream_->latest.isNull() || !stream_->error.isEmpty(); }))
            return Status::failure(
                QCoreApplication::translate("PortalScreenCast", "The screen cast delivered no picture."));
        if (!stream_->error.isEmpty()) return Status::failure(stream_->error);
    }
    closeOnFailure.dismiss();
    return Done{};
}

// Scales position and size alike by the screen's own ratio: 1536x864 at 1.25 becomes 1920x1080,
// and a left edge at 1536 moves to 1920.
QRect PortalScreenCast::nativeGeometry(const QScreen* screen) {
    const QRect g = screen->geometry();
    return QRect(g.topLeft() * screen->devicePixelRatio(), g.size() * screen->devicePixelRatio());
}

// Waits for a frame it has not given out, brings it to the screen's pixel size if it differs, and
// cuts out the area. If the wait runs out, the frame of the last call is used again.
Result<QImage> PortalScreenCast::grab(const QRect& nativeRect) {
    if (!stream_)
        return Result<QImage>::failure(QCoreApplication::translate("PortalScreenCast", "The screen cast is not open."));
    QImage frame;
    {
        // The stream and the recording's frame slots run on clocks of their own. Where a frame
        // arrives at about the time a slot begins, handing out whatever is newest would give
        // one slot the frame before (again) and the next one the frame after, the one between
        // lost; a frame that comes within half a slot belongs to this slot, so it is waited for.
        // (A desktop sends no new frames while the screen stays still: the wait then ends with
        // the frame the slot before had.)
        std::unique_lock lock(stream_->mutex);
        stream_->changed.wait_for(lock, newFrameWait_,
                                  [this] { return stream_->serial != handedOut_ || !stream_->error.isEmpty(); });
        if (!stream_->error.isEmpty()) return Result<QImage>::failure(stream_->error);
        // Shares the pixels instead of copying them. onProcess() replaces `latest` and does not
        // draw into it, so they stay unchanged after the lock is released.
        frame = stream_->latest;
        handedOut_ = stream_->serial;
    }
    // The shared screen is the one the area lies on; the stream's frames are its pixels (or
    // scaled, where the desktop sends another size).
    QRect screenRect(QPoint(0, 0), frame.size());
    // The area's centre picks the screen. Without a GUI application, or with the centre on no
    // screen, the frame itself is taken as a screen at the origin.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (QScreen* s : QGuiApplication::screens())
            if (nativeGeometry(s).contains(nativeRect.center())) screenRect = nativeGeometry(s);
    if (frame.size() != screenRect.size()) {
        // Slots that get the same frame (a stream slower than the recording, a still screen)
        // share one scaled copy of it.
        if (scaledSerial_ != handedOut_ || scaled_.size() != screenRect.size()) {
            scaled_ = frame.scaled(screenRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaledSerial_ = handedOut_;
        }
        frame = scaled_;
    }
    // Moves the area into the frame's coordinates and clips it. On a screen starting at (1920, 0),
    // an area at (2000, 100) becomes (80, 100). If clipping took anything off, the sizes differ
    // and the call fails rather than giving a smaller picture.
    const QRect inFrame = nativeRect.translated(-screenRect.topLeft()) & QRect(QPoint(0, 0), frame.size());
    if (inFrame.size() != nativeRect.size())
        return Result<QImage>::failure(
            QCoreApplication::translate("PortalScreenCast", "The area to record lies outside the shared screen."));
    // An area covering the whole screen needs no copy; the caller shares the pixels.
    if (inFrame == QRect(QPoint(0, 0), frame.size())) return frame;
    return frame.copy(inFrame);
}

}  // namespace platform::wayland
