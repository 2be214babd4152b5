#include "recognition/LineLayout.h"

#include "recognition/Median.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace LineLayout {

using platform::OcrLine;
using platform::OcrSymbol;
using recognition::median;

namespace {

constexpr double kSplitGap = 1.5;  // line heights: wider is a gap between pieces of text
constexpr double kJoinGapLimit = 10.0;
// Line heights, for a row of a table: the heights are those of the pieces' ink, which for a
// header of capitals or a cell of digits at 11 pixels is 9 pixels, while the columns of a table
// are 130 to 180 pixels apart.
constexpr double kTableGapLimit = 18.0;
constexpr double kNearGap = 1.8;  // line heights: any two pieces this close are one line
// A piece that may lead across a wide gap: a key, a label, a table cell, rather than a line of a
// column of running text, which is wider.
constexpr double kShortPiece = 10.0;  // line heights
// Line heights, for the next cell of a table row: cells whose gap is under a word gap and a
// half are found as one piece ("bob.jones@mail.net  (415) 555-0132", 16 line heights), while a
// line of a column of running text is 25 or more.
constexpr double kShortCell = 20.0;
// A gap narrower than this share of the line height lies inside a token: word gaps of screen
// fonts are a third to a half of the line height, the gaps between letters under a sixth.
constexpr double kTokenGap = 0.2;

// Appends `piece` to `line` with one space between, moving its symbols along.
void append(OcrLine& line, const OcrLine& piece) {
    if (!line.text.isEmpty()) line.text += QLatin1Char(' ');
    const int offset = int(line.text.size());
    line.text += piece.text;
    for (OcrSymbol s : piece.symbols) {
        s.begin += offset;
        s.end += offset;
        line.symbols.append(s);
    }
    line.box = line.box.isEmpty() ? piece.box : line.box.united(piece.box);
}

bool sameRow(const QRect& a, const QRect& b) {
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    const int smaller = std::min(a.height(), b.height()), larger = std::max(a.height(), b.height());
    const double centres = std::abs((a.top() + a.bottom()) - (b.top() + b.bottom())) / 2.0;
    // Parentheses reach above and below digits: "(415) 555-0132" is twice as high as "10.0.0.12".
    return overlap >= 0.6 * smaller && larger <= 2.2 * smaller && centres <= 0.35 * larger;
}

// A plain word of prose ("is", "the", "Send"): letters only, short, lower case or capitalised.
// Letters with long hooks (a "j" after a space) can make a real word gap look tight, and a plain
// word beside a token is its own word.
bool plainWord(QStringView w) {
    if (w.isEmpty() || w.size() > 6) return false;
    for (qsizetype i = 0; i < w.size(); ++i) {
        if (!w[i].isLetter()) return false;
        if (i > 0 && w[i].isUpper()) return false;
    }
    return true;
}

bool joiner(QChar c) { return QStringView(u".@-_=/:+").contains(c); }

// Whether the space between [.., spaceBegin) and [spaceEnd, ..) of `text` may split one token:
// the two words around it are not both words of prose, or a joiner meets the space.
bool tokenSplit(const QString& text, int spaceBegin, int spaceEnd) {
    int a = spaceBegin;
    while (a > 0 && !text[a - 1].isSpace()) --a;
    int b = spaceEnd;
    while (b < text.size() && !text[b].isSpace()) ++b;
    const QStringView left = QStringView(text).mid(a, spaceBegin - a),
                      right = QStringView(text).mid(spaceEnd, b - spaceEnd);
    if (left.isEmpty() || right.isEmpty()) return false;
    if (joiner(left.back()) || joiner(right.front())) return true;
    return !plainWord(left) && !plainWord(right);
}

}  // namespace

double monospacedCell(const OcrLine& line) {
    QList<double> pitches;
    for (int i = 1; i < line.symbols.size(); ++i) {
        const OcrSymbol& a = line.symbols[i - 1];
        const OcrSymbol& b = line.symbols[i];
        if (a.end == b.begin && !a.box.isEmpty() && !b.box.isEmpty())
            pitches.append((b.box.left() + b.box.right() - a.box.left() - a.box.right()) / 2.0);
    }
    if (pitches.size() < 8) return 0;
    const double cell = median(pitches);
    std::sort(pitches.begin(), pitches.end());
    const double low = pitches[pitches.size() / 10], high = pitches[pitches.size() * 9 / 10];
    const double q1 = pitches[pitches.size() / 4], q3 = pitches[pitches.size() * 3 / 4];
    return cell > 0 && ((high - low) / cell < 0.3 || (q3 - q1) / cell <= 0.1) ? cell : 0;
}

QList<OcrLine> splitAtWideGaps(const OcrLine& line) {
    QList<OcrLine> out;
    const int gapLimit = int(std::lround(kSplitGap * std::max(1, line.box.height())));
    int pieceBegin = 0;
    int first = 0;  // first symbol of the piece
    auto finish = [&](int lastSymbol, int textEnd) {
        OcrLine piece;
        const QString text = line.text.mid(pieceBegin, textEnd - pieceBegin);
        int lead = 0;
        while (lead < text.size() && text[lead].isSpace()) ++lead;
        piece.text = text.trimmed();
        const int shift = pieceBegin + lead;
        for (int i = first; i <= lastSymbol; ++i) {
            OcrSymbol sym = line.symbols[i];
            sym.begin -= shift;
            sym.end -= shift;
            piece.symbols.append(sym);
            if (!sym.box.isEmpty()) piece.box = piece.box.isEmpty() ? sym.box : piece.box.united(sym.box);
        }
        if (!piece.text.isEmpty()) out.append(piece);
    };
    for (int i = 1; i < line.symbols.size(); ++i) {
        const QRect& a = line.symbols[i - 1].box;
        const QRect& b = line.symbols[i].box;
        if (a.isEmpty() || b.isEmpty() || b.left() - (a.right() + 1) <= gapLimit) continue;
        finish(i - 1, line.symbols[i].begin);
        pieceBegin = line.symbols[i].begin;
        first = i;
    }
    if (first == 0) return {line};
    finish(int(line.symbols.size()) - 1, int(line.text.size()));
    return out;
}

QList<OcrLine> joinRows(const QList<OcrLine>& pieces, const QImage* gray) {
    // Left to right, so that each piece is offered to the rows of the pieces left of it.
    QList<const OcrLine*> order;
    for (const OcrLine& p : pieces) order.append(&p);
    std::stable_sort(order.begin(), order.end(),
                     [](const OcrLine* a, const OcrLine* b) { return a->box.left() < b->box.left(); });
    QList<OcrLine> rows;
    QList<QRect> lastPiece;  // per row: its rightmost piece
    QList<int> pieceCount;   // and how many pieces it holds
    // Whether a panel edge runs between two pieces: just outside them, the ground differs on
    // three rows in four (the others may cross text) from a few line heights above the row to a
    // few below (a sidebar beside the page does; a field box around a value ends just above and
    // below it).
    auto edgeBetween = [&](const QRect& left, const QRect& right) {
        const int xa = std::min(gray->width() - 1, left.right() + 2), xb = std::max(0, right.left() - 2);
        const int h = std::max(left.height(), right.height());
        const int top = std::max(0, std::min(left.top(), right.top()) - 3 * h);
        const int bottom = std::min(gray->height() - 1, std::max(left.bottom(), right.bottom()) + 3 * h);
        if (xb <= xa || bottom <= top) return false;
        auto differs = [&](int y) {
            const uchar* row = gray->constScanLine(y);
            return std::abs(int(row[xa]) - int(row[xb])) > 6;
        };
        int differ = 0;
        for (int y = top; y <= bottom; ++y) differ += differs(y);
        if (differ < 0.75 * (bottom - top + 1)) return false;
        // A panel's edge runs on past the row; the frames of stacked fields (a form's value in
        // its box, the next field's box a few pixels below) end within a line height of it.
        auto reach = [&](int from, int step) {
            int y = from, last = from, misses = 0;
            while (y + step >= top && y + step <= bottom && misses <= 2) {
                y += step;
                if (differs(y)) {
                    last = y;
                    misses = 0;
                } else {
                    ++misses;
                }
            }
            return std::abs(last - from);
        };
        const int bandTop = std::min(left.top(), right.top()), bandBottom = std::max(left.bottom(), right.bottom());
        return reach(bandTop, -1) >= h || reach(bandBottom, 1) >= h;
    };
    // A piece that starts where pieces of two other rows start stands in a column: a form's
    // labels and fields, a table's cells, aligned keys and values. A short piece and the next in
    // columns are one row across the gaps of a table, even when the row has no third piece yet.
    auto inColumn = [&](const OcrLine* p) {
        int others = 0;
        const int slack = std::max(2, p->box.height() / 4);
        for (const OcrLine* q : order)
            if (q != p && std::abs(q->box.left() - p->box.left()) <= slack && !sameRow(q->box, p->box)) ++others;
        return others >= 2;
    };
    // The unit of gaps: the higher of the two pieces, and at least the usual height of a piece
    // here, since a piece of capitals or digits has lower ink than the text around it.
    QList<int> heights;
    for (const OcrLine* p : order) heights.append(p->box.height());
    const int usual = heights.isEmpty() ? 0 : median(heights);
    QHash<const OcrLine*, bool> column;
    for (const OcrLine* p : order) column.insert(p, inColumn(p));
    QList<const OcrLine*> lastOf;  // per row: its rightmost piece
    for (const OcrLine* p : order) {
        qsizetype best = -1;
        int bestGap = 0;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QRect& left = lastPiece[r];
            if (!sameRow(left, p->box)) continue;
            const int gap = p->box.left() - (left.right() + 1);
            const int h = std::max({left.height(), p->box.height(), usual});
            // A row already made of pieces across gaps is a table row: its next cell may be
            // further away than two lone texts that merely share a baseline.
            const bool tableRow = pieceCount[r] >= 2;
            const bool columns = column.value(lastOf[r]) && column.value(p);
            const double limit = (tableRow || columns ? kTableGapLimit : kJoinGapLimit) * h;
            if (gap < -h / 2 || gap > limit) continue;
            // Across a wider gap only a short piece leads into the next: columns of running text
            // side by side (which stand in columns too) stay apart.
            if (gap > kNearGap * h && left.width() > (tableRow ? kShortCell : kShortPiece) * h) continue;
            if (gray && edgeBetween(left, p->box)) continue;
            if (best < 0 || gap < bestGap) {
                best = r;
                bestGap = gap;
            }
        }
        if (best < 0) {
            rows.append(*p);
            lastPiece.append(p->box);
            lastOf.append(p);
            pieceCount.append(1);
        } else {
            append(rows[best], *p);
            lastPiece[best] = p->box;
            lastOf[best] = p;
            ++pieceCount[best];
        }
    }
    return rows;
}

OcrLine joinedTokens(const OcrLine& line) {
    OcrLine out;
    out.box = line.box;
    // The gaps between the letters of a word, as this font sets them: monospaced fonts leave
    // several pixels around narrow letters, and a split inside a token is then wider.
    QList<int> inner;
    for (int i = 1; i < line.symbols.size(); ++i) {
        const OcrSymbol& a = line.symbols[i - 1];
        const OcrSymbol& b = line.symbols[i];
        if (a.end == b.begin && !a.box.isEmpty() && !b.box.isEmpty())
            inner.append(std::max(0, b.box.left() - a.box.right() - 1));
    }
    const int letterGap = inner.isEmpty() ? 0 : median(inner);
    const double limit = std::max(kTokenGap * std::max(1, line.box.height()), 2.0 * letterGap + 1);
    // In a monospaced line every letter takes one cell: a real space leaves a cell empty, so two
    // letters whose centres are about one cell apart belong to one token, however wide the gap
    // between their narrow glyphs.
    const double cell = monospacedCell(line);
    const OcrSymbol* previous = nullptr;
    for (const OcrSymbol& s : line.symbols) {
        if (previous) {
            const QStringView between = QStringView(line.text).mid(previous->end, s.begin - previous->end);
            const int gap = s.box.left() - (previous->box.right() + 1);
            const double centres = (s.box.left() + s.box.right() - previous->box.left() - previous->box.right()) / 2.0;
            const bool tight =
                !previous->box.isEmpty() && !s.box.isEmpty() && (gap < limit || (cell > 0 && centres < 1.5 * cell));
            if (!between.trimmed().isEmpty() || !tight || !tokenSplit(line.text, previous->end, s.begin))
                out.text += between;
        }
        OcrSymbol moved = s;
        moved.begin = int(out.text.size());
        out.text += QStringView(line.text).mid(s.begin, s.end - s.begin);
        moved.end = int(out.text.size());
        out.symbols.append(moved);
        previous = &s;
    }
    return out;
}

QList<QRect> mergeNeighbours(const QList<QRect>& boxes) {
    QList<QRect> out = boxes;
    for (bool merged = true; merged;) {
        merged = false;
        for (qsizetype i = 0; i < out.size() && !merged; ++i)
            for (qsizetype j = i + 1; j < out.size() && !merged; ++j) {
                const QRect& a = out[i];
                const QRect& b = out[j];
                // Pieces of one row that the layout cut apart can differ in height (a capital
                // and what follows it), so only their overlap counts here.
                const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
                if (overlap < 0.6 * std::min(a.height(), b.height()) ||
                    std::max(a.height(), b.height()) > 2 * std::min(a.height(), b.height()))
                    continue;
                const QRect& left = a.left() <= b.left() ? a : b;
                const QRect& right = a.left() <= b.left() ? b : a;
                const int gap = right.left() - left.right() - 1;
                if (gap > std::max(a.height(), b.height())) continue;
                out[i] = a.united(b);
                out.removeAt(j);
                merged = true;
            }
    }
    return out;
}

}  // namespace LineLayout
