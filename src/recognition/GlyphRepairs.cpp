#include "recognition/GlyphRepairs.h"

#include "recognition/FloodFill.h"
#include "recognition/ImagePrep.h"
#include "recognition/LineLayout.h"
#include "recognition/Median.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace GlyphRepairs {

using platform::OcrLine;
using platform::OcrSymbol;
using recognition::median;

namespace {

// Capitals and digits that stand on the baseline and reach the cap height in screen fonts (no
// round letters that overshoot, no I, J, Q; "1" and "0" are themselves in doubt).
const QString kCapitals = QStringLiteral("ABDEFGHKLMNPRT23456789");

// The run of non-spaces around text[at], as [begin, end).
std::pair<int, int> runAround(const QString& text, int at) {
    int b = at, e = at;
    while (b > 0 && !text[b - 1].isSpace()) --b;
    while (e < text.size() && !text[e].isSpace()) ++e;
    return {b, e};
}

}  // namespace

OcrLine spacedDigitGroups(const OcrLine& line) {
    auto digitPair = [&](int i) {
        const OcrSymbol& a = line.symbols[i - 1];
        const OcrSymbol& b = line.symbols[i];
        return a.end == b.begin && a.end - a.begin == 1 && b.end - b.begin == 1 && line.text[a.begin].isDigit() &&
               line.text[b.begin].isDigit() && !a.box.isEmpty() && !b.box.isEmpty();
    };
    auto centres = [&](int i) {
        const QRect& a = line.symbols[i - 1].box;
        const QRect& b = line.symbols[i].box;
        return (b.left() + b.right() - a.left() - a.right()) / 2.0;
    };
    auto gapAt = [&](int i) { return line.symbols[i].box.left() - line.symbols[i - 1].box.right() - 1; };
    QList<double> pitches;
    QList<int> gaps, widths, heights;
    for (int i = 1; i < line.symbols.size(); ++i)
        if (digitPair(i)) {
            pitches.append(centres(i));
            gaps.append(gapAt(i));
            widths.append(line.symbols[i].box.width());
            heights.append(line.symbols[i].box.height());
        }
    if (pitches.size() < 4) return line;
    const double pitch = median(pitches);
    const int gap = median(gaps), width = median(widths), height = median(heights);
    // The advance of a digit is 0.7 to 0.9 of its height. Boxes that put neighbouring digits
    // closer or that disagree among themselves (a short piece read with overlapping boxes) tell
    // nothing about spaces: two thirds of the pairs must stand one usual pitch apart.
    if (pitch < 0.5 * height || pitch > 1.1 * height) return line;
    const auto usual =
        std::count_if(pitches.begin(), pitches.end(), [&](double p) { return std::abs(p - pitch) <= 0.2 * pitch; });
    if (3 * usual < 2 * pitches.size()) return line;
    // The recogniser now and then boxes a digit together with its neighbour: such a box says
    // nothing about the gap beside it.
    auto clean = [&](int i) { return line.symbols[i].box.width() <= 1.25 * width; };
    OcrLine out = line;
    int shift = 0;
    for (int i = 0; i < line.symbols.size(); ++i) {
        if (i > 0 && digitPair(i) && clean(i - 1) && clean(i) && centres(i) >= 1.3 * pitch &&
            gapAt(i) >= gap + 0.25 * pitch) {
            out.text.insert(line.symbols[i].begin + shift, QLatin1Char(' '));
            ++shift;
        }
        out.symbols[i].begin = line.symbols[i].begin + shift;
        out.symbols[i].end = line.symbols[i].end + shift;
    }
    return out;
}

OcrLine caseByHeight(const OcrLine& line) {
    static const QString kSmall = QStringLiteral("aemnr");
    static const QString kEither = QStringLiteral("cosuvwxzCOSUVWXZ0");
    // Only the boxes of monospaced letters, each in its cell, are sure enough in height: in
    // proportional text they drift by a letter now and then.
    const double cell = LineLayout::monospacedCell(line);
    if (cell <= 0) return line;
    auto single = [&](const OcrSymbol& s) { return !s.box.isEmpty() && s.end == s.begin + 1; };
    QList<int> capTops, smallTops, bottoms;
    for (const OcrSymbol& s : line.symbols) {
        if (!single(s)) continue;
        const QChar c = line.text[s.begin];
        if (kCapitals.contains(c)) capTops << s.box.top();
        if (kSmall.contains(c)) smallTops << s.box.top();
        if (kCapitals.contains(c) || kSmall.contains(c)) bottoms << s.box.bottom();
    }
    if (capTops.size() < 2 || smallTops.size() < 2) return line;
    const int capTop = median(capTops), smallTop = median(smallTops), baseline = median(bottoms);
    const int capHeight = baseline - capTop + 1;
    if (smallTop - capTop < std::max(2.0, 0.15 * capHeight)) return line;
    auto digitAt = [&](int j) {
        return j >= 0 && j < line.symbols.size() && single(line.symbols[j]) &&
               line.text[line.symbols[j].begin].isDigit();
    };
    OcrLine out = line;
    for (int i = 0; i < line.symbols.size(); ++i) {
        const OcrSymbol& s = line.symbols[i];
        if (!single(s)) continue;
        const QChar c = line.text[s.begin];
        if (!kEither.contains(c) || std::abs(s.box.bottom() - baseline) > std::max(1, capHeight / 8)) continue;
        // A box much wider than its cell spans a neighbour too, and may have taken its height.
        if (s.box.width() > 1.6 * cell) continue;
        if (s.box.top() - capTop > smallTop - s.box.top()) {
            out.text[s.begin] = c == QLatin1Char('0') ? QChar('o') : c.toLower();
        } else if (c.isLower()) {
            // A tall "o" beside a digit is a zero.
            out.text[s.begin] = c == QLatin1Char('o') && (digitAt(i - 1) || digitAt(i + 1)) ? QChar('0') : c.toUpper();
        }
    }
    return out;
}

namespace {

// The ink of one line of `gray`: pixels far from the line's ground (its most common level).
struct LineInk {
    const QImage& gray;
    QRect area;
    int ground;

    LineInk(const QImage& image, const QRect& rect)
        : gray(image), area(rect & image.rect()), ground(ImagePrep::groundLevel(gray, area)) {}
    int strength(int x, int y) const { return std::abs(int(gray.constScanLine(y)[x]) - ground); }
    bool ink(int x, int y) const { return area.contains(x, y) && strength(x, y) > 80; }

    // The connected piece of ink through (x, y): its box and a mask over the box.
    struct Piece {
        QRect box;
        std::vector<char> mask;  // row by row over box
        bool at(int x, int y) const {
            return box.contains(x, y) && mask[size_t(y - box.top()) * size_t(box.width()) + size_t(x - box.left())];
        }
    };
    Piece pieceAt(int x0, int y0) const {
        std::vector<QPoint> seen;
        std::vector<char> mark(size_t(area.width()) * size_t(area.height()), 0);
        auto at = [&](int x, int y) -> char& {
            return mark[size_t(y - area.top()) * size_t(area.width()) + size_t(x - area.left())];
        };
        at(x0, y0) = 1;
        QRect box(x0, y0, 1, 1);
        auto take = [&](int x, int y) {
            if (!ink(x, y) || at(x, y)) return false;
            at(x, y) = 1;
            return true;
        };
        auto visit = [&](QPoint p) {
            seen.push_back(p);
            box |= QRect(p, QSize(1, 1));
        };
        recognition::floodFill(QPoint(x0, y0), take, visit, 4000);
        Piece piece{box, std::vector<char>(size_t(box.width()) * size_t(box.height()), 0)};
        for (const QPoint& p : seen)
            piece.mask[size_t(p.y() - box.top()) * size_t(box.width()) + size_t(p.x() - box.left())] = 1;
        return piece;
    }
    // The first piece found nearest column x (within `reach`) between rows top and bottom that
    // `wanted` accepts; an empty box if none.
    template <typename Wanted>
    Piece nearest(int x, int top, int bottom, int reach, Wanted wanted) const {
        // A piece turned down once is not followed again from its other pixels.
        std::vector<Piece> refused;
        auto seen = [&](int px, int py) {
            return std::any_of(refused.begin(), refused.end(), [&](const Piece& r) { return r.at(px, py); });
        };
        for (int dx = 0; dx <= reach; ++dx)
            for (int cx : {x - dx, x + dx})
                for (int y = top; y <= bottom; ++y)
                    if (ink(cx, y) && !seen(cx, y)) {
                        Piece p = pieceAt(cx, y);
                        if (wanted(p)) return p;
                        refused.push_back(std::move(p));
                    }
        return {};
    }
};

// The typical top and bottom of the capitals and digits of a line (its cap height).
struct CapRows {
    int top = 0, baseline = 0;
    int height() const { return baseline - top + 1; }
};
std::optional<CapRows> capRows(const OcrLine& line) {
    QList<int> tops, bottoms;
    for (const OcrSymbol& s : line.symbols)
        if (!s.box.isEmpty() && s.end == s.begin + 1 && kCapitals.contains(line.text[s.begin])) {
            tops << s.box.top();
            bottoms << s.box.bottom();
        }
    if (tops.size() < 3) return std::nullopt;
    return CapRows{median(tops), median(bottoms)};
}

// Whether the run of non-spaces around text[at] holds a letter and a digit besides the
// confusable characters themselves: a token, not a word or a number.
bool inToken(const QString& text, int at) {
    const auto [b, e] = runAround(text, at);
    bool letter = false, digit = false;
    for (int k = b; k < e; ++k) {
        const QChar c = text[k];
        if (QStringView(u"O0lI1").contains(c)) continue;
        letter = letter || c.isLetter();
        digit = digit || c.isDigit();
    }
    return letter && digit;
}

}  // namespace

OcrLine zerosByWidth(const OcrLine& line, const QImage& gray) {
    if (line.symbols.size() < 9 || gray.isNull() || gray.format() != QImage::Format_Grayscale8) return line;
    if (LineLayout::monospacedCell(line) > 0) return line;
    QList<int> candidates;
    for (int i = 0; i < line.symbols.size(); ++i) {
        const OcrSymbol& s = line.symbols[i];
        if (s.box.isEmpty() || s.end != s.begin + 1) continue;
        const QChar c = line.text[s.begin];
        if ((c == QLatin1Char('0') || c == QLatin1Char('O')) && inToken(line.text, s.begin)) candidates << i;
    }
    const std::optional<CapRows> caps = candidates.isEmpty() ? std::nullopt : capRows(line);
    if (!caps || caps->height() < 7) return line;
    const int h = caps->height();
    const LineInk ink(gray, QRect(QPoint(line.box.left() - h, caps->top - h / 4),
                                  QPoint(line.box.right() + h, caps->baseline + h / 4)));
    // A ring as tall as a capital: across its middle row and down its middle column, ink, then
    // ground, then ink.
    auto ring = [&](const LineInk::Piece& p) {
        if (p.box.height() < 0.85 * h || p.box.height() > 1.2 * h) return false;
        auto runs = [&](bool row) {
            int n = 0;
            bool inInk = false;
            const int length = row ? p.box.width() : p.box.height();
            for (int k = 0; k < length; ++k) {
                const bool here =
                    row ? p.at(p.box.left() + k, p.box.center().y()) : p.at(p.box.center().x(), p.box.top() + k);
                n += here && !inInk;
                inInk = here;
            }
            return n;
        };
        return runs(true) == 2 && runs(false) == 2;
    };
    OcrLine out = line;
    for (int i : candidates) {
        const OcrSymbol& s = line.symbols[i];
        const LineInk::Piece p =
            ink.nearest(s.box.center().x(), caps->top, (caps->top + caps->baseline) / 2, h / 2, ring);
        if (p.box.isEmpty()) continue;
        const double ratio = double(p.box.width()) / p.box.height();
        if (ratio < 0.78) out.text[s.begin] = QLatin1Char('0');
        else if (ratio > 0.86) out.text[s.begin] = QLatin1Char('O');
    }
    return out;
}

OcrLine onesByLikeness(const OcrLine& line, const QImage& gray) {
    if (line.symbols.size() < 9 || gray.isNull() || gray.format() != QImage::Format_Grayscale8) return line;
    auto charAt = [&](int i) {
        if (i < 0 || i >= line.symbols.size()) return QChar(' ');
        const OcrSymbol& s = line.symbols[i];
        return s.end == s.begin + 1 ? line.text[s.begin] : QChar(' ');
    };
    auto adjacent = [&](int i, int j) {
        return j >= 0 && j < line.symbols.size() && std::abs(line.symbols[j].begin - line.symbols[i].begin) == 1;
    };
    // Whether the run of non-spaces around text[at] is a word of three letters or more.
    auto inWord = [&](int at) {
        const auto [b, e] = runAround(line.text, at);
        int letters = 0;
        for (int k = b; k < e; ++k) {
            if (line.text[k].isDigit()) return false;
            letters += line.text[k].isLetter();
        }
        return letters >= 3;
    };
    QList<int> candidates, ones, ells;
    for (int i = 0; i < line.symbols.size(); ++i) {
        const QChar c = charAt(i);
        if (c != QLatin1Char('1') && c != QLatin1Char('l')) continue;
        const bool letterBeside =
            (adjacent(i, i - 1) && charAt(i - 1).isLetter()) || (adjacent(i, i + 1) && charAt(i + 1).isLetter());
        // The language model turns figures into letters, seldom the other way.
        if (c == QLatin1Char('l') && inToken(line.text, line.symbols[i].begin) && letterBeside) candidates << i;
        else if (c == QLatin1Char('1') && !letterBeside) ones << i;
        else if (c == QLatin1Char('l') && inWord(line.symbols[i].begin)) ells << i;
    }
    if (candidates.isEmpty() || ones.isEmpty() || ells.isEmpty()) return line;
    const std::optional<CapRows> caps = capRows(line);
    if (!caps || caps->height() < 7) return line;
    const int h = caps->height();
    const LineInk ink(gray, QRect(QPoint(line.box.left() - h, caps->top - h / 2),
                                  QPoint(line.box.right() + h, caps->baseline + h / 4)));
    auto tallAndNarrow = [&](const LineInk::Piece& p) {
        return p.box.height() >= 0.8 * h && p.box.height() <= 1.4 * h && p.box.width() <= 0.8 * h;
    };
    // The piece of the symbol itself: its middle within the symbol's box.
    auto glyph = [&](int i) {
        const QRect& box = line.symbols[i].box;
        LineInk::Piece p = ink.nearest(box.center().x(), caps->top, caps->baseline, h / 3, tallAndNarrow);
        const int middle = p.box.center().x();
        if (p.box.isEmpty() || middle < box.left() - 1 || middle > box.right() + 1) return LineInk::Piece{};
        return p;
    };
    // How unlike two pieces are: their ink strengths, bottoms and middles aligned, at the best of a
    // pixel's shift either way, as a share of their ink.
    auto unlike = [&](const LineInk::Piece& a, const LineInk::Piece& b) {
        double best = 1e9;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // b's pixel (x, y) lies over a's pixel (x + ox, y + oy).
                const int ox = a.box.center().x() - b.box.center().x() + dx, oy = a.box.bottom() - b.box.bottom() + dy;
                const QRect span = a.box | b.box.translated(ox, oy);
                double differ = 0, total = 0;
                for (int y = span.top(); y <= span.bottom(); ++y)
                    for (int x = span.left(); x <= span.right(); ++x) {
                        const int va = a.at(x, y) ? ink.strength(x, y) : 0;
                        const int vb = b.at(x - ox, y - oy) ? ink.strength(x - ox, y - oy) : 0;
                        differ += std::abs(va - vb);
                        total += va + vb;
                    }
                if (total > 0) best = std::min(best, differ / total);
            }
        return best;
    };
    auto examples = [&](const QList<int>& of) {
        QList<LineInk::Piece> out;
        for (int i : of)
            if (LineInk::Piece p = glyph(i); !p.box.isEmpty()) out << std::move(p);
        return out;
    };
    const QList<LineInk::Piece> oneGlyphs = examples(ones), ellGlyphs = examples(ells);
    if (oneGlyphs.isEmpty() || ellGlyphs.isEmpty()) return line;
    OcrLine out = line;
    for (int i : candidates) {
        const LineInk::Piece p = glyph(i);
        if (p.box.isEmpty()) continue;
        double toOne = 1e9, toEll = 1e9;
        for (const LineInk::Piece& g : oneGlyphs) toOne = std::min(toOne, unlike(p, g));
        for (const LineInk::Piece& g : ellGlyphs) toEll = std::min(toEll, unlike(p, g));
        if (toOne < 0.7 * toEll) out.text[line.symbols[i].begin] = QLatin1Char('1');
    }
    return out;
}

OcrLine underscoresRead(const OcrLine& line, const QImage& gray) {
    if (line.symbols.size() < 2 || gray.isNull() || gray.format() != QImage::Format_Grayscale8) return line;
    const int h = std::max(1, line.box.height());
    // Most letters stand on the baseline: the usual bottom of the symbol boxes.
    QList<int> bottoms;
    for (const OcrSymbol& s : line.symbols)
        if (!s.box.isEmpty()) bottoms.append(s.box.bottom());
    if (bottoms.isEmpty()) return line;
    const int baseline = median(bottoms);
    const int top = std::max(0, line.box.top()), low = std::min(gray.height() - 1, baseline + (2 * h + 4) / 5);
    if (low <= top) return line;
    OcrLine out = line;
    int added = 0;
    for (int i = 1; i < line.symbols.size(); ++i) {
        const OcrSymbol& a = line.symbols[i - 1];
        const OcrSymbol& b = line.symbols[i];
        if (a.box.isEmpty() || b.box.isEmpty() || b.begin != a.end + 1 || line.text[a.end] != QLatin1Char(' '))
            continue;
        // The recogniser's boxes may end a pixel short of the soft edges of their letters.
        const int edge = std::max(1, h / 12);
        const int x0 = std::max(0, a.box.right() + 1 + edge), x1 = std::min(gray.width() - 1, b.box.left() - 1 - edge);
        if (x1 - x0 + 1 < std::max(2, h / 6)) continue;
        // The gap's ground is its most common level; ink differs from it clearly.
        const int ground = ImagePrep::groundLevel(gray, QRect(QPoint(x0, top), QPoint(x1, low)));
        auto ink = [&](int x, int y) { return std::abs(int(gray.constScanLine(y)[x]) - ground) > 48; };
        // Rows where ink runs across most of the gap, and whether there is ink anywhere else in
        // its middle half (the ends may hold the serifs and bars of the letters beside it).
        const int m0 = x0 + (x1 - x0 + 1) / 4, m1 = x1 - (x1 - x0 + 1) / 4;
        int strokeTop = -1, strokeBottom = -1;
        bool inkAbove = false, scattered = false;
        for (int y = top; y <= low; ++y) {
            int n = 0, middle = 0;
            for (int x = x0; x <= x1; ++x) {
                n += ink(x, y);
                middle += x >= m0 && x <= m1 && ink(x, y);
            }
            const bool across = 5 * n >= 4 * (x1 - x0 + 1);
            if (across && y >= baseline - h / 8) {
                if (strokeTop < 0) strokeTop = y;
                else if (strokeBottom + 1 != y) scattered = true;
                strokeBottom = y;
            } else if (middle > 0) {
                (strokeTop < 0 ? inkAbove : scattered) = true;
            }
        }
        if (strokeTop < 0 || inkAbove || scattered || strokeBottom - strokeTop + 1 > std::max(2, h / 5)) continue;
        // An underline runs on under the letters; an underscore stands in its own place.
        auto underMiddle = [&](const QRect& r) {
            const int x = (r.left() + r.right()) / 2;
            for (int y = strokeTop; y <= strokeBottom; ++y)
                if (ink(x, y)) return true;
            return false;
        };
        if (underMiddle(a.box) || underMiddle(b.box)) continue;
        out.text[a.end] = QLatin1Char('_');
        out.symbols.insert(
            i + added, OcrSymbol{a.end, a.end + 1, QRect(x0, strokeTop, x1 - x0 + 1, strokeBottom - strokeTop + 1)});
        ++added;
    }
    return out;
}

OcrLine repaired(const OcrLine& line, const QImage& gray) {
    OcrLine out = spacedDigitGroups(underscoresRead(line, gray));
    out = caseByHeight(out);
    out = zerosByWidth(out, gray);
    return onesByLikeness(out, gray);
}

}  // namespace GlyphRepairs
