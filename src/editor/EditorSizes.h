#pragma once

#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// The editor's size rules that need no window: the size ladders of its two pop-ups, the text
// size keys, and the first size of its window.
namespace EditorSizes {

// Text and step-marker sizes offered, in points.
const QList<int>& textSizes();
// Line widths offered, in points.
const QList<int>& strokeSizes();

// A pop-up's entries: the ladder with `value` rounded added in order (once), and the index of
// that entry.
struct Menu {
    QList<int> sizes;
    int selected = 0;
};
Menu menuFor(const QList<int>& ladder, double value);

// The next text size up from `current`: the first ladder size above current + 0.5, else +16.
double textSizeUp(double current);
// The next size down: the last ladder size below current − 0.5, else current − 2 but at least 8.
double textSizeDown(double current);

// The editor window's first content size in points for an image of `pixels` at `scale`, with
// `extra` points of backdrop (twice the padding when the automatic background is on), on a screen
// whose free area is `visible`: the image at its natural size or shrunk to 85 % of the screen,
// with the canvas's margins and the 48-point toolbar; at least 980 × 308.
QSizeF initialContentSize(QSize pixels, double scale, double extra, QSizeF visible);

constexpr double kToolbarHeight = 48;

}  // namespace EditorSizes
