#pragma once

#include "platform/HelperWindows.h"

#include <QObject>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_output;
struct zwlr_layer_shell_v1;
class QSocketNotifier;

namespace platform::wayland {

// Helper windows on a compositor with the layer-shell protocol but no way to place ordinary
// windows (KWin; other wlroots compositors than sway). The passive ones (toasts, the recording
// frame, the scrolling border) become layer surfaces of our own, on a connection of our own, in
// the overlay layer at their place: they take no input and never the focus, and are no windows
// of the layout at all. The compositor places the others.
class LayerShellHelperWindows final : public QObject, public HelperWindows {
public:
    // None where the compositor does not offer the protocol.
    static std::unique_ptr<LayerShellHelperWindows> connect();
    ~LayerShellHelperWindows() override;

    bool placesWindows(HelperRole role) const override { return role == HelperRole::Passive; }
    void prepare(QWindow*, HelperRole, const QRect&) override {}
    std::optional<QRect> placedAt(const QWindow*) const override { return std::nullopt; }
    bool drawsPassive() const override { return true; }
    void showPassive(const void* owner, const QImage& picture, const QRect& global) override;
    void hidePassive(const void* owner) override;
    void setPassiveOff(const std::optional<QRect>& area, bool off) override;
    QString placementMissing() const override;

    struct Output {
        wl_output* proxy = nullptr;
        uint32_t globalName = 0;
        QString name;
    };
    struct Surface;

private:
    LayerShellHelperWindows() = default;
    void map(Surface& surface);
    void unmap(Surface& surface);
    void flush();
    static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, uint32_t name);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* shell_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::unordered_map<const void*, std::unique_ptr<Surface>> surfaces_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform::wayland
