#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>

// The measurements of preview tiles, free of windows so that they can be checked on their own.
// Sizes and positions are in points (Qt's device-independent pixels, top-left origin).
namespace TileRules {

// The tile for a thumbnail of `pixels`: fitted into 230 × 150 with its proportions (small ones
// enlarged), never narrower than 120 nor lower than 70; 230 × 130 without a thumbnail.
QSize thumbSize(QSize pixels);
// A movie's tile, whatever its poster frame.
inline QSize videoSize() { return {230, 130}; }

constexpr int kMargin = 20;  // from the right and bottom of the screen's available area
constexpr int kGap = 12;     // between stacked tiles

// One tile as the stack sees it: the screen it stays on and its size.
struct Placed {
    int screen = 0;
    QSize size;
};
// Where the tile at `index` of `stack` (oldest first) stands on `available`, the available area
// of its screen: right-aligned, above the tiles before it on the same screen.
QRect slot(const QRect& available, const QList<Placed>& stack, qsizetype index);

// At most five tiles live at once: the oldest goes when a sixth comes.
constexpr qsizetype kMaxTiles = 5;

// A press moved further than this (points) starts a file drag; anything less is a click.
constexpr double kDragDistance = 4;
bool startsDrag(QPointF pressedAt, QPointF now);

// The horizontal distance of one touchpad gesture; past 60 points either way the tile goes.
class Swipe {
public:
    static constexpr double kDismissDistance = 60;
    void begin() { total_ = 0; }
    // Adds one event's horizontal pixel delta; true when the gesture now dismisses the tile (the
    // sum starts again from zero then).
    bool add(double dx);
    double total() const { return total_; }

private:
    double total_ = 0;
};

}  // namespace TileRules
