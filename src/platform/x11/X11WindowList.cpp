/*
 * Lists the rectangles of other applications' windows, front-most first and in Qt's global
 * coordinates, for picking a window on the screen. On Wayland the work goes to the Sway list. On
 * X11 it reads the window manager's stacking list, asks for the properties of every window in one
 * batch, and filters out hidden, special, nearly transparent and own windows. Only those kept have
 * their outer rectangle measured, which costs further round trips for each, before it is converted
 * from device pixels. Whatever fails on the way shortens or empties the list; no error is
 * reported.
 */
#include "platform/WindowList.h"

#include "platform/ScreenGrabber.h"
#include "platform/wayland/SwayWindowList.h"
#include "platform/x11/XcbHandles.h"

#include <QGuiApplication>
#include <QScreen>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace platform {
namespace {

using x11::XcbPtr;

// These values index both kAtomNames and the atom array, so a new entry must take the same place
// in the name table and stay before atomCount.
enum AtomIndex {
    clientListStacking,
    wmPid,
    wmWindowType,
    wmWindowOpacity,
    frameExtents,
    wmState,
    wmStateAbove,
    atomCount
};
constexpr std::array<const char*, atomCount> kAtomNames = {
    "_NET_CLIENT_LIST_STACKING", "_NET_WM_PID",   "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_OPACITY",
    "_NET_FRAME_EXTENTS",        "_NET_WM_STATE", "_NET_WM_STATE_ABOVE",
};

struct Screen {
    QRect native;   // device pixels of the X screen
    QPoint origin;  // Qt's global position of the same screen
    double dpr = 1;
};

// Qt places each screen at its native origin and scales only what lies inside it; a native
// rectangle is converted with the screen its centre is on.
QRectF toQtGlobal(const QRect& native, const std::vector<Screen>& screens) {
    // On a screen of ratio 2 whose native and Qt origins are both (1920, 0), a window at x 2120
    // and 800 wide goes to x 1920 + 200 / 2 = 2020 with width 400. A rectangle whose centre is on
    // no screen is returned unscaled.
    const Screen* on = nullptr;
    for (const Screen& s : screens)
        if (s.native.contains(native.center())) {
            on = &s;
            break;
        }
    if (!on) return QRectF(native);
    const double x0 = on->origin.x() + (native.left() - on->native.left()) / on->dpr;
    const double y0 = on->origin.y() + (native.top() - on->native.top()) / on->dpr;
    return QRectF(x0, y0, native.width() / on->dpr, native.height() / on->dpr);
}

// Reads a property as a list of 32-bit values, so T must be four bytes wide. A missing property,
// an error or another format gives an empty list, which callers treat as "not set".
template <typename T>
std::vector<T> cardinals(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    std::vector<T> out;
    xcb_generic_error_t* error = nullptr;
    XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, &error));
    XcbPtr<xcb_generic_error_t> owned(error);
    if (!reply || reply->format != 32) return out;
    const auto* v = static_cast<const T*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 16 bytes make 4 values.
    out.assign(v, v + xcb_get_property_value_length(reply.get()) / 4);
    return out;
}

// longs caps the answer in 32-bit units; anything beyond it is cut off without notice.
xcb_get_property_cookie_t property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t atom, xcb_atom_t type,
                                   uint32_t longs) {
    return xcb_get_property(c, 0, w, atom, type, 0, longs);
}

// The outer rectangle of a client with its frame, in root (native) pixels: the frame extents the
// window manager announces, else the geometry of the frame window that holds the client.
std::optional<QRect> outerRect(xcb_connection_t* c, xcb_window_t root, xcb_window_t client,
                               const std::vector<uint32_t>& extents) {
    xcb_generic_error_t* error = nullptr;
    XcbPtr<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, client), &error));
    XcbPtr<xcb_generic_error_t> e1(error);
    error = nullptr;
    // The client's own geometry is relative to its parent, which may be a frame, so its position
    // is asked for relative to the root.
    XcbPtr<xcb_translate_coordinates_reply_t> t(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, client, root, 0, 0), &error));
    XcbPtr<xcb_generic_error_t> e2(error);
    if (!g || !t) return std::nullopt;
    const QRect inner(t->dst_x, t->dst_y, g->width, g->height);
    // The extents come as left, right, top, bottom. A client of 800x600 at (100, 130) with 5, 5,
    // 30, 5 becomes 810x635 at (95, 100).
    if (extents.size() == 4)
        return inner.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));

    // Walk up to the child of the root: the window manager's frame, if there is one.
    xcb_window_t w = client;
    // Each step is a round trip, and the limit of 8 bounds the climb.
    for (int depth = 0; depth < 8; ++depth) {
        error = nullptr;
        XcbPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), &error));
        XcbPtr<xcb_generic_error_t> e3(error);
        if (!tree) break;
        if (tree->parent == root || tree->parent == XCB_NONE) break;
        w = tree->parent;
    }
    // The client is itself a child of the root, so it has no frame to measure.
    if (w == client) return inner;
    error = nullptr;
    XcbPtr<xcb_get_geometry_reply_t> frame(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), &error));
    XcbPtr<xcb_generic_error_t> e4(error);
    if (!frame) return inner;
    return QRect(frame->x, frame->y, frame->width + 2 * frame->border_width, frame->height + 2 * frame->border_width);
}

}  // namespace

// Outside Wayland this says yes without looking at the X connection; if there is none,
// onScreenWindowRects returns an empty list.
bool windowPickingAvailable() {
    return QGuiApplication::platformName() != "wayland" || wayland::swayWindowListAvailable();
}

QList<QRect> onScreenWindowRects() {
    if (QGuiApplication::platformName() == "wayland") return wayland::swayWindowRects();
    QList<QRect> out;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c)) return out;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_t* xscreen = xcb_setup_roots_iterator(setup).data;
    if (!xscreen) return out;
    const xcb_window_t root = xscreen->root;
    // Windows Qt creates for us carry the resource-id base of Qt's connection.
    const uint32_t ownBase = setup->resource_id_base, ownMask = setup->resource_id_mask;
    const uint32_t ownPid = uint32_t(getpid());

    // The atom requests are also sent as a batch, and the cookies keep the order of the names so
    // that replies can be matched by index.
    std::array<xcb_intern_atom_cookie_t, atomCount> atomCookies{};
    for (size_t i = 0; i < atomCount; ++i)
        atomCookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i]);
    const QByteArrayList& typeNames = knownWindowTypes();
    std::vector<xcb_intern_atom_cookie_t> typeCookies;
    for (const QByteArray& name : typeNames)
        typeCookies.push_back(xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()));
    std::array<xcb_atom_t, atomCount> atom{};
    for (size_t i = 0; i < atomCount; ++i) {
        XcbPtr<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, atomCookies[i], nullptr));
        // A failed lookup leaves no atom, and reading that property later just gives an empty
        // list.
        atom[i] = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    // The window-type atoms back to their names, for the type rule.
    std::map<xcb_atom_t, QByteArray> typeOf;
    for (size_t i = 0; i < typeCookies.size(); ++i) {
        XcbPtr<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, typeCookies[i], nullptr));
        if (r && r->atom != XCB_ATOM_NONE) typeOf[r->atom] = typeNames[qsizetype(i)];
    }

    // Bottom to top as the window manager stacks them.
    const std::vector<xcb_window_t> stacking =
        cardinals<xcb_window_t>(c, property(c, root, atom[clientListStacking], XCB_ATOM_WINDOW, 4096));
    // Empty when no window manager keeps the list, and then there is nothing to offer.
    if (stacking.empty()) return out;

    std::vector<Screen> screens;
    for (QScreen* s : QGuiApplication::screens())
        screens.push_back({screenGrabber().nativeGeometry(s), s->geometry().topLeft(), s->devicePixelRatio()});

    // Every request goes out before the first reply is awaited.
    const size_t n = stacking.size();
    std::vector<xcb_get_window_attributes_cookie_t> attrs(n);
    std::vector<xcb_get_property_cookie_t> pids(n), types(n), opacity(n), extents(n), states(n);
    for (size_t i = 0; i < n; ++i) {
        const xcb_window_t w = stacking[i];
        attrs[i] = xcb_get_window_attributes(c, w);
        pids[i] = property(c, w, atom[wmPid], XCB_ATOM_CARDINAL, 1);
        types[i] = property(c, w, atom[wmWindowType], XCB_ATOM_ATOM, 16);
        opacity[i] = property(c, w, atom[wmWindowOpacity], XCB_ATOM_CARDINAL, 1);
        extents[i] = property(c, w, atom[frameExtents], XCB_ATOM_CARDINAL, 4);
        states[i] = property(c, w, atom[wmState], XCB_ATOM_ATOM, 32);
    }
    struct Candidate {
        xcb_window_t id;
        std::vector<uint32_t> extents;
    };
    std::vector<Candidate> kept;
    // Reads all replies for a window before the tests, so a skipped window leaves none in XCB's
    // queue. kept stays in bottom-to-top order.
    for (size_t i = 0; i < n; ++i) {
        const xcb_window_t w = stacking[i];
        xcb_generic_error_t* error = nullptr;
        XcbPtr<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, attrs[i], &error));
        XcbPtr<xcb_generic_error_t> owned(error);
        const std::vector<uint32_t> pid = cardinals<uint32_t>(c, pids[i]);
        const std::vector<xcb_atom_t> type = cardinals<xcb_atom_t>(c, types[i]);
        const std::vector<uint32_t> alpha = cardinals<uint32_t>(c, opacity[i]);
        std::vector<uint32_t> frame = cardinals<uint32_t>(c, extents[i]);
        const std::vector<xcb_atom_t> state = cardinals<xcb_atom_t>(c, states[i]);
        if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        QByteArrayList typeList;
        // Types that are not in knownWindowTypes are dropped, so the rule below may see an empty
        // list.
        for (xcb_atom_t t : type)
            if (auto known = typeOf.find(t); known != typeOf.end()) typeList.append(known->second);
        if (!isApplicationWindowType(typeList)) continue;
        // Kept above the others, the window is not in the normal layer.
        if (std::find(state.begin(), state.end(), atom[wmStateAbove]) != state.end()) continue;
        // The process id also catches windows made over another connection, but only where the
        // property is set; the id range in the next test covers Qt's windows without it.
        if (!pid.empty() && pid.front() == ownPid) continue;
        if ((w & ~ownMask) == ownBase) continue;
        // Opacity runs from 0 to 0xffffffff, so the limit is 42949672, about one percent. A window
        // without the property counts as opaque.
        if (!alpha.empty() && alpha.front() <= uint32_t(0.01 * 0xffffffffu)) continue;
        kept.push_back({w, std::move(frame)});
    }
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {  // front-most first
        const std::optional<QRect> native = outerRect(c, root, it->id, it->extents);
        if (!native || !native->isValid()) continue;
        const QRectF r = toQtGlobal(*native, screens);
        // Measured after scaling, and both sides must exceed 40: 800x40 is left out. Fractions are
        // then rounded outwards, so the result covers the whole window.
        if (r.width() > 40 && r.height() > 40) out.append(r.toAlignedRect());
    }
    return out;
}

}  // namespace platform
