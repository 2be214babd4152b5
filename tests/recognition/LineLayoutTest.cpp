// Where the lines of a screen are (drawn by Qt), how recognised pieces become the lines a person
// reads and the lines the privacy rules see, on hand-made boxes (no recogniser), and how key
// prefixes read with confusable characters are put right.
#include "recognition/Confusables.h"
#include "recognition/GlyphRepairs.h"
#include "recognition/ImagePrep.h"
#include "recognition/LineFinder.h"
#include "recognition/LineLayout.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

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

// Digits drawn as `drawn` (tabular, 7-pixel advance, a space adds 4 pixels) and read as `read`,
// the same digits with some of the spaces dropped.
OcrLine digitsRead(const QString& drawn, const QString& read) {
    OcrLine l;
    l.text = read;
    QList<int> at;
    for (int i = 0, x = 100; i < drawn.size(); ++i) {
        if (drawn[i] == ' ') {
            x += 4;
            continue;
        }
        at.append(x);
        x += 7;
    }
    for (int i = 0, k = 0; i < read.size(); ++i)
        if (read[i] != ' ') l.symbols.append({i, i + 1, QRect(at[k++] + 1, 0, 5, 9)});
    for (const auto& s : l.symbols) l.box |= s.box;
    return l;
}

TEST(SpacedDigitGroups, SpacesDroppedBetweenGroupsOfDigitsArePutBack) {
    // A short piece whose boxes overlap and disagree, as the recogniser boxes some: no spaces
    // may be read into it.
    OcrLine erratic;
    erratic.text = "2026-11-30";
    for (const auto& [x0, x1] : QList<std::pair<int, int>>{{640, 645},
                                                           {640, 651},
                                                           {652, 657},
                                                           {658, 664},
                                                           {665, 666},
                                                           {667, 673},
                                                           {668, 678},
                                                           {680, 681},
                                                           {683, 688},
                                                           {683, 695}})
        erratic.symbols.append(
            {int(erratic.symbols.size()), int(erratic.symbols.size()) + 1, QRect(x0, 0, x1 - x0 + 1, 9)});
    for (const auto& s : erratic.symbols) erratic.box |= s.box;
    struct Row {
        const char* name;
        OcrLine line;
        const char* expected;
    };
    const Row rows[] = {
        {"card_number_run_together", digitsRead("4111 1111 1111 1111", "4111 111111111111"), "4111 1111 1111 1111"},
        {"every_space_dropped", digitsRead("4111 1111 1111 1111", "4111111111111111"), "4111 1111 1111 1111"},
        {"one_number_stays_one", digitsRead("123456789012", "123456789012"), "123456789012"},
        {"spaces_read_stay_as_they_are", digitsRead("650 253 0000", "650 253 0000"), "650 253 0000"},
        {"too_few_digits_to_tell", digitsRead("42 50", "4250"), "4250"},
        {"boxes_that_disagree", erratic, "2026-11-30"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const OcrLine spaced = GlyphRepairs::spacedDigitGroups(r.line);
        EXPECT_EQ(spaced.text.toStdString(), r.expected);
        ASSERT_EQ(spaced.symbols.size(), r.line.symbols.size());
        for (int i = 0; i < spaced.symbols.size(); ++i) {
            EXPECT_EQ(spaced.symbols[i].box, r.line.symbols[i].box);
            EXPECT_EQ(spaced.text.mid(spaced.symbols[i].begin, 1), r.line.text.mid(r.line.symbols[i].begin, 1));
        }
    }
}

// `read` as the recogniser might give it for `drawn`: each symbol boxed as the drawn letter
// stands (capitals, digits and tall letters from the cap height, small letters from the x-height,
// descenders below the baseline), in cells of one width, or in widths that vary by letter.
OcrLine caseRead(const QString& drawn, const QString& read, bool monospaced) {
    OcrLine l;
    l.text = read;
    int x = 0;
    for (int i = 0; i < drawn.size(); ++i) {
        const QChar c = drawn[i];
        const int width = monospaced                              ? 7
                          : QStringLiteral("fijlrt1").contains(c) ? 3
                          : QStringLiteral("mwMW").contains(c)    ? 11
                          : c.isUpper()                           ? 9
                          : c.isDigit()                           ? 7
                                                                  : 6;
        if (c != ' ') {
            const bool tall = c.isUpper() || c.isDigit() || QStringLiteral("bdfhklt").contains(c);
            const int top = c == '_' ? 11 : tall ? 0 : 3, bottom = QStringLiteral("gjpqy_").contains(c) ? 13 : 10;
            l.symbols.append({i, i + 1, QRect(x, 20 + top, width, bottom - top + 1)});
        }
        x += width + 1;
    }
    for (const auto& s : l.symbols) l.box |= s.box;
    return l;
}

TEST(CaseByHeight, LettersOfOneShapeInBothCasesTakeTheCaseOfTheirHeightInMonospacedLines) {
    // A box that spans its neighbour's cell as well, at the neighbour's height, as the recogniser
    // boxes a letter now and then: it says nothing of the letter's own height.
    OcrLine spanning = caseRead("api_key = QkXwR7pLm2NvT5", "api_key = QkXwR7pLm2NvT5", true);
    for (auto& s : spanning.symbols)
        if (spanning.text[s.begin] == 'w') s.box = QRect(s.box.left() - 8, 20, 2 * 8 + 7, 11);
    struct Row {
        const char* name;
        OcrLine line;
        const char* expected;
    };
    const Row rows[] = {
        {"small_o_read_as_zero", caseRead("export TOKEN=M3n4o5P6q7R8", "export TOKEN=M3n405P6q7R8", true),
         "export TOKEN=M3n4o5P6q7R8"},
        {"capital_w_read_small", caseRead("secret = sk_test_51HqLyjWDarjt", "secret = sk_test_51HqLyjwDarjt", true),
         "secret = sk_test_51HqLyjWDarjt"},
        {"small_letters_read_as_capitals", caseRead("token = 3f9a8c4xe0", "token = 3f9a8C4Xe0", true),
         "token = 3f9a8c4xe0"},
        {"tall_o_among_digits_is_zero", caseRead("order 2304 ready", "order 23o4 ready", true), "order 2304 ready"},
        {"a_right_reading_stays", caseRead("Session cookie xoxb OK", "Session cookie xoxb OK", true),
         "Session cookie xoxb OK"},
        {"no_small_letters_to_measure_by", caseRead("SERVER 2 OK", "SERVER 2 0K", true), "SERVER 2 0K"},
        {"a_box_across_two_cells_stays_as_read", spanning, "api_key = QkXwR7pLm2NvT5"},
        {"proportional_text_stays_as_read", caseRead("export TOKEN=M3n4o5P6q7R8", "export TOKEN=M3n405P6q7R8", false),
         "export TOKEN=M3n405P6q7R8"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const OcrLine out = GlyphRepairs::caseByHeight(r.line);
        EXPECT_EQ(out.text.toStdString(), r.expected);
        ASSERT_EQ(out.symbols.size(), r.line.symbols.size());
        for (int i = 0; i < out.symbols.size(); ++i) EXPECT_EQ(out.symbols[i].box, r.line.symbols[i].box);
    }
}

// A screen drawn by Qt, made ready for the line finder as the reader makes it.
struct Drawn {
    QImage image{QSize(480, 160), QImage::Format_RGB32};
    QList<QRect> textRects;  // where each drawn text is, in the order drawn

    Drawn() { image.fill(Qt::white); }
    void text(QPainter& p, QPoint at, const QString& t, QColor ink = QColor(0x1f, 0x23, 0x28)) {
        p.setPen(ink);
        const QFontMetrics fm(p.font());
        p.drawText(at + QPoint(0, fm.ascent()), t);
        textRects << QRect(at, QSize(fm.horizontalAdvance(t), fm.height()));
    }
    QList<QRect> lines() const {
        QImage gray = ImagePrep::toGray(image);
        ImagePrep::normalisePolarity(gray);
        return LineFinder::lines(gray);
    }
};

// The boxes that overlap `r`.
QList<QRect> over(const QList<QRect>& boxes, const QRect& r) {
    QList<QRect> out;
    for (const QRect& b : boxes)
        if (b.intersects(r)) out << b;
    return out;
}

TEST(LineFinder, EachRowOfTextIsOneBoxAndFramesEdgesAndRulesAreNone) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    struct Case {
        const char* name;
        std::function<void(Drawn&, QPainter&)> draw;
    };
    const Case cases[] = {
        {"two rows set tightly (line pitch 1.2 line heights)",
         [](Drawn& d, QPainter& p) {
             d.text(p, {20, 20}, QStringLiteral("Jane: my email is jane.doe@example.com"));
             d.text(p, {20, 38}, QStringLiteral("Bot: the deploy of build 7 is done"));
         }},
        {"a value in a field's frame",
         [](Drawn& d, QPainter& p) {
             p.setPen(QColor(0xd0, 0xd7, 0xde));
             p.setBrush(QColor(0xf6, 0xf8, 0xfa));
             p.drawRoundedRect(QRectF(100.5, 20.5, 300, 30), 3, 3);
             d.text(p, {110, 28}, QStringLiteral("4111 1111 1111 1111"));
         }},
        {"text beside a panel edge and above a table rule",
         [](Drawn& d, QPainter& p) {
             p.fillRect(0, 0, 150, 160, QColor(0x1e, 0x1f, 0x22));
             d.text(p, {20, 30}, QStringLiteral("general"), QColor(0xb5, 0xba, 0xc1));
             d.text(p, {160, 30}, QStringLiteral("Release notes"));
             p.fillRect(160, 52, 300, 1, QColor(0xd0, 0xd7, 0xde));
         }},
        {"white text on a green button",
         [](Drawn& d, QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x2d, 0xa4, 0x4e));
             p.drawRoundedRect(QRectF(40, 20, 110, 30), 6, 6);
             d.text(p, {54, 27}, QStringLiteral("Approve all"), Qt::white);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawn d;
        {
            QPainter p(&d.image);
            p.setFont(font);
            c.draw(d, p);
        }
        const QList<QRect> boxes = d.lines();
        for (const QRect& t : d.textRects) {
            const QList<QRect> hits = over(boxes, t.adjusted(2, 3, -2, -3));
            ASSERT_EQ(hits.size(), 1) << "one box per row of text";
            // The box holds the text's ink and reaches neither the next row nor a frame or edge.
            EXPECT_LE(hits[0].height(), t.height() + 2);
            EXPECT_GE(hits[0].left(), t.left() - 2);
            EXPECT_LE(hits[0].right(), t.right() + 2);
            EXPECT_GE(hits[0].width(), t.width() - 4);
        }
        EXPECT_EQ(boxes.size(), d.textRects.size()) << "nothing but the text is a line";
    }
}

TEST(LineFinder, TheEqualsSignOfAnAlignedKeyIsOnItsRow) {
    Drawn d;
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(13);
    {
        QPainter p(&d.image);
        p.setFont(font);
        d.text(p, {20, 20}, QStringLiteral("host         = 192.168.10.20"));
    }
    const QFontMetrics fm(font);
    const int equals = 20 + fm.horizontalAdvance(QStringLiteral("host         "));
    const QRect sign(equals, 20, fm.horizontalAdvance('='), fm.height());
    const QList<QRect> boxes = d.lines();
    ASSERT_FALSE(over(boxes, sign).isEmpty()) << "the = is read with its row";
    for (const QRect& b : over(boxes, sign)) EXPECT_LE(b.height(), fm.height() + 2);
}

// `drawn` drawn by Qt on a light or dark ground, and read as `read`: the same length of text, with
// what the recogniser got wrong (a space for an underscore has no symbol). The symbol boxes are
// the ink boxes of the drawn characters.
struct ReadLine {
    QImage gray;
    OcrLine line;

    ReadLine(const QString& drawn, const QString& read, const QFont& font, bool dark) {
        QImage image(QSize(520, 60), QImage::Format_RGB32);
        image.fill(dark ? QColor(0x0c, 0x0c, 0x0c) : Qt::white);
        const QFontMetrics fm(font);
        const QPoint origin(10, 15 + fm.ascent());
        {
            QPainter p(&image);
            p.setFont(font);
            p.setPen(dark ? QColor(0xcc, 0xcc, 0xcc) : QColor(0x1c, 0x1c, 0x1c));
            p.drawText(origin, drawn);
        }
        gray = ImagePrep::toGray(image);
        line.text = read;
        for (int i = 0; i < drawn.size(); ++i) {
            if (drawn[i] == ' ' || drawn[i] == '_') continue;
            const QRect ink =
                fm.boundingRect(drawn[i]).translated(origin + QPoint(fm.horizontalAdvance(drawn.left(i)), 0));
            line.symbols.append({i, i + 1, ink});
            line.box |= ink;
        }
    }
};

QFont face(const char* family, int pixels) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixels);
    return f;
}

// Lines drawn and read as the rows say, put right by `repair`: the text expected, every symbol
// kept with its box.
struct RepairRow {
    const char* name;
    const char* drawn;
    const char* read;
    QFont font;
    bool dark;
    const char* expected;
};
void expectRepaired(std::initializer_list<RepairRow> rows, OcrLine (*repair)(const OcrLine&, const QImage&)) {
    for (const RepairRow& r : rows) {
        SCOPED_TRACE(r.name);
        const ReadLine in(QString::fromLatin1(r.drawn), QString::fromLatin1(r.read), r.font, r.dark);
        const OcrLine out = repair(in.line, in.gray);
        EXPECT_EQ(out.text.toStdString(), r.expected);
        ASSERT_EQ(out.symbols.size(), in.line.symbols.size());
        for (int i = 0; i < out.symbols.size(); ++i) EXPECT_EQ(out.symbols[i].box, in.line.symbols[i].box);
    }
}

TEST(UnderscoresRead, AnUnderscoreReadAsASpaceIsPutBackAndRealSpacesStay) {
    const QFont mono = face("DejaVu Sans Mono", 26), sans = face("DejaVu Sans", 26);
    QFont underlined = sans;
    underlined.setUnderline(true);
    const RepairRow rows[] = {
        {"mono_on_dark", "$ echo $AWS_KEY", "$ echo $AWS KEY", mono, true, "$ echo $AWS_KEY"},
        {"mono_on_light_two_of_them", "GITHUB_TOKEN=ghp_A1b2", "GITHUB TOKEN=ghp A1b2", mono, false,
         "GITHUB_TOKEN=ghp_A1b2"},
        {"proportional", "secret_key here", "secret key here", sans, false, "secret_key here"},
        {"real_spaces_stay", "$ echo $AWS KEY", "$ echo $AWS KEY", mono, true, "$ echo $AWS KEY"},
        {"an_underlined_link_keeps_its_spaces", "open the docs", "open the docs", underlined, false, "open the docs"},
    };
    for (const RepairRow& r : rows) {
        SCOPED_TRACE(r.name);
        const ReadLine in(QString::fromLatin1(r.drawn), QString::fromLatin1(r.read), r.font, r.dark);
        const OcrLine out = GlyphRepairs::underscoresRead(in.line, in.gray);
        EXPECT_EQ(out.text.toStdString(), r.expected);
        // Every character of the text that is no space has its symbol, on its own character.
        int symbols = 0;
        for (const QChar c : out.text) symbols += c != ' ';
        ASSERT_EQ(out.symbols.size(), symbols);
        for (const auto& s : out.symbols) {
            EXPECT_NE(out.text[s.begin], QLatin1Char(' '));
            EXPECT_FALSE(s.box.isEmpty());
        }
    }
}

TEST(ZerosByWidth, ZerosAndCapitalOInTokensOfProportionalTextTakeTheShapeDrawn) {
    const QFont sans = face("DejaVu Sans", 16), small = face("Liberation Sans", 13),
                mono = face("DejaVu Sans Mono", 16);
    expectRepaired(
        {
            {"both_ways_in_keys", "key a7eZSW0jkFMBWY for AKIAIOSFODNN7EXAMPLE",
             "key a7eZSWOjkFMBWY for AKIAI0SF0DNN7EXAMPLE", sans, false, "key a7eZSW0jkFMBWY for AKIAIOSFODNN7EXAMPLE"},
            {"small_and_dark", "Session eyJ9.eyJzdWIiOiIxMjM0In0 ok", "Session eyJ9.eyJzdWIiOiIxMjMOInO ok", small,
             true, "Session eyJ9.eyJzdWIiOiIxMjM0In0 ok"},
            {"words_and_numbers_stay_as_read", "ORDER 2040 OK today", "0RDER 2O40 OK today", sans, false,
             "0RDER 2O40 OK today"},
            {"monospaced_stays_as_read", "key = W0jkFMBWY9O0", "key = WOjkFMBWY900", mono, false, "key = WOjkFMBWY900"},
        },
        GlyphRepairs::zerosByWidth);
}

TEST(OnesByLikeness, AnEllInATokenThatLooksLikeTheLinesOnesIsAOne) {
    const QFont sans = face("DejaVu Sans", 16), small = face("Liberation Sans", 13);
    const char* drawn = "Release v2.14.3 fixes a1b2c3d in the build";
    const char* read = "Release v2.14.3 fixes alb2c3d in the build";
    expectRepaired(
        {
            {"sans", drawn, read, sans, false, drawn},
            {"small_on_dark", drawn, read, small, true, drawn},
            {"an_ell_stays", "Release v2.14.3 sets Kl7mNp in the build", "Release v2.14.3 sets Kl7mNp in the build",
             sans, false, "Release v2.14.3 sets Kl7mNp in the build"},
            {"no_ell_of_a_word_to_compare", "Version 2.14.3 fixes a1b2c3d now", "Version 2.14.3 fixes alb2c3d now",
             sans, false, "Version 2.14.3 fixes alb2c3d now"},
        },
        GlyphRepairs::onesByLikeness);
}

TEST(LineFinder, AnImageWithoutTextHasNoLines) {
    QImage blank(300, 100, QImage::Format_Grayscale8);
    blank.fill(255);
    EXPECT_TRUE(LineFinder::lines(blank).isEmpty());
    QImage panel = blank;
    {
        QPainter p(&panel);
        p.fillRect(0, 0, 100, 100, Qt::black);
        p.fillRect(120, 10, 2, 80, Qt::black);
    }
    ImagePrep::normalisePolarity(panel);
    const QList<QRect> found = LineFinder::lines(panel);
    EXPECT_TRUE(found.isEmpty()) << found.size() << " lines, the first at " << found.value(0).x() << ","
                                 << found.value(0).y() << " " << found.value(0).width() << "x"
                                 << found.value(0).height();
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
        // Strokes no key alphabet holds, and an access key ID with its second letter off.
        {"key AIzaSyD-a7eZSWOj|KFMBWY", "key AIzaSyD-a7eZSWOjlKFMBWY"},
        {"eyJhbGciOiJ9.eyJzdWIi.dozjgNryP4J3j/VmNH ok", "eyJhbGciOiJ9.eyJzdWIi.dozjgNryP4J3jlVmNH ok"},
        {"key is AAIAIOSFODNN7EXAMPLE for", "key is AKIAIOSFODNN7EXAMPLE for"},
        {"AKTAT44QH8DHBEXAMPLE", "AKIAT44QH8DHBEXAMPLE"},
        {"Session eyJhbGciOiJ9.ey}zdWIiOilx.dozjgNryP4)3jVm", "Session eyJhbGciOiJ9.eylzdWIiOilx.dozjgNryP4l3jVm"},
        {"AAIAIOSFODNN7EXAMPLE2 and ABCDIOSFODNN7EXAMPLE", "AAIAIOSFODNN7EXAMPLE2 and ABCDIOSFODNN7EXAMPLE"},
        {"path src/server/config.py", "path src/server/config.py"},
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

// Copied text: a repair stands only where the privacy rules then find a key.
TEST(Confusables, CopiedTextHoldsKeysAsPublishedAndEverythingElseAsRead) {
    struct Row {
        const char* read;
        const char* copied;
    };
    const Row rows[] = {
        {"maps key AlzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY ok", "maps key AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY ok"},
        {"GITHUB_TOKEN=ghp A1b2C3d4E5f6G7h8I9j0K1l2M3n4o5P6q7R8",
         "GITHUB_TOKEN=ghp_A1b2C3d4E5f6G7h8I9j0K1l2M3n4o5P6q7R8"},
        {"the access key is AAIAIOSFODNN7EXAMPLE for", "the access key is AKIAIOSFODNN7EXAMPLE for"},
        // Repairs that leave no key behind are not made.
        {"key Alza SyD-9tSrke72", "key Alza SyD-9tSrke72"},
        {"ghp 12 and AKlA", "ghp 12 and AKlA"},
        {"plain words stay", "plain words stay"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.read);
        EXPECT_EQ(Confusables::keysAsFound(QString::fromLatin1(r.read)).toStdString(), r.copied);
    }
}

}  // namespace
