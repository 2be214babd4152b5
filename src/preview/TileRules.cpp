#include "preview/TileRules.h"

#include <algorithm>
#include <cmath>

namespace TileRules {

QSize thumbSize(QSize pixels) {
    if (pixels.width() <= 0 || pixels.height() <= 0) return {230, 130};
    const double w = pixels.width(), h = pixels.height();
    const double k = std::min(230.0 / w, 150.0 / h);
    return {std::max(int(std::lround(k * w)), 120), std::max(int(std::lround(k * h)), 70)};
}

QRect slot(const QRect& available, const QList<Placed>& stack, qsizetype index) {
    if (index < 0 || index >= stack.size()) return {};
    const Placed& me = stack[index];
    // Qt's y grows downwards: the first tile sits 20 points above the bottom, later ones above it.
    int bottom = available.y() + available.height() - kMargin;
    for (qsizetype i = 0; i < index; ++i)
        if (stack[i].screen == me.screen) bottom -= stack[i].size.height() + kGap;
    const int x = available.x() + available.width() - kMargin - me.size.width();
    return {x, bottom - me.size.height(), me.size.width(), me.size.height()};
}

bool startsDrag(QPointF pressedAt, QPointF now) {
    const QPointF d = now - pressedAt;
    return std::hypot(d.x(), d.y()) > kDragDistance;
}

bool Swipe::add(double dx) {
    total_ += dx;
    if (std::abs(total_) <= kDismissDistance) return false;
    total_ = 0;
    return true;
}

}  // namespace TileRules
