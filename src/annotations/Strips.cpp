/*
 * Relates a painter to the pixels of its paint device, draws finished strips there and keeps
 * recent ones in a store shared by all threads. A caller builds a Key from the inputs, asks find,
 * and on null makes the strips and passes them to insert. The list holds strips in order of use,
 * the index points into the list and bytes counts their image memory; the three change together
 * under one mutex.
 */
#include "annotations/Strips.h"

#include <QColor>
#include <QHash>
#include <QPainter>
#include <QPaintDevice>
#include <QPainterPath>
#include <QTransform>

#include <cmath>
#include <list>
#include <mutex>
#include <unordered_map>

DeviceFrame deviceFrameOf(QPainter& painter) {
    DeviceFrame frame;
    const QPaintDevice* device = painter.device();
    if (!device) return frame;
    // What is left with the painter's own transform taken away: the high-DPI scale and, for a
    // widget, its offset in the backing store.
    painter.save();
    painter.resetTransform();
    const QTransform base = painter.deviceTransform();
    painter.restore();
    // Falls back to 1 for a zero or negative factor, since positions are later divided by the
    // scale.
    frame.scale = base.m11() > 0 ? base.m11() : 1.0;
    frame.toDevice = painter.deviceTransform() * QTransform::fromTranslate(-base.dx(), -base.dy());
    frame.bounds =
        QRect(0, 0, int(std::ceil(device->width() * frame.scale)), int(std::ceil(device->height() * frame.scale)));
    return frame;
}

void drawStrips(QPainter& painter, const Strips& strips, double dpr) {
    // At dpr 2 a strip 8 pixels wide at x = 10 is drawn at 5 with width 4, which covers device
    // pixels 10 to 17 again.
    for (const Strip& s : strips)
        painter.drawImage(QRectF(s.at.x() / dpr, s.at.y() / dpr, s.image.width() / dpr, s.image.height() / dpr),
                          s.image);
}

namespace StripCache {
namespace {

// A few screens' worth of canvas-size shadows; far more than one canvas shows at once.
constexpr qsizetype kMaxBytes = qsizetype(48) << 20;
constexpr std::size_t kMaxEntries = 512;

struct KeyHash {
    std::size_t operator()(const QByteArray& b) const { return qHash(b); }
};

struct Cache {
    std::mutex mutex;
    std::list<std::pair<QByteArray, std::shared_ptr<const Strips>>> lru;  // most recent first
    std::unordered_map<QByteArray, decltype(lru)::iterator, KeyHash> index;
    qsizetype bytes = 0;
};

Cache& cache() {
    static Cache c;
    return c;
}

qsizetype sizeOf(const Strips& strips) {
    qsizetype n = 0;
    for (const Strip& s : strips) n += s.image.sizeInBytes();
    return n;
}

thread_local int suspended = 0;

}  // namespace

Key::Key(char tag) { bytes_.append(tag); }

Key& Key::add(double v) {
    // The bits are compared, not the values: 0.0 and −0.0 make different keys, which costs a miss
    // but never returns wrong strips.
    bytes_.append(reinterpret_cast<const char*>(&v), sizeof v);
    return *this;
}

Key& Key::add(const QTransform& t) {
    for (double v : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()}) add(v);
    return *this;
}

Key& Key::add(const QPainterPath& path) {
    add(double(path.fillRule()));
    // The count goes before the elements, so values added after the path cannot be taken for more
    // of its elements.
    add(double(path.elementCount()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        bytes_.append(char(e.type));
        add(e.x);
        add(e.y);
    }
    return *this;
}

Key& Key::add(const QColor& c) {
    const QRgba64 v = c.rgba64();
    add(double(v.red())).add(double(v.green())).add(double(v.blue())).add(double(v.alpha()));
    return *this;
}

bool enabled() { return suspended == 0; }

std::shared_ptr<const Strips> find(const Key& key) {
    if (!enabled()) return nullptr;
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    const auto it = c.index.find(key.bytes());
    if (it == c.index.end()) return nullptr;
    // splice moves the node without invalidating its iterator, so the index entry stays valid.
    c.lru.splice(c.lru.begin(), c.lru, it->second);
    // The returned pointer shares ownership: the strips outlive an eviction while the caller draws
    // them.
    return it->second->second;
}

void insert(const Key& key, std::shared_ptr<const Strips> strips) {
    if (!enabled() || !strips) return;
    const qsizetype size = sizeOf(*strips);
    if (size > kMaxBytes / 4) return;  // one huge shape would push out everything else
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    // Two threads can both miss and make the same strips. The older entry is removed with its
    // size, so bytes does not count the key twice.
    if (const auto it = c.index.find(key.bytes()); it != c.index.end()) {
        c.bytes -= sizeOf(*it->second->second);
        c.lru.erase(it->second);
        c.index.erase(it);
    }
    c.lru.emplace_front(key.bytes(), std::move(strips));
    c.index.emplace(key.bytes(), c.lru.begin());
    c.bytes += size;
    while (!c.lru.empty() && (c.bytes > kMaxBytes || c.lru.size() > kMaxEntries)) {
        // The size and the index entry are taken from the last node, so both steps come before
        // pop_back.
        c.bytes -= sizeOf(*c.lru.back().second);
        c.index.erase(c.lru.back().first);
        c.lru.pop_back();
    }
}

Suspend::Suspend() { ++suspended; }
Suspend::~Suspend() { --suspended; }

}  // namespace StripCache
