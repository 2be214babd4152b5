#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>

#include <memory>
#include <vector>

class QColor;
class QPainter;
class QPainterPath;

// Drawing that the renderer computes itself (shadows, arrow fills) ends as strips: premultiplied
// images in device pixels, each drawn unscaled where it belongs. The canvas redraws every
// annotation on every mouse move while only the one being dragged changes, so the strips of
// recent shapes are kept, keyed by everything that went into them, and a redraw of an unchanged
// shape only draws them again.
struct Strip {
    QPoint at;  // device pixels
    QImage image;
};
using Strips = std::vector<Strip>;

// Where strips land for a painter: its user space mapped to the device pixels of its own paint
// device. A widget's painter draws into its window's backing store with the widget's offset in
// its device transform, and resetTransform() keeps that offset: strips are therefore made
// relative to the paint device's own top-left corner and drawn with the transform reset, so the
// offset is applied once, by the painter.
struct DeviceFrame {
    QTransform toDevice;  // user space → device pixels, (0, 0) at the paint device's corner
    double scale = 1;     // device pixels per unit once the transform is reset
    QRect bounds;         // the paint device, in device pixels
};
DeviceFrame deviceFrameOf(QPainter& painter);

// Draws `strips` through `painter` whose transform has been reset (logical = device / dpr).
void drawStrips(QPainter& painter, const Strips& strips, double dpr);

namespace StripCache {

// What a set of strips was made from, as bytes: equal keys give equal strips.
class Key {
public:
    explicit Key(char tag);
    Key& add(double v);
    Key& add(const QTransform& t);
    Key& add(const QPainterPath& path);
    Key& add(const QColor& c);
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Null when the strips are not kept (or caching is suspended on this thread).
std::shared_ptr<const Strips> find(const Key& key);
void insert(const Key& key, std::shared_ptr<const Strips> strips);
bool enabled();

// While one lives, the thread neither looks up nor keeps strips: an exported image is drawn
// once, and its full-size strips would only push the canvas's out.
class Suspend {
public:
    Suspend();
    ~Suspend();
    Suspend(const Suspend&) = delete;
    Suspend& operator=(const Suspend&) = delete;
};

}  // namespace StripCache
