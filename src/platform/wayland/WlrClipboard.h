#pragma once

#include "platform/Clipboard.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstdint>
#include <memory>

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_source_v1;

namespace platform::wayland {

// The clipboard through the compositor's data-control protocol (wlroots compositors, KWin), which
// lets a client without the keyboard focus own the selection. A connection of our own, served on
// the GUI thread; each paste is written out by a thread of its own, so that a large image or a
// slow reader never holds up the program.
class WlrClipboard final : public Clipboard {
public:
    WlrClipboard();
    ~WlrClipboard() override;

    // Whether the compositor offers data control and a seat.
    bool available() const { return device_ != nullptr; }
    Status set(std::unique_ptr<QMimeData> data) override;

    // The MIME types and bytes offered for `data`: its own formats, and for text also the names
    // that X11 programs behind XWayland and older toolkits ask for.
    static QList<QPair<QByteArray, QByteArray>> offered(const QMimeData& data);

    struct Selection;  // one offer of ours: its source and its bytes by MIME type

    // The protocol's callbacks.
    static void onCancelled(void* data, zwlr_data_control_source_v1* source);
    static void onFinished(void* data, zwlr_data_control_device_v1* device);
    static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, uint32_t name);

private:
    void dispatch();
    void lost();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_data_control_manager_v1* manager_ = nullptr;
    zwlr_data_control_device_v1* device_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<Selection> selection_;
};

}  // namespace platform::wayland
