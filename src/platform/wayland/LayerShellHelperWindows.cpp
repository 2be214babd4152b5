/*
 * Puts pictures on a Wayland desktop as click-through overlay surfaces, over a display connection
 * of its own. connect() binds the globals and ties the connection's socket to Qt's event loop.
 * showPassive() stores a picture per owner key and map() turns it into a shared-memory buffer and
 * a layer surface; the pixels are attached only later, when the compositor's configure event
 * reaches layerConfigure(). setPassiveOff() takes surfaces down for a screen grab and rebuilds
 * them afterwards from the stored picture and rectangle.
 */
#include "platform/wayland/LayerShellHelperWindows.h"

#include "platform/Log.h"

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <wayland-client.h>

#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace platform::wayland {

// The Wayland listener keeps a raw pointer to this struct, so its address must not change while
// `layer` exists; the map therefore holds it through a unique_ptr.
struct LayerShellHelperWindows::Surface {
    LayerShellHelperWindows* owner = nullptr;
    QImage picture;
    QRect global;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    wl_buffer* buffer = nullptr;
    void* data = MAP_FAILED;
    size_t size = 0;
    bool off = false;  // taken off the screen for a grab

    // Safe to call repeatedly, since each handle is reset. The layer role goes before the
    // wl_surface it belongs to. `picture`, `global` and `off` stay, so map() can build the surface
    // again.
    void release() {
        if (layer) zwlr_layer_surface_v1_destroy(layer);
        if (surface) wl_surface_destroy(surface);
        if (buffer) wl_buffer_destroy(buffer);
        if (data != MAP_FAILED) munmap(data, size);
        layer = nullptr, surface = nullptr, buffer = nullptr, data = MAP_FAILED, size = 0;
    }
    ~Surface() { release(); }
};

namespace {

void outputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
void outputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void outputDone(void*, wl_output*) {}
void outputScale(void*, wl_output*, int32_t) {}
// map() compares this name with QScreen::name() to find the output for a window.
void outputName(void* data, wl_output*, const char* name) {
    static_cast<LayerShellHelperWindows::Output*>(data)->name = QString::fromUtf8(name);
}
void outputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {outputGeometry, outputMode, outputDone,
                                            outputScale,    outputName, outputDescription};

// Runs for the configure that answers map()'s bufferless commit, and for later ones, which attach
// the same buffer again. The acknowledgement has to come before the commit that it applies to.
void layerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t, uint32_t) {
    auto* s = static_cast<LayerShellHelperWindows::Surface*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    // The picture goes up once the compositor has taken the surface's state.
    if (s->buffer && s->surface) {
        wl_surface_attach(s->surface, s->buffer, 0, 0);
        wl_surface_damage(s->surface, 0, 0, INT32_MAX, INT32_MAX);
        wl_surface_commit(s->surface);
    }
}
// The compositor may close a surface by itself, for example when its output goes away. Only the
// Wayland objects are dropped; the entry in surfaces_ stays and can be mapped again.
void layerClosed(void* data, zwlr_layer_surface_v1*) { static_cast<LayerShellHelperWindows::Surface*>(data)->release(); }
const zwlr_layer_surface_v1_listener kLayerListener = {layerConfigure, layerClosed};

}  // namespace

// Called once for each global the compositor announces. Outputs older than version 4 are skipped
// because the name event, by which map() finds them, came with that version.
void LayerShellHelperWindows::onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                                       uint32_t version) {
    auto* self = static_cast<LayerShellHelperWindows*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        self->compositor_ = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        self->shell_ = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, std::min<uint32_t>(version, 3)));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 4) {
        // On the heap because the listener keeps the pointer, which must survive outputs_ growing.
        auto out = std::make_unique<Output>();
        out->globalName = name;
        out->proxy = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 4));
        wl_output_add_listener(out->proxy, &kOutputListener, out.get());
        self->outputs_.push_back(std::move(out));
    }
}

void LayerShellHelperWindows::onGlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto* self = static_cast<LayerShellHelperWindows*>(data);
    std::erase_if(self->outputs_, [name](const std::unique_ptr<Output>& o) {
        if (o->globalName != name) return false;
        wl_output_destroy(o->proxy);
        return true;
    });
}

std::unique_ptr<LayerShellHelperWindows> LayerShellHelperWindows::connect() {
    std::unique_ptr<LayerShellHelperWindows> self(new LayerShellHelperWindows);
    self->display_ = wl_display_connect(nullptr);
    if (!self->display_) return nullptr;
    static const wl_registry_listener listener = {&LayerShellHelperWindows::onGlobal,
                                                  &LayerShellHelperWindows::onGlobalRemove};
    self->registry_ = wl_display_get_registry(self->display_);
    wl_registry_add_listener(self->registry_, &listener, self.get());
    // The first round trip announces the globals, and onGlobal binds them while it runs. The
    // outputs' own events can only follow those binds, hence the second.
    wl_display_roundtrip(self->display_);
    wl_display_roundtrip(self->display_);  // the outputs' names
    // Returning here destroys `self`, so the destructor has to cope with members that were never
    // set.
    if (!self->compositor_ || !self->shm_ || !self->shell_) return nullptr;
    // Its events (configure, closed) are read with Qt's, on the GUI thread.
    self->notifier_ = new QSocketNotifier(wl_display_get_fd(self->display_), QSocketNotifier::Read, self.get());
    QObject::connect(self->notifier_, &QSocketNotifier::activated, self.get(), [d = self->display_] {
        if (wl_display_dispatch(d) < 0) qCWarning(lcPlatform, "the helper windows' Wayland connection was lost");
        wl_display_flush(d);  // what the events were answered with (a configure's commit)
    });
    return self;
}

LayerShellHelperWindows::~LayerShellHelperWindows() {
    // Surfaces go first, as destroying them still needs the connection, which is closed last.
    surfaces_.clear();
    for (auto& o : outputs_) wl_output_destroy(o->proxy);
    if (shell_) zwlr_layer_shell_v1_destroy(shell_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
}

QString LayerShellHelperWindows::placementMissing() const {
    return QCoreApplication::translate("HelperWindows",
                                       "This desktop places every window itself, so Orvindel cannot put a "
                                       "frame around the area; it records the area without one.");
}

void LayerShellHelperWindows::flush() {
    wl_display_flush(display_);
    // Whatever came meanwhile is read now; the notifier sees only what arrives later.
    wl_display_dispatch_pending(display_);
}

// Always builds from scratch, so a changed picture or rectangle needs no update path. Without a
// picture, a screen or shared memory it returns quietly and nothing is shown.
void LayerShellHelperWindows::map(Surface& s) {
    s.release();
    if (s.picture.isNull()) return;
    QScreen* screen = QGuiApplication::screenAt(s.global.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // Stays null when no output carries the screen's name; the compositor then chooses one.
    wl_output* output = nullptr;
    for (const auto& o : outputs_)
        if (o->name == screen->name()) output = o->proxy;
    const QImage& p = s.picture;
    const int stride = p.bytesPerLine();
    // A picture 300 pixels wide and 200 high has a stride of 1200 bytes, so 240000 bytes in all.
    s.size = size_t(stride) * size_t(p.height());
    const int fd = memfd_create("orvindel-helper", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(s.size)) < 0) {
        if (fd >= 0) close(fd);
        return;
    }
    s.data = mmap(nullptr, s.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (s.data == MAP_FAILED) {
        close(fd);
        return;
    }
    std::memcpy(s.data, p.constBits(), s.size);  // premultiplied ARGB32 is the protocol's ARGB8888
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, int32_t(s.size));
    s.buffer = wl_shm_pool_create_buffer(pool, 0, p.width(), p.height(), stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    // The mapping and the compositor's copy of the descriptor keep the memory alive, and the
    // buffer outlives its pool.
    close(fd);

    s.surface = wl_compositor_create_surface(compositor_);
    wl_region* none = wl_compositor_create_region(compositor_);  // clicks go through
    wl_surface_set_input_region(s.surface, none);
    wl_region_destroy(none);
    wl_surface_set_buffer_scale(s.surface, int(p.devicePixelRatio()));
    s.layer = zwlr_layer_shell_v1_get_layer_surface(shell_, s.surface, output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                    "orvindel-helper");
    zwlr_layer_surface_v1_add_listener(s.layer, &kLayerListener, &s);
    // The margins need the corner of the output shown on; with none matched, the primary screen's
    // is assumed.
    const QRect out = output ? screen->geometry() : QGuiApplication::primaryScreen()->geometry();
    zwlr_layer_surface_v1_set_size(s.layer, uint32_t(s.global.width()), uint32_t(s.global.height()));
    zwlr_layer_surface_v1_set_anchor(s.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    // Counted from the output's corner, not moved aside for panels: it stands where it is asked to.
    zwlr_layer_surface_v1_set_exclusive_zone(s.layer, -1);
    // The order is top, right, bottom, left. With the output at (1920, 0) and the window at (2000,
    // 100), top is 100 and left is 80.
    zwlr_layer_surface_v1_set_margin(s.layer, s.global.y() - out.y(), 0, 0, s.global.x() - out.x());
    zwlr_layer_surface_v1_set_keyboard_interactivity(s.layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    // Attaching a buffer before the first configure would be a protocol error.
    wl_surface_commit(s.surface);  // without a buffer: the compositor answers with a configure
    flush();
}

void LayerShellHelperWindows::unmap(Surface& s) {
    s.release();
    flush();
}

// A second call with the same owner replaces its picture. While the entry is off, the new picture
// is only stored, and setPassiveOff() shows it later.
void LayerShellHelperWindows::showPassive(const void* owner, const QImage& picture, const QRect& global) {
    auto& slot = surfaces_[owner];
    if (!slot) slot = std::make_unique<Surface>();
    slot->owner = this;
    slot->picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    slot->picture.setDevicePixelRatio(picture.devicePixelRatio());
    slot->global = global;
    if (!slot->off) map(*slot);
}

// Erasing the entry destroys its Wayland objects; the flush sends those requests at once. An
// unknown owner is ignored.
void LayerShellHelperWindows::hidePassive(const void* owner) {
    const auto it = surfaces_.find(owner);
    if (it == surfaces_.end()) return;
    surfaces_.erase(it);
    flush();
}

// `area` limits only the taking off: with an area of 800 by 600 at the origin, a window starting
// at x = 1000 stays up. Switching back ignores it, so whatever was taken off returns.
void LayerShellHelperWindows::setPassiveOff(const std::optional<QRect>& area, bool off) {
    for (auto& [key, s] : surfaces_) {
        if (off && area && !s->global.intersects(*area)) continue;
        if (off == s->off) continue;
        s->off = off;
        if (off) unmap(*s);
        else map(*s);
    }
    // unmap()'s flush only sends the requests; the round trip waits until the compositor has
    // handled them.
    if (off) wl_display_roundtrip(display_);  // the compositor has taken them off before the grab
}

}  // namespace platform::wayland
