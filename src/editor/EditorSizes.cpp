/*
 * Works out sizes from plain numbers, keeping no state beyond two constant ascending ladders.
 * menuFor builds a pop-up's entries from whichever ladder it is given, while the two step
 * functions walk the text ladder and move by a fixed amount past its ends.
 */
#include "editor/EditorSizes.h"

#include <algorithm>
#include <cmath>

namespace EditorSizes {

const QList<int>& textSizes() {
    static const QList<int> sizes = {12, 14, 16, 18, 22, 28, 36, 48, 64, 80, 96};
    return sizes;
}

const QList<int>& strokeSizes() {
    static const QList<int> sizes = {1, 2, 3, 4, 6, 8, 12, 16};
    return sizes;
}

Menu menuFor(const QList<int>& ladder, double value) {
    Menu m;
    // A non-finite value falls back to the ladder's first entry, or 0 for an empty ladder; the
    // clamp keeps the rounded number within int.
    const int v = std::isfinite(value) ? int(std::lround(std::clamp(value, -1e6, 1e6))) : ladder.value(0);
    m.sizes = ladder;
    if (!m.sizes.contains(v)) m.sizes.append(v);
    std::sort(m.sizes.begin(), m.sizes.end());
    m.selected = int(m.sizes.indexOf(v));
    return m;
}

double textSizeUp(double current) {
    for (int s : textSizes())
        if (s > current + 0.5) return s;
    return current + 16;
}

double textSizeDown(double current) {
    const QList<int>& sizes = textSizes();
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it)
        if (*it < current - 0.5) return *it;
    // From 12 this gives 10, then 8, where it stays.
    return std::max(current - 2, 8.0);
}

QSizeF initialContentSize(QSize pixels, double scale, double extra, QSizeF visible) {
    const double s = scale > 0 ? scale : 1.0;
    const double w = pixels.width() / s + extra, h = pixels.height() / s + extra;
    double fit = 1;
    if (w > 0) fit = std::min(fit, (0.85 * visible.width() - 32) / w);
    if (h > 0) fit = std::min(fit, (0.85 * visible.height() - kToolbarHeight - 32) / h);
    // A very small screen can make fit zero or negative; the floor keeps the scaled size positive.
    fit = std::max(fit, 0.01);
    return QSizeF(std::max(w * fit + 32, 980.0), std::max(h * fit + 32, 260.0) + kToolbarHeight);
}

}  // namespace EditorSizes
