/*
 * Takes pictures of the X screen over a connection of its own and paints the application's windows
 * out of them. Each public call locks mutex_ and goes through connect, which keeps a healthy
 * connection and replaces a broken one. A grab first reads the plain frame, through shared memory
 * if it can, then lists the top-level windows and repaints the areas our own windows cover. That
 * second step needs a successful prepare on the same connection; without it the frame is returned
 * as it is. Finished images may outlive the grabber, since they share ownership of the segment
 * pool.
 */
#include "platform/x11/X11ScreenGrabber.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/shm.h>

#include <QtConcurrent/QtConcurrentMap>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace platform::x11 {
namespace {

// Copies 32-bit pixels of a depth-24 image, forcing the unused byte to opaque as RGB32 requires.
void copyOpaque(uchar* dst, const uchar* src, int pixels) {
    // Both pointers may name the same buffer, as in makeOpaque: each pixel is read before it is
    // written. 0x00336699 becomes 0xff336699.
    auto* d = reinterpret_cast<quint32*>(dst);
    const auto* s = reinterpret_cast<const quint32*>(src);
    for (int i = 0; i < pixels; ++i) d[i] = s[i] | 0xff000000u;
}

// The same in place over a whole grab. Mapping the segment's pages with one call per piece is
// far cheaper than taking a page fault for each, and the pieces run in parallel.
void makeOpaque(uchar* pixels, size_t bytes) {
    // One MiB is a multiple of the pixel size and of the usual page sizes, so no pixel is split
    // and madvise gets the page-aligned start it demands. A 1920x1080 grab of 8294400 bytes makes
    // seven full pieces and one of 954368 bytes.
    constexpr size_t kPiece = size_t(1) << 20;
    std::vector<size_t> pieces;
    for (size_t at = 0; at < bytes; at += kPiece) pieces.push_back(at);
    // Blocks until all pieces are done, so the caller may hand the pixels on right away.
    QtConcurrent::blockingMap(pieces, [&](size_t at) {
        const size_t n = std::min(kPiece, bytes - at);
        madvise(pixels + at, n, MADV_POPULATE_WRITE);  // only a hint: where unsupported, the loop faults
        copyOpaque(pixels + at, pixels + at, int(n / 4));
    });
}

QString xcbErrorText(const xcb_generic_error_t* e) {
    return QCoreApplication::translate("X11ScreenGrabber", "X error %1 (request %2)")
        .arg(e->error_code)
        .arg(e->major_code);
}

}  // namespace

// Lends shared-memory segments to grabs and keeps a few attached, here and on the server, for the
// next one. An image holds the pool through its Owner, so the pool can outlive the grabber and its
// connection. It has its own mutex because an image may be dropped on any thread, while the
// grabber's lock is not held.
struct X11ScreenGrabber::ShmPool {
    struct Segment {
        uint32_t seg = 0;  // the X server's name for it
        void* addr = nullptr;
        size_t size = 0;
    };
    // Segments returned beyond this number are detached: if three images are dropped in a row with
    // no grab between, two segments stay and the third goes.
    static constexpr size_t kSpare = 2;

    std::mutex mutex;
    xcb_connection_t* conn = nullptr;  // null once the connection is gone; the server then forgot the segments
    std::vector<Segment> spare;

    // A segment of at least `bytes`, attached on the server; nullopt when shared memory is unusable.
    std::optional<Segment> take(size_t bytes, bool& serverRefused) {
        {
            std::lock_guard guard(mutex);
            // The first spare that is large enough is taken, not the best fit, so a segment from a
            // full-screen grab also serves a small one. Ones that are too small stay in the list.
            for (auto it = spare.begin(); it != spare.end(); ++it) {
                if (it->size < bytes) continue;
                Segment s = *it;
                spare.erase(it);
                return s;
            }
        }
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) return std::nullopt;
        void* addr = shmat(id, nullptr, 0);
        if (addr == reinterpret_cast<void*>(-1)) {
            // Nothing is attached yet, so this frees the segment at once; otherwise it would
            // outlast the process.
            shmctl(id, IPC_RMID, nullptr);
            return std::nullopt;
        }
        const uint32_t seg = xcb_generate_id(conn);
        // Waits for the server's answer, so its attach has succeeded or failed before the id is
        // marked for removal below.
        XcbPtr<xcb_generic_error_t> err(xcb_request_check(conn, xcb_shm_attach_checked(conn, seg, uint32_t(id), 0)));
        // Marked for removal now: the segment goes away with the last process that has it attached.
        shmctl(id, IPC_RMID, nullptr);
        // Only this case sets serverRefused, which makes the grabber give up shared memory. When
        // shmget or shmat fails the flag stays false, and the next grab tries again.
        if (err) {
            shmdt(addr);
            serverRefused = true;
            return std::nullopt;
        }
        return Segment{seg, addr, bytes};
    }

    // Takes back a segment whose image is gone. With the connection closed there is nothing to
    // detach on the server, so the memory is only unmapped here.
    void give(const Segment& s) {
        std::lock_guard guard(mutex);
        if (conn && spare.size() < kSpare) {
            spare.push_back(s);
            return;
        }
        if (conn) xcb_shm_detach(conn, s.seg);
        shmdt(s.addr);
    }

    // Must run while the connection is still open, because the detach requests use it. Segments
    // still lent to images are not touched: clearing conn makes give unmap them later without
    // using the dead connection.
    void close() {
        std::lock_guard guard(mutex);
        for (const Segment& s : spare) {
            if (conn) xcb_shm_detach(conn, s.seg);
            shmdt(s.addr);
        }
        spare.clear();
        conn = nullptr;
    }

    // The image's cleanup: its segment goes back to the pool it came from.
    struct Owner {
        std::shared_ptr<ShmPool> pool;
        Segment segment;
    };
    // Called by QImage when the last copy sharing the buffer goes. Deleting the owner may destroy
    // the pool itself, so it has to come after give has returned and unlocked the pool's mutex.
    static void release(void* info) {
        auto* owner = static_cast<Owner*>(info);
        owner->pool->give(owner->segment);
        delete owner;
    }
};

X11ScreenGrabber::X11ScreenGrabber() = default;

// Images already handed out stay valid, as each holds its segment and a share of the pool.
X11ScreenGrabber::~X11ScreenGrabber() { disconnect(); }

// Makes sure there is a working connection and reads what depends on it: root window, depth,
// extensions and Qt's id range. Callers hold mutex_. A replaced connection starts unprepared, so
// grabs leave our windows in until prepare is called again.
Status X11ScreenGrabber::connect() {
    if (conn_ && !xcb_connection_has_error(conn_.get())) return Done{};
    disconnect();
    int screenNumber = 0;
    // xcb_connect reports failure through an error state on the object it returns, hence the
    // separate error check.
    conn_.reset(xcb_connect(nullptr, &screenNumber));
    if (!conn_ || xcb_connection_has_error(conn_.get())) {
        conn_.reset();
        const QByteArray display = qgetenv("DISPLAY");
        return Status::failure(
            display.isEmpty()
                ? QCoreApplication::translate("X11ScreenGrabber", "No X display is set (DISPLAY is empty).")
                : QCoreApplication::translate("X11ScreenGrabber", "Cannot connect to the X display %1.").arg(display));
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_.get()));
    // Steps to the screen that DISPLAY selects: ":0.1" gives screenNumber 1 and so one step from
    // the first root.
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    root_ = it.data->root;
    rootDepth_ = it.data->root_depth;

    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(conn_.get(), &xcb_shm_id);
    haveShm_ = shm && shm->present;
    // A new pool for each connection, since segment ids mean nothing to another one. Images from
    // an earlier connection keep the old pool.
    pool_ = std::make_shared<ShmPool>();
    pool_->conn = conn_.get();
    const xcb_query_extension_reply_t* comp = xcb_get_extension_data(conn_.get(), &xcb_composite_id);
    haveComposite_ = false;
    if (comp && comp->present) {
        XcbPtr<xcb_composite_query_version_reply_t> v(
            xcb_composite_query_version_reply(conn_.get(), xcb_composite_query_version(conn_.get(), 0, 4), nullptr));
        // Naming a window's pixmap, which paintDrawable relies on, came with Composite 0.2:
        // version 0.1 is refused, 0.4 and 1.0 are accepted.
        haveComposite_ = v && (v->major_version > 0 || v->minor_version >= 2);
    }

    // Windows that Qt creates carry the resource-id base of Qt's own connection.
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (xcb_connection_t* qt = x11->connection()) {
            ownBase_ = xcb_get_setup(qt)->resource_id_base;
            ownMask_ = xcb_get_setup(qt)->resource_id_mask;
        }
    }
    return Done{};
}

// Closes the pool before the connection its requests need. The server drops the probe and the
// redirection along with the connection, so both fields are reset to match. It takes no lock
// itself, because connect calls it with mutex_ held.
void X11ScreenGrabber::disconnect() {
    if (pool_) pool_->close();
    pool_.reset();
    conn_.reset();
    probe_ = 0;
    prepared_ = false;
}

Status X11ScreenGrabber::prepare() {
    std::lock_guard guard(mutex_);
    if (Status s = connect(); !s) return s;
    if (prepared_) return Done{};
    // Set before the work is done, so a setup that ends early is not repeated on this connection;
    // grabs then manage without the probe.
    prepared_ = true;
    if (!haveComposite_) return Done{};  // grabs still work; our windows cannot be removed

    // Automatic redirection keeps every top-level window's contents in its own pixmap while the
    // server still draws the screen as usual; it lasts as long as this connection.
    xcb_composite_redirect_subwindows(conn_.get(), root_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);

    // The probe shows the root background in its own pixmap. It is redirected manually and never
    // composited, so it never appears on screen, and override-redirect keeps window managers away.
    XcbPtr<xcb_get_geometry_reply_t> g(
        xcb_get_geometry_reply(conn_.get(), xcb_get_geometry(conn_.get(), root_), nullptr));
    if (!g) return Done{};
    probe_ = xcb_generate_id(conn_.get());
    // The values must follow the order of the mask bits: background pixmap first, then
    // override-redirect.
    const uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 1};
    xcb_create_window(conn_.get(), XCB_COPY_FROM_PARENT, probe_, root_, 0, 0, g->width, g->height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    // Checked before the window is mapped, since an unredirected probe would be drawn on the real
    // screen.
    XcbPtr<xcb_generic_error_t> err(xcb_request_check(
        conn_.get(), xcb_composite_redirect_window_checked(conn_.get(), probe_, XCB_COMPOSITE_REDIRECT_MANUAL)));
    if (err) {
        // Someone else composites manually: the probe would show, so do without it.
        xcb_destroy_window(conn_.get(), probe_);
        probe_ = 0;
    } else {
        // Lowered before mapping, so that it does not lie over other windows and catch their
        // pointer input.
        const uint32_t below[] = {XCB_STACK_MODE_BELOW};
        xcb_configure_window(conn_.get(), probe_, XCB_CONFIG_WINDOW_STACK_MODE, below);
        xcb_map_window(conn_.get(), probe_);
    }
    xcb_flush(conn_.get());
    // Asked only for the wait: the server handles one connection's requests in order, so the
    // redirection and the probe's mapping have been processed when this reply arrives.
    XcbPtr<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(conn_.get(), xcb_get_input_focus(conn_.get()), nullptr));
    return Done{};
}

// Finds the RandR monitor whose name equals Qt's screen name and returns its rectangle in device
// pixels. If the connection, the request or the match fails, it falls back to Qt's values: the
// origin unchanged and the size scaled, so 1280x720 at ratio 1.5 gives 1920x1080.
QRect X11ScreenGrabber::nativeGeometry(const QScreen* screen) {
    const QRect logical = screen->geometry();
    const QRect fallback(logical.topLeft(), logical.size() * screen->devicePixelRatio());
    std::lock_guard guard(mutex_);
    if (!connect()) return fallback;
    XcbPtr<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(conn_.get(), xcb_randr_get_monitors(conn_.get(), root_, 1), nullptr));
    if (!reply) return fallback;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        XcbPtr<xcb_get_atom_name_reply_t> name(
            xcb_get_atom_name_reply(conn_.get(), xcb_get_atom_name(conn_.get(), it.data->name), nullptr));
        if (!name) continue;
        const QString n =
            QString::fromLatin1(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
        if (n == screen->name()) return QRect(it.data->x, it.data->y, it.data->width, it.data->height);
    }
    return fallback;
}

// Reads the frame with our windows still in it. Shared memory is tried first; plain GetImage
// serves when there is no segment or that attempt ends without a definite error. Callers hold
// mutex_ and pass a rectangle that isn't empty.
Result<QImage> X11ScreenGrabber::grabFrameBuffer(const QRect& rect) {
    const size_t bytes = size_t(rect.width()) * size_t(rect.height()) * 4;
    if (rootDepth_ != 24 && rootDepth_ != 32)
        return Result<QImage>::failure(
            QCoreApplication::translate("X11ScreenGrabber",
                                        "The X screen has colour depth %1; only 24 and 32 are supported.")
                .arg(rootDepth_));

    bool serverRefused = false;
    if (std::optional<ShmPool::Segment> segment = haveShm_ ? pool_->take(bytes, serverRefused) : std::nullopt) {
        xcb_generic_error_t* e = nullptr;
        XcbPtr<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
            conn_.get(),
            xcb_shm_get_image(conn_.get(), root_, int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                              uint16_t(rect.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->seg, 0),
            &e));
        XcbPtr<xcb_generic_error_t> err(e);
        if (reply) {
            auto* px = static_cast<uchar*>(segment->addr);
            makeOpaque(px, bytes);
            // No copy is made: the image uses the segment as its buffer, and release gets the
            // Owner back when the image is gone.
            return QImage(px, rect.width(), rect.height(), qsizetype(rect.width()) * 4, QImage::Format_RGB32,
                          &ShmPool::release, new ShmPool::Owner{pool_, *segment});
        }
        pool_->give(*segment);
        // A Match error, or no reply and no error, falls through to plain GetImage; other errors
        // end the grab here.
        if (err && err->error_code != XCB_MATCH)
            return Result<QImage>::failure(
                QCoreApplication::translate("X11ScreenGrabber", "Screen grab failed: %1").arg(xcbErrorText(err.get())));
    }
    // Stays off until connect builds a new connection and asks for the extension again.
    if (serverRefused) haveShm_ = false;  // a remote display: plain GetImage from now on

    QImage image(rect.size(), QImage::Format_RGB32);
    if (image.isNull())
        return Result<QImage>::failure(
            QCoreApplication::translate("X11ScreenGrabber", "Not enough memory for a screen image."));
    xcb_generic_error_t* e = nullptr;
    XcbPtr<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(conn_.get(),
                            xcb_get_image(conn_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, root_, int16_t(rect.x()),
                                          int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height()), ~0u),
                            &e));
    XcbPtr<xcb_generic_error_t> err(e);
    if (!reply) {
        // A lost connection gives no X error to report, so it is told apart here. The next call to
        // connect then replaces it.
        if (xcb_connection_has_error(conn_.get()))
            return Result<QImage>::failure(QCoreApplication::translate("X11ScreenGrabber", "The X display went away."));
        return Result<QImage>::failure(
            QCoreApplication::translate("X11ScreenGrabber", "Screen grab failed: %1")
                .arg(err ? xcbErrorText(err.get()) : QCoreApplication::translate("X11ScreenGrabber", "no reply")));
    }
    const uchar* src = xcb_get_image_data(reply.get());
    // The loop below takes rows as packed at four bytes per pixel, so shorter data would be read
    // past its end.
    if (size_t(xcb_get_image_data_length(reply.get())) < bytes)
        return Result<QImage>::failure(
            QCoreApplication::translate("X11ScreenGrabber", "Screen grab returned too little data."));
    for (int y = 0; y < rect.height(); ++y)
        copyOpaque(image.scanLine(y), src + size_t(y) * size_t(rect.width()) * 4, rect.width());
    return image;
}

// An id is the client's base plus bits inside the mask. With base 0x2a00000 and mask 0x1fffff,
// 0x2a00007 is ours and 0x2c00007 is not. A zero mask means Qt's connection was not found, and
// then no window counts as ours.
bool X11ScreenGrabber::ownedByUs(xcb_window_t id) const { return ownMask_ != 0 && (id & ~ownMask_) == ownBase_; }

// Lists the visible children of the root from bottom to top, the order QueryTree gives and
// paintUnder depends on. The probe and input-only windows are left out.
std::vector<X11ScreenGrabber::Toplevel> X11ScreenGrabber::toplevels() {
    std::vector<Toplevel> out;
    xcb_connection_t* c = conn_.get();
    XcbPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root_), nullptr));
    if (!tree) return out;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());

    // All requests go out before the first reply is awaited: one round trip, not one per window.
    std::vector<xcb_get_window_attributes_cookie_t> attrs{size_t(n)};
    std::vector<xcb_get_geometry_cookie_t> geoms{size_t(n)};
    std::vector<xcb_query_tree_cookie_t> subs{size_t(n)};
    for (int i = 0; i < n; ++i) {
        attrs[size_t(i)] = xcb_get_window_attributes(c, kids[i]);
        geoms[size_t(i)] = xcb_get_geometry(c, kids[i]);
        subs[size_t(i)] = xcb_query_tree(c, kids[i]);
    }
    for (int i = 0; i < n; ++i) {
        // All three replies are fetched before any test, so none is left waiting in XCB's queue
        // when a window is skipped. A window closed since the tree was read simply has no reply.
        XcbPtr<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, attrs[size_t(i)], nullptr));
        XcbPtr<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, geoms[size_t(i)], nullptr));
        XcbPtr<xcb_query_tree_reply_t> sub(xcb_query_tree_reply(c, subs[size_t(i)], nullptr));
        if (!a || !g || kids[i] == probe_) continue;
        if (a->map_state != XCB_MAP_STATE_VIEWABLE || a->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) continue;
        Toplevel t;
        t.id = kids[i];
        // X reports the size without the border but the position of the outer corner: 800x600 with
        // a border of 2 becomes 804x604 at the same place.
        t.rect = QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        // A window manager's frame is ours when the client inside it is.
        t.ours = ownedByUs(kids[i]);
        if (!t.ours && sub) {
            const xcb_window_t* inner = xcb_query_tree_children(sub.get());
            for (int k = 0; k < xcb_query_tree_children_length(sub.get()) && !t.ours; ++k) t.ours = ownedByUs(inner[k]);
        }
        out.push_back(t);
    }
    return out;
}

// Paints the parts of one window inside clip onto the image, read from the window's off-screen
// pixmap so that what covers it does not matter. clip, windowRect and imageRect are all in desktop
// pixels. Returns true if at least one piece was painted; a piece that can't be read is skipped.
bool X11ScreenGrabber::paintDrawable(QImage& image, const QRect& imageRect, xcb_window_t window,
                                     const QRect& windowRect, const QRegion& clip) {
    xcb_connection_t* c = conn_.get();
    xcb_pixmap_t pixmap = xcb_generate_id(c);
    XcbPtr<xcb_generic_error_t> err(xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap)));
    // Naming fails for a window closed or unmapped since it was listed; the image then keeps what
    // was painted so far.
    if (err) return false;
    bool painted = false;
    for (const QRect& piece : clip) {
        const QRect local = piece.translated(-windowRect.topLeft());
        XcbPtr<xcb_get_image_reply_t> reply(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, int16_t(local.x()), int16_t(local.y()),
                          uint16_t(local.width()), uint16_t(local.height()), ~0u),
            nullptr));
        if (!reply || (reply->depth != 24 && reply->depth != 32)) continue;
        const uchar* src = xcb_get_image_data(reply.get());
        if (size_t(xcb_get_image_data_length(reply.get())) < size_t(local.width()) * size_t(local.height()) * 4)
            continue;
        // With the window at (100, 50) and the image starting at (120, 60), a piece at (150, 80)
        // is read from (50, 30) in the pixmap and painted at (30, 20).
        const QPoint at = piece.topLeft() - imageRect.topLeft();
        if (reply->depth == 24) {
            for (int y = 0; y < local.height(); ++y)
                copyOpaque(image.scanLine(at.y() + y) + size_t(at.x()) * 4, src + size_t(y) * size_t(local.width()) * 4,
                           local.width());
        } else {
            // Translucent windows are premultiplied ARGB; blend them over what is below.
            const QImage layer(src, local.width(), local.height(), local.width() * 4,
                               QImage::Format_ARGB32_Premultiplied);
            // The layer borrows the reply's memory, so both it and the painter have to end before
            // the reply is freed, as the scopes here ensure.
            QPainter p(&image);
            p.drawImage(at, layer);
        }
        painted = true;
    }
    // Gives up only our name for the pixmap; the window goes on using its contents.
    xcb_free_pixmap(c, pixmap);
    return painted;
}

// Rebuilds the area in ours from the bottom up: background first, then every other window that
// reaches into it. Windows lying above ours are painted again too, in their turn, so they end up
// on top as before.
void X11ScreenGrabber::paintUnder(QImage& image, const QRect& rect, const QRegion& ours,
                                  const std::vector<Toplevel>& windows) {
    if (probe_) {
        // The probe sits at the root's origin, so desktop and pixmap coordinates agree. Only the
        // rectangle's top left corner is used.
        paintDrawable(image, rect, probe_, QRect(0, 0, 65535, 65535), ours);
    } else {
        // Without a probe the old pixels must still be covered, or our window would show wherever
        // no other window lies beneath it.
        QPainter p(&image);
        for (const QRect& r : ours) p.fillRect(r.translated(-rect.topLeft()), Qt::black);
    }
    for (const Toplevel& t : windows) {
        if (t.ours) continue;
        const QRegion clip = ours.intersected(t.rect);
        if (!clip.isEmpty()) paintDrawable(image, rect, t.id, t.rect, clip);
    }
}

Result<QImage> X11ScreenGrabber::grab(const QRect& nativeRect) {
    std::lock_guard guard(mutex_);
    if (Status s = connect(); !s) return Result<QImage>::failure(s.error());
    // Tested before the byte count is worked out, where a negative width would turn into a huge
    // unsigned number.
    if (nativeRect.isEmpty())
        return Result<QImage>::failure(QCoreApplication::translate("X11ScreenGrabber", "The area to grab is empty."));
    Result<QImage> image = grabFrameBuffer(nativeRect);
    if (!image || !prepared_ || !haveComposite_) return image;

    const std::vector<Toplevel> windows = toplevels();
    // A region, so overlapping windows of ours are merged and their common area is painted once.
    QRegion ours;
    for (const Toplevel& t : windows)
        if (t.ours) ours += t.rect.intersected(nativeRect);
    if (!ours.isEmpty()) paintUnder(*image, nativeRect, ours, windows);
    return image;
}

}  // namespace platform::x11
