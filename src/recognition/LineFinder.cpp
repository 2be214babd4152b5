#include "recognition/LineFinder.h"

#include "recognition/Median.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace LineFinder {
namespace {

// A pixel this much darker than the lightest pixel near it is ink. "Near" reaches past the
// middle of the widest strokes of screen text (bold headings at scale 2), so that every stroke
// finds its ground, while the inside of a button or a field stays ground: only a thin outline
// along its edge is ink, and that is a frame, not a letter.
constexpr int kInkContrast = 48;
constexpr int kReach = 4;

struct Shape {
    QRect box;
    bool taken = false;
};

// The lightest level within kReach pixels, rows then columns.
std::vector<uchar> lightestNear(const QImage& gray) {
    const int w = gray.width(), h = gray.height();
    std::vector<uchar> across(size_t(w) * size_t(h)), out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uchar* row = gray.constScanLine(y);
        uchar* dst = &across[size_t(y) * size_t(w)];
        for (int x = 0; x < w; ++x) {
            uchar m = 0;
            for (int k = std::max(0, x - kReach); k <= std::min(w - 1, x + kReach); ++k) m = std::max(m, row[k]);
            dst[x] = m;
        }
    }
    for (int y = 0; y < h; ++y) {
        uchar* dst = &out[size_t(y) * size_t(w)];
        for (int x = 0; x < w; ++x) {
            uchar m = 0;
            for (int k = std::max(0, y - kReach); k <= std::min(h - 1, y + kReach); ++k)
                m = std::max(m, across[size_t(k) * size_t(w) + size_t(x)]);
            dst[x] = m;
        }
    }
    return out;
}

// The shapes of touching ink (8-connected), from runs of ink on each row.
std::vector<Shape> shapesOf(const QImage& gray) {
    const int w = gray.width(), h = gray.height();
    const std::vector<uchar> ground = lightestNear(gray);
    struct Run {
        int y, x0, x1;
    };
    std::vector<Run> runs;
    std::vector<int> firstOfRow(size_t(h) + 1, 0);
    for (int y = 0; y < h; ++y) {
        firstOfRow[size_t(y)] = int(runs.size());
        const uchar* row = gray.constScanLine(y);
        const uchar* g = &ground[size_t(y) * size_t(w)];
        for (int x = 0; x < w;) {
            while (x < w && int(g[x]) - int(row[x]) <= kInkContrast) ++x;
            if (x >= w) break;
            const int x0 = x;
            while (x < w && int(g[x]) - int(row[x]) > kInkContrast) ++x;
            runs.push_back({y, x0, x - 1});
        }
    }
    firstOfRow[size_t(h)] = int(runs.size());
    std::vector<int> parent(runs.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = int(i);
    auto root = [&](int i) {
        while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    };
    for (int y = 1; y < h; ++y)
        for (int a = firstOfRow[size_t(y - 1)], b = firstOfRow[size_t(y)];
             a < firstOfRow[size_t(y)] && b < firstOfRow[size_t(y + 1)];) {
            const Run& ra = runs[size_t(a)];
            const Run& rb = runs[size_t(b)];
            // Diagonal neighbours touch too.
            if (ra.x1 + 1 >= rb.x0 && rb.x1 + 1 >= ra.x0) parent[size_t(root(a))] = root(b);
            if (ra.x1 < rb.x1) ++a;
            else ++b;
        }
    std::vector<int> index(runs.size(), -1);
    std::vector<Shape> shapes;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int r = root(int(i));
        if (index[size_t(r)] < 0) {
            index[size_t(r)] = int(shapes.size());
            shapes.push_back({});
        }
        const Run& run = runs[i];
        QRect& box = shapes[size_t(index[size_t(r)])].box;
        box |= QRect(run.x0, run.y, run.x1 - run.x0 + 1, 1);
    }
    return shapes;
}

struct Line {
    int top, bottom;  // the band of rows its letters share
    QRect box;        // everything that belongs to it
    int letters = 1;
    int bars = 0;  // letters that are only a tall thin stroke
};

bool bar(const QRect& b) { return b.height() > 4 * b.width() && b.height() > 12; }

bool contains(const QRect& outer, const QRect& inner) {
    return outer != inner && outer.contains(inner) && inner.left() > outer.left() && inner.right() < outer.right();
}

}  // namespace

QList<QRect> lines(const QImage& gray) {
    if (gray.isNull() || gray.format() != QImage::Format_Grayscale8) return {};
    std::vector<Shape> shapes = shapesOf(gray);
    // The size of letters here: most shapes are letters, dots and specks aside.
    std::vector<int> heights;
    for (const Shape& s : shapes)
        if (s.box.height() >= 4) heights.push_back(s.box.height());
    if (heights.empty()) return {};
    const double letter = recognition::median(std::move(heights));

    // Not letters: panel edges and pictures (far taller than letters), rules (long and thin),
    // and frames (a field or button outline holds the letters of its text).
    std::vector<const Shape*> big;
    for (const Shape& s : shapes)
        if (s.box.height() > 1.3 * letter && s.box.width() > 1.3 * letter) big.push_back(&s);
    std::vector<bool> frame(shapes.size(), false);
    if (!big.empty()) {
        for (const Shape* b : big) {
            int inside = 0;
            for (const Shape& s : shapes)
                if (s.box.height() >= 0.4 * letter && contains(b->box, s.box) && ++inside >= 2) break;
            if (inside >= 2) frame[size_t(b - shapes.data())] = true;
        }
    }
    std::vector<const Shape*> letters, marks;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const QRect& b = shapes[i].box;
        if (frame[i] || b.height() > 5 * letter) continue;
        if (b.width() > 4 * letter && b.width() > 8 * b.height()) continue;
        (b.height() >= 0.4 * letter ? letters : marks).push_back(&shapes[i]);
    }
    std::vector<std::pair<const Shape*, bool>> ordered;  // shape, whether it is a letter
    for (const Shape* l : letters) ordered.push_back({l, true});
    for (const Shape* m : marks) ordered.push_back({m, false});
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first->box.left() < b.first->box.left(); });

    // Letters left to right: each joins the line whose band it shares and whose end is nearest
    // on its left, within one and a half line heights (wider gaps are between pieces of text,
    // which are joined, or not, once they are read). Marks that follow a line carry its end
    // along ("-rw-r--r-- 1": the dashes lead to the "1") but do not widen its band.
    std::vector<Line> found;
    std::vector<size_t> open;  // lines whose end may still take a letter
    std::vector<const Shape*> leftOver;
    for (const auto& [s, isLetter] : ordered) {
        const QRect& b = s->box;
        long best = -1;
        int bestGap = 0;
        for (size_t k = 0; k < open.size();) {
            const Line& l = found[open[k]];
            const int band = l.bottom - l.top + 1;
            const int gap = b.left() - l.box.right() - 1;
            if (gap > 2 * std::max(band, int(letter * 2))) {
                open.erase(open.begin() + long(k));
                continue;
            }
            ++k;
            if (isLetter) {
                const int overlap = std::min(b.bottom(), l.bottom) - std::max(b.top(), l.top) + 1;
                if (overlap < 0.5 * std::min(b.height(), band) || gap > 1.5 * std::max(band, b.height())) continue;
                if (b.height() > 3 * band || band > 3 * b.height()) continue;
            } else {
                // Only inside the band: a dot above it may belong to the row above or below,
                // which the rows found by then decide.
                const int y = b.center().y();
                if (y < l.top || y > l.bottom || gap > 1.5 * band) continue;
            }
            if (best < 0 || gap < bestGap) {
                best = long(open[k - 1]);
                bestGap = gap;
            }
        }
        if (!isLetter) {
            if (best < 0) leftOver.push_back(s);
            else found[size_t(best)].box |= b;
        } else if (best < 0) {
            found.push_back({b.top(), b.bottom(), b, 1, bar(b) ? 1 : 0});
            open.push_back(found.size() - 1);
        } else {
            Line& l = found[size_t(best)];
            l.top = std::min(l.top, b.top());
            l.bottom = std::max(l.bottom, b.bottom());
            l.box |= b;
            ++l.letters;
            l.bars += bar(b);
        }
    }
    // Dots, commas, hyphens and the bars of "=" belong to the line around them. A mark that
    // stands alone in a row of text (the "=" between an aligned key and its value) is a piece of
    // that row by itself, as tall as the row's band.
    const size_t letterLines = found.size();
    for (const Shape* m : leftOver) {
        const QPoint c = m->box.center();
        const Line* row = nullptr;
        Line* nearest = nullptr;
        int nearestDistance = 0;
        for (size_t k = 0; k < letterLines; ++k) {
            Line& l = found[k];
            const int band = l.bottom - l.top + 1;
            if (c.y() < l.top - band / 2 || c.y() > l.bottom + band / 2) continue;
            // Of two rows set tightly, the dot of an "i" belongs to the one whose band is nearer.
            const int distance = std::max({0, l.top - c.y(), c.y() - l.bottom});
            if (c.x() >= l.box.left() - band && c.x() <= l.box.right() + band) {
                if (!nearest || distance < nearestDistance) {
                    nearest = &l;
                    nearestDistance = distance;
                }
            } else if (distance == 0) {
                row = &l;
            }
        }
        if (nearest) nearest->box |= m->box;
        else if (row) {
            const QRect box(m->box.left(), row->top, m->box.width(), row->bottom - row->top + 1);
            found.push_back({row->top, row->bottom, box | m->box, 0, 0});
        }
    }
    QList<QRect> out;
    for (size_t k = 0; k < found.size(); ++k) {
        // Shapes all far taller than they are wide are rules and panel edges, not a word.
        if (k < letterLines && found[k].bars == found[k].letters) continue;
        out.append(found[k].box);
    }
    return out;
}

}  // namespace LineFinder
