// How recognised pieces become the lines a person reads and the lines the privacy rules see, on
// hand-made boxes (no recogniser).
#include "recognition/LineLayout.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::OcrLine;

// A line whose symbols are `width` pixels wide and `gap` pixels apart, with a wider `space`
// where the text has one; `at` is its left end and top.
OcrLine line(const QString& text, QPoint at, int height = 14, int width = 7, int gap = 1, int space = 5) {
    OcrLine l;
    l.text = text;
    int x = at.x();
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            x += space - gap;
            continue;
        }
        l.symbols.append({i, i + 1, QRect(x, at.y(), width, height)});
        x += width + gap;
    }
    for (const auto& s : l.symbols) l.box |= s.box;
    return l;
}

QStringList texts(QList<OcrLine> lines) {
    std::sort(lines.begin(), lines.end(), [](const OcrLine& a, const OcrLine& b) {
        return a.box.top() != b.box.top() ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
    });
    QStringList out;
    for (const OcrLine& l : lines) out << l.text;
    return out;
}

TEST(JoinRows, PiecesOfOneRowBecomeOneLineAndColumnsOfProseStayApart) {
    const QString prose =
        QStringLiteral("the quarterly report is due on Friday so please");  // 47 symbols, 23 line heights
    struct Row {
        const char* name;
        QList<OcrLine> pieces;
        QStringList lines;
    };
    const Row rows[] = {
        {"key_and_value_across_aligned_columns",
         {line("password", {20, 40}), line("= Qx7!mRt2vLp9", {120, 40})},
         {"password = Qx7!mRt2vLp9"}},
        {"table_cells_in_order_whatever_the_input_order",
         {line("172.16.4.21", {330, 40}), line("Alice", {20, 41}), line("alice@corp.io", {150, 40})},
         {"Alice alice@corp.io 172.16.4.21"}},
        {"rows_apart_stay_apart", {line("host", {20, 40}), line("port", {20, 70})}, {"host", "port"}},
        {"a_smaller_line_beside_is_another_row",
         {line("Title", {20, 40}, 30), line("note", {200, 44}, 12)},
         {"Title", "note"}},
        {"prose_columns_side_by_side", {line(prose, {20, 40}), line(prose, {20 + 376 + 40, 40})}, {prose, prose}},
        // 12 line heights: too far for two lone texts, near enough for the next cell of a row
        // that already spans columns.
        {"table_row_reaches_a_far_cell",
         {line("Dan", {20, 40}), line("no email", {80, 40}), line("ext. 42", {80 + 63 + 1 + 168, 40})},
         {"Dan no email ext. 42"}},
        {"lone_texts_as_far_apart",
         {line("Left", {20, 40}), line("Right", {20 + 31 + 1 + 168, 40})},
         {"Left", "Right"}},
        {"headings_far_apart",
         {line("Left column", {20, 40}), line("Right column", {20 + 83 + 160, 40})},
         {"Left column", "Right column"}},
        // A form: labels in one column, fields in another, 12 line heights apart, as far as the
        // lone texts above that stay apart.
        {"labels_and_fields_in_columns",
         {line("Email", {20, 40}), line("jane@example.com", {20 + 39 + 168, 40}), line("Phone", {20, 80}),
          line("555-0132", {20 + 39 + 168, 80}), line("IBAN", {20, 120}), line("GB82 WEST", {20 + 39 + 168, 120})},
         {"Email jane@example.com", "Phone 555-0132", "IBAN GB82 WEST"}},
        // Parentheses reach above and below the digits beside them.
        {"a_cell_of_digits_beside_parentheses",
         {line("(415) 555-0132", {20, 40}, 20), line("10.0.0.12", {20 + 111 + 40, 45}, 10)},
         {"(415) 555-0132 10.0.0.12"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(texts(LineLayout::joinRows(r.pieces)), r.lines);
    }
}

TEST(JoinRows, AJoinedLineKeepsEverySymbolBoxOnItsCharacters) {
    const OcrLine key = line("token", {20, 40}), value = line("= abc", {120, 40});
    const QList<OcrLine> rows = LineLayout::joinRows({value, key});
    ASSERT_EQ(rows.size(), 1);
    const OcrLine& l = rows[0];
    EXPECT_EQ(l.text, "token = abc");
    EXPECT_EQ(l.boxOf(8, 11), value.boxOf(2, 5)) << "'abc' is where it was drawn";
    EXPECT_EQ(l.boxOf(0, 5), key.box);
}

TEST(JoinRows, NeverAcrossTheEdgeOfAPanel) {
    // A dark sidebar up to x = 150 and the page right of it: a sidebar entry and a message on
    // one baseline are two texts.
    QImage gray(600, 300, QImage::Format_Grayscale8);
    gray.fill(255);
    {
        QPainter p(&gray);
        p.fillRect(0, 0, 150, 300, QColor(40, 40, 40));
    }
    const QList<OcrLine> pieces{line("random", {20, 100}), line("Jane: hello", {170, 100})};
    EXPECT_EQ(texts(LineLayout::joinRows(pieces, &gray)), QStringList({"random", "Jane: hello"}));
    EXPECT_EQ(texts(LineLayout::joinRows(pieces)), QStringList({"random Jane: hello"}))
        << "without the image they would join";
}

TEST(JoinRows, AFormLabelJoinsTheValueInItsFieldAmongStackedFields) {
    // Field boxes 33 pixels high and 7 apart right of x = 180, each value 9 pixels inside its
    // box: the ground beside the gap differs on most rows around the row, as beside a panel, but
    // only for the height of one field at a time.
    QImage gray(600, 300, QImage::Format_Grayscale8);
    gray.fill(255);
    {
        QPainter p(&gray);
        for (int y = 80; y < 300; y += 40) p.fillRect(180, y, 340, 33, QColor(246, 246, 246));
    }
    const QList<OcrLine> pieces{line("Email", {40, 129}), line("jane.doe@example.com", {190, 129})};
    EXPECT_EQ(texts(LineLayout::joinRows(pieces, &gray)), QStringList({"Email jane.doe@example.com"}));
}

TEST(SplitAtWideGaps, CutsOnlyWhereTheGapIsWiderThanOneAndAHalfLineHeights) {
    OcrLine l = line("New Reply", {0, 0});
    EXPECT_EQ(texts(LineLayout::splitAtWideGaps(l)), QStringList({"New Reply"}));
    l = line("New Reply", {0, 0}, 14, 7, 1, 30);
    EXPECT_EQ(texts(LineLayout::splitAtWideGaps(l)), QStringList({"New", "Reply"}));
}

TEST(JoinedTokens, SpacesInsideATokenGoAndWordGapsStay) {
    struct Row {
        const char* name;
        OcrLine line;
        const char* scanned;
    };
    // A key split where two letters are 1 pixel apart, beside real word gaps of 6 pixels.
    OcrLine split = line("key AKIAIOSFODNN7 EXAMPLE here", {0, 0}, 14, 7, 1, 6);
    const int at = int(split.text.indexOf(" EXAMPLE"));
    for (auto& s : split.symbols)
        if (s.begin > at) s.box.translate(-5, 0);  // the recogniser's space over a 1-pixel gap
    // Monospaced: narrow glyphs in 9-pixel cells, a spurious space between two of them where the
    // glyphs are 5 pixels apart, and real spaces one empty cell wide.
    OcrLine mono;
    mono.text = "token = 3f9a 8c41";
    for (int i = 0, c = 0; i < mono.text.size(); ++i) {
        if (mono.text[i] == ' ' && !(i == 12)) {
            ++c;
            continue;
        }
        if (mono.text[i] == ' ') continue;
        mono.symbols.append({i, i + 1, QRect(c * 9 + 2, 0, 4, 14)});
        ++c;
    }
    for (const auto& s : mono.symbols) mono.box |= s.box;
    // Monospaced in 7-pixel cells with glyphs 1 pixel apart, as the recogniser boxes them: every
    // fifth box strays 2 pixels to the left, and a narrow "6" before a spurious space leaves a
    // 3-pixel gap, wider than the letters' but far under the empty cell of a real space.
    OcrLine straying;
    straying.text = "export TOKEN=ghp_A1b2C3d4E5f6 G7h8I9j0";
    const int spurious = int(straying.text.indexOf(" G7"));
    for (int i = 0, c = 0; i < straying.text.size(); ++i) {
        if (straying.text[i] == ' ') {
            if (i != spurious) ++c;
            continue;
        }
        QRect box(c * 7, 0, 6, 14);
        if (straying.symbols.size() % 5 == 4) box.translate(-2, 0);
        if (i == spurious - 1) box = QRect(c * 7, 0, 4, 14);
        straying.symbols.append({i, i + 1, box});
        ++c;
    }
    for (const auto& s : straying.symbols) straying.box |= s.box;
    // A word of prose before an address, its gap made tight by the hook of a "j".
    OcrLine hooked = line("is jane.doe@example. org", {0, 0}, 14, 7, 1, 2);
    const Row rows[] = {
        {"split_key", split, "key AKIAIOSFODNN7EXAMPLE here"},
        {"prose_word_stays_a_word_and_a_split_after_a_dot_goes", hooked, "is jane.doe@example.org"},
        {"plain_words", line("send the report", {0, 0}, 14, 7, 1, 6), "send the report"},
        {"monospaced_split", mono, "token = 3f9a8c41"},
        {"monospaced_split_among_straying_boxes", straying, "export TOKEN=ghp_A1b2C3d4E5f6G7h8I9j0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const OcrLine joined = LineLayout::joinedTokens(r.line);
        EXPECT_EQ(joined.text, QString::fromLatin1(r.scanned));
        ASSERT_EQ(joined.symbols.size(), r.line.symbols.size());
        for (int i = 0; i < joined.symbols.size(); ++i) {
            EXPECT_EQ(joined.symbols[i].box, r.line.symbols[i].box);
            EXPECT_EQ(joined.text.mid(joined.symbols[i].begin, 1), r.line.text.mid(r.line.symbols[i].begin, 1));
        }
    }
}

}  // namespace
