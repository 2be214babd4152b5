#include "platform/wayland/WlrClipboard.h"

#include "platform/Log.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <wayland-client.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace platform::wayland {

struct WlrClipboard::Selection {
    WlrClipboard* owner = nullptr;
    zwlr_data_control_source_v1* source = nullptr;
    QList<QPair<QByteArray, QByteArray>> items;
    ~Selection() {
        if (source) zwlr_data_control_source_v1_destroy(source);
    }
};

namespace {

// Writes `bytes` to the reader's pipe and closes it. A reader that goes away gets EPIPE, not a
// SIGPIPE that would end the program (blocked on this thread, and taken back before it ends);
// one that stops reading is given up after a minute without progress.
void writeOut(int fd, QByteArray bytes) {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        pollfd pfd{fd, POLLOUT, 0};
        const int ready = poll(&pfd, 1, 60000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            break;
        }
        p += n;
        left -= n;
    }
    ::close(fd);
    const timespec now{0, 0};
    while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {}
}

void sourceSend(void* data, zwlr_data_control_source_v1*, const char* mime, int32_t fd) {
    auto* selection = static_cast<WlrClipboard::Selection*>(data);
    for (const auto& [type, bytes] : selection->items) {
        if (type == mime) {
            // Shares the bytes with the offer (QByteArray's count is atomic); the offer may be
            // replaced while the copy is still being written.
            std::thread(writeOut, int(fd), bytes).detach();
            return;
        }
    }
    ::close(fd);
}

const zwlr_data_control_source_v1_listener kSourceListener = {sourceSend, WlrClipboard::onCancelled};

// Offers of other clients (and our own) as the device announces them: never read here.
void deviceDataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
void deviceSelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    if (offer) zwlr_data_control_offer_v1_destroy(offer);
}

}  // namespace

void WlrClipboard::onCancelled(void* data, zwlr_data_control_source_v1*) {
    // Another program took the clipboard: ours is not asked for again.
    auto* selection = static_cast<Selection*>(data);
    WlrClipboard* owner = selection->owner;
    if (owner->selection_.get() == selection) owner->selection_.reset();
}

void WlrClipboard::onFinished(void* data, zwlr_data_control_device_v1* device) {
    auto* self = static_cast<WlrClipboard*>(data);
    zwlr_data_control_device_v1_destroy(device);
    if (self->device_ == device) self->device_ = nullptr;
    self->selection_.reset();
}

namespace {
const zwlr_data_control_device_v1_listener kDeviceListener = {deviceDataOffer, deviceSelection,
                                                              WlrClipboard::onFinished, deviceSelection};
const wl_registry_listener kRegistryListener = {WlrClipboard::onGlobal, WlrClipboard::onGlobalRemove};
}  // namespace

void WlrClipboard::onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* self = static_cast<WlrClipboard*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_) {
        self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        // Version 1 is enough: the primary selection (version 2) is not ours to set.
        (void)version;
        self->manager_ = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    }
}

void WlrClipboard::onGlobalRemove(void*, wl_registry*, uint32_t) {}

WlrClipboard::WlrClipboard() {
    display_ = wl_display_connect(nullptr);
    if (!display_) return;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    if (wl_display_roundtrip(display_) < 0 || !seat_ || !manager_) return;
    device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
    zwlr_data_control_device_v1_add_listener(device_, &kDeviceListener, this);
    if (wl_display_roundtrip(display_) < 0) {
        lost();
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { dispatch(); });
}

WlrClipboard::~WlrClipboard() {
    notifier_.reset();
    selection_.reset();
    if (device_) zwlr_data_control_device_v1_destroy(device_);
    if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
}

void WlrClipboard::dispatch() {
    if (wl_display_dispatch(display_) < 0 || wl_display_flush(display_) < 0) lost();
}

void WlrClipboard::lost() {
    // The compositor went away (or ended our connection): nothing more is served or offered.
    qCWarning(lcPlatform, "clipboard: the compositor's connection ended (%s)", std::strerror(wl_display_get_error(display_)));
    notifier_.reset();
    selection_.reset();
    device_ = nullptr;
}

QList<QPair<QByteArray, QByteArray>> WlrClipboard::offered(const QMimeData& data) {
    QList<QPair<QByteArray, QByteArray>> items;
    for (const QString& format : data.formats()) {
        if (format == QLatin1String("text/plain")) continue;  // below, with the other text names
        items.append({format.toUtf8(), data.data(format)});
    }
    if (data.hasText()) {
        const QByteArray utf8 = data.text().toUtf8();
        for (const char* type : {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT", "STRING"})
            items.append({QByteArray(type), utf8});
    }
    return items;
}

Status WlrClipboard::set(std::unique_ptr<QMimeData> data) {
    const auto failed = [] {
        return Status::failure(QCoreApplication::translate("Clipboard", "the compositor's clipboard connection is gone"));
    };
    if (!device_ || !data) return failed();
    auto selection = std::make_unique<Selection>();
    selection->owner = this;
    selection->items = offered(*data);
    selection->source = zwlr_data_control_manager_v1_create_data_source(manager_);
    zwlr_data_control_source_v1_add_listener(selection->source, &kSourceListener, selection.get());
    for (const auto& item : selection->items) zwlr_data_control_source_v1_offer(selection->source, item.first.constData());
    zwlr_data_control_device_v1_set_selection(device_, selection->source);
    // The previous offer ends here (the compositor cancels it too); pastes already asked of it
    // are still written out.
    selection_ = std::move(selection);
    // A round trip: the compositor has taken it (or said why not) before we say it is copied.
    if (wl_display_roundtrip(display_) < 0) {
        lost();
        return failed();
    }
    if (!selection_) {
        return Status::failure(QCoreApplication::translate("Clipboard", "the compositor did not take the clipboard"));
    }
    return Status(Done{});
}

}  // namespace platform::wayland
