#pragma once

#include <QPoint>

#include <cstddef>
#include <limits>
#include <vector>

namespace recognition {

// Visits the pixels 8-connected to `seed` through pixels that `take(x, y)` accepts, depth first,
// at most `limit` of them. `take` is asked about every neighbour of each visited pixel and must
// mark what it accepts, so that nothing is taken twice; checking and marking the seed is the
// caller's.
template <typename Take, typename Visit>
void floodFill(QPoint seed, Take&& take, Visit&& visit, size_t limit = std::numeric_limits<size_t>::max()) {
    std::vector<QPoint> stack{seed};
    for (size_t visited = 0; !stack.empty() && visited < limit; ++visited) {
        const QPoint p = stack.back();
        stack.pop_back();
        visit(p);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (take(p.x() + dx, p.y() + dy)) stack.push_back(QPoint(p.x() + dx, p.y() + dy));
    }
}

}  // namespace recognition
