// How recognised pieces become the lines a person reads and the lines the privacy rules see,
// on hand-made boxes (no recogniser), and how key prefixes read with confusable characters are
// put right.
#include "recognition/Confusables.h"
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
    // A word of prose before an address, its gap made tight by the hook of a "j".
    OcrLine hooked = line("is jane.doe@example. org", {0, 0}, 14, 7, 1, 2);
    const Row rows[] = {
        {"split_key", split, "key AKIAIOSFODNN7EXAMPLE here"},
        {"prose_word_stays_a_word_and_a_split_after_a_dot_goes", hooked, "is jane.doe@example.org"},
        {"plain_words", line("send the report", {0, 0}, 14, 7, 1, 6), "send the report"},
        {"monospaced_split", mono, "token = 3f9a8c41"},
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

TEST(InkBands, ARegionOfSeveralLinesIsCutAtItsBlankRows) {
    QImage gray(200, 100, QImage::Format_Grayscale8);
    gray.fill(255);
    {
        QPainter p(&gray);
        // Two "lines" of strokes, and an "=" whose bars are 3 rows apart, which stays one band.
        for (int x = 10; x < 150; x += 6) p.fillRect(x, 10, 3, 12, Qt::black);
        for (int x = 10; x < 150; x += 6) p.fillRect(x, 40, 3, 12, Qt::black);
        p.fillRect(10, 70, 12, 2, Qt::black);
        p.fillRect(30, 70, 12, 2, Qt::black);
        p.fillRect(10, 75, 12, 2, Qt::black);
        p.fillRect(30, 75, 12, 2, Qt::black);
        // A panel edge running down the whole region is no text.
        p.fillRect(190, 0, 2, 100, Qt::black);
    }
    const QList<QRect> bands = LineLayout::inkBands(gray, gray.rect(), 14);
    ASSERT_EQ(bands.size(), 3);
    EXPECT_EQ(bands[0].top(), 10);
    EXPECT_EQ(bands[0].bottom(), 21);
    EXPECT_EQ(bands[1].top(), 40);
    EXPECT_EQ(bands[2].top(), 70);
    EXPECT_EQ(bands[2].bottom(), 76);
    const QRect single(0, 0, 200, 30);
    EXPECT_EQ(LineLayout::inkBands(gray, single, 14), QList<QRect>{single}) << "one line comes back whole";
}

TEST(MissedText, InkThatNoLineCoversIsFoundAndSpeckleAndSolidShapesAreNot) {
    QImage gray(400, 200, QImage::Format_Grayscale8);
    gray.fill(255);
    {
        QPainter p(&gray);
        for (int x = 20; x < 120; x += 6) p.fillRect(x, 20, 3, 10, Qt::black);   // a found line
        for (int x = 200; x < 240; x += 6) p.fillRect(x, 20, 3, 10, Qt::black);  // a value it missed
        p.fillRect(20, 100, 120, 60, Qt::black);                                 // a solid block
        p.fillRect(300, 150, 1, 1, Qt::black);                                   // a speck
    }
    const QList<QRect> missed = LineLayout::missedText(gray, {QRect(18, 18, 104, 14)}, 14);
    ASSERT_EQ(missed.size(), 1);
    EXPECT_EQ(missed[0], QRect(200, 20, 39, 10));
}

TEST(Confusables, KeyPrefixesReadWithLookAlikeCharactersArePutRight) {
    struct Row {
        const char* read;
        const char* repaired;
    };
    const Row rows[] = {
        {"key Alza SyD-9tSrke72", "key AIza SyD-9tSrke72"},
        {"AKlAIOSFODNN7EXAMPLE", "AKIAIOSFODNN7EXAMPLE"},
        {"AKIAlOSFODNN7EXAMPLE ok", "AKIAIOSFODNN7EXAMPLE ok"},
        {"curl 'Key: sk live 4eC39Hq'", "curl 'Key: sk_live_4eC39Hq'"},
        {"GITHUB_TOKEN=ghp Alb2C3", "GITHUB_TOKEN=ghp_Alb2C3"},
        {"AS1A4EXAMPLEKEY", "ASIA4EXAMPLEKEY"},
        // Only where a prefix opens a token, and nothing else is touched.
        {"Alzheimer and alza", "Alzheimer and alza"},
        {"BAKlA and the lOl", "BAKlA and the lOl"},
        {"plain words stay", "plain words stay"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.read);
        const QString read = QString::fromLatin1(r.read);
        const QString got = Confusables::repaired(read);
        EXPECT_EQ(got, QString::fromLatin1(r.repaired));
        EXPECT_EQ(got.size(), read.size());
    }
}

}  // namespace
