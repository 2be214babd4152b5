// What the recogniser misreads in screen text, put right from its symbol boxes (hand-made) and
// from lines drawn by Qt.
#include "recognition/GlyphRepairs.h"
#include "recognition/ImagePrep.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

using platform::OcrLine;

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

}  // namespace
