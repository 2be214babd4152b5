// The privacy rules on lines of text: what each finds, what it must leave alone, which rule wins an
// overlap, the Luhn check, the padding of boxes and the summary shown after hiding.
#include "recognition/PrivacyScanner.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Span {
    const char* text;  // the private text as it stands in the line
    PrivacyKind kind;
};

struct DetectRow {
    const char* name;
    const char* line;
    std::vector<Span> expected;  // in match-list order
};

std::ostream& operator<<(std::ostream& os, const DetectRow& row) { return os << row.name; }

const char* kindName(PrivacyKind k) {
    static QByteArray names[8];
    names[int(k)] = privacyKindName(k).toLatin1();
    return names[int(k)].constData();
}

class Detect : public testing::TestWithParam<DetectRow> {};

TEST_P(Detect, FindsExactlyTheExpectedSpans) {
    const DetectRow& row = GetParam();
    const QString line = QString::fromUtf8(row.line);
    const QList<PrivacyMatch> got = PrivacyScanner::detect(line);
    std::vector<std::string> want, have;
    for (const Span& s : row.expected) {
        const int at = int(line.indexOf(QString::fromUtf8(s.text)));
        ASSERT_GE(at, 0) << "row text not in line: " << s.text;
        want.push_back(std::string(kindName(s.kind)) + " '" + s.text + "'");
    }
    for (const PrivacyMatch& m : got)
        have.push_back(std::string(kindName(m.kind)) + " '" + line.mid(m.begin, m.end - m.begin).toStdString() + "'");
    EXPECT_EQ(have, want);
    // However they came about, spans in one line never overlap.
    for (qsizetype i = 0; i < got.size(); ++i)
        for (qsizetype j = i + 1; j < got.size(); ++j)
            EXPECT_TRUE(got[i].end <= got[j].begin || got[j].end <= got[i].begin) << "overlap " << i << " " << j;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Detect,
    testing::Values(
        DetectRow{
            "card_in_groups_of_four", "Card 4111 1111 1111 1111 on file", {{"4111 1111 1111 1111", PrivacyKind::card}}},
        DetectRow{"card_with_hyphens", "ref 5500-0000-0000-0004.", {{"5500-0000-0000-0004", PrivacyKind::card}}},
        // Fails Luhn: no card, and with 16 digits too long for the phone pattern.
        DetectRow{"card_with_wrong_last_digit", "Card 4111 1111 1111 1112 on file", {}},
        DetectRow{"twelve_digits_are_no_card_but_a_phone_pattern",
                  "Order 123456789012 shipped",
                  {{"123456789012", PrivacyKind::phone}}},
        // 15 digits: also phone-shaped, but the card rule comes first.
        DetectRow{"card_wins_over_phone", "Amex 3782 822463 10005 ok", {{"3782 822463 10005", PrivacyKind::card}}},
        DetectRow{"identity_number", "SSN 078-05-1120.", {{"078-05-1120", PrivacyKind::ssn}}},
        DetectRow{"identity_number_with_digit_before", "x 1078-05-1120 y", {{"1078-05-1120", PrivacyKind::phone}}},
        DetectRow{"identity_number_with_digit_after", "x 078-05-11201 y", {{"078-05-11201", PrivacyKind::phone}}},
        DetectRow{"ip_address", "Server 192.168.1.20 is up", {{"192.168.1.20", PrivacyKind::ip}}},
        DetectRow{"ip_with_part_256_is_no_ip", "gw 10.0.256.1 down", {}},
        DetectRow{"ip_with_part_300_becomes_phone", "host 192.168.1.300 down", {{"192.168.1.300", PrivacyKind::phone}}},
        DetectRow{
            "iban", "IBAN GB82 WEST 1234 5698 7654 32 (main)", {{"GB82 WEST 1234 5698 7654 32", PrivacyKind::iban}}},
        DetectRow{"iban_of_fourteen_characters_is_ignored", "acct GB82 WEST 1234 56", {}},
        // Not an account number; its digits alone still have the shape of a phone number.
        DetectRow{"lower_case_iban_is_not_found",
                  "iban gb82 west 1234 5698 7654 32",
                  {{"1234 5698 7654 32", PrivacyKind::phone}}},
        DetectRow{"password_value_only", "password: hunter2 (old)", {{"hunter2", PrivacyKind::password}}},
        DetectRow{
            "password_keyword_in_any_case", "Login PassWord=Sup3r-Secret!", {{"Sup3r-Secret!", PrivacyKind::password}}},
        DetectRow{"password_keyword_ends_a_longer_word", "Your spin: 4242", {{"4242", PrivacyKind::password}}},
        DetectRow{"keyword_without_value", "password: ", {}},
        DetectRow{"secret_wins_over_password",
                  "token: ghp_A1b2C3d4E5f6G7h8I9j0K1l2M3n4",
                  {{"ghp_A1b2C3d4E5f6G7h8I9j0K1l2M3n4", PrivacyKind::secret}}},
        DetectRow{"payment_secret_key",
                  "STRIPE=sk_live_4eC39HqLyjWDarjtT1zdp7dc",
                  {{"sk_live_4eC39HqLyjWDarjtT1zdp7dc", PrivacyKind::secret}}},
        DetectRow{"ai_project_key", "key sk-proj-abcDEF123456xyz", {{"sk-proj-abcDEF123456xyz", PrivacyKind::secret}}},
        DetectRow{"ai_vendor_key", "sk-ant-api03-AbCdEf012345", {{"sk-ant-api03-AbCdEf012345", PrivacyKind::secret}}},
        DetectRow{"fine_grained_token",
                  "github_pat_11ABCDEFG0123456789_abcdefg",
                  {{"github_pat_11ABCDEFG0123456789_abcdefg", PrivacyKind::secret}}},
        DetectRow{"access_key_id", "aws AKIAIOSFODNN7EXAMPLE here", {{"AKIAIOSFODNN7EXAMPLE", PrivacyKind::secret}}},
        DetectRow{"access_key_id_needs_sixteen", "aws AKIAIOSFODNN7EXAMPL here", {}},
        DetectRow{"maps_key",
                  "AIzaSyDdI0hCZtE6vySjMm-WEfRq3CPzqKqqsHI",
                  {{"AIzaSyDdI0hCZtE6vySjMm-WEfRq3CPzqKqqsHI", PrivacyKind::secret}}},
        DetectRow{
            "chat_bot_token", "xoxb-123456789012-abcdefghij", {{"xoxb-123456789012-abcdefghij", PrivacyKind::secret}}},
        DetectRow{"web_token",
                  "Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NSJ9.abcd1234",
                  {{"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NSJ9.abcd1234", PrivacyKind::secret}}},
        DetectRow{"long_token_with_letters_and_digits",
                  "id 9f8e7d6c5b4a39281706f5e4d3c2b1a0 end",
                  {{"9f8e7d6c5b4a39281706f5e4d3c2b1a0", PrivacyKind::secret}}},
        DetectRow{"long_run_of_letters_only_is_no_token", "Pneumonoultramicroscopicsilicovolcanoconiosis", {}},
        DetectRow{
            "email", "Mail jane.doe+work@example.co.uk today", {{"jane.doe+work@example.co.uk", PrivacyKind::email}}},
        DetectRow{"phone_international", "Call +1 650-253-0000 now", {{"+1 650-253-0000", PrivacyKind::phone}}},
        DetectRow{
            "several_kinds_in_one_line",
            "jane@example.com, 10.0.0.12, pwd=abc",
            {{"10.0.0.12", PrivacyKind::ip}, {"abc", PrivacyKind::password}, {"jane@example.com", PrivacyKind::email}}},
        DetectRow{"plain_prose", "The quarterly report is due on Friday, so please send your figures.", {}},
        DetectRow{"empty_line", "", {}}),
    [](const testing::TestParamInfo<DetectRow>& row) { return std::string(row.param.name); });

TEST(Detect, RangesCountUtf16UnitsOfTheLine) {
    // Characters outside the basic plane before the span shift it by two units each.
    const QString line = QString::fromUtf8("\xF0\x9F\x94\x91 pin: s3cr3t");
    const QList<PrivacyMatch> got = PrivacyScanner::detect(line);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(line.mid(got[0].begin, got[0].end - got[0].begin), "s3cr3t");
}

struct LuhnRow {
    const char* name;
    const char* digits;
    bool passes;
};

TEST(Luhn, Table) {
    const LuhnRow rows[] = {
        {"empty_string_passes", "", true},
        {"single_zero", "0", true},
        {"visa_test_number", "4111111111111111", true},
        {"wrong_last_digit", "4111111111111112", false},
        {"classic_example", "79927398713", true},
        {"classic_example_off_by_one", "79927398710", false},
        {"doubling_above_nine", "59", true},  // 5 doubled is 10 → 1, plus 9
        {"non_digit_fails", "12a4", false},
        {"space_fails", "4111 1111", false},
        {"other_script_digits",
         "\xD9\xA7\xD9\xA9\xD9\xA9\xD9\xA2\xD9\xA7\xD9\xA3\xD9\xA9\xD9\xA8\xD9\xA7\xD9\xA1\xD9\xA3",
         true},  // 79927398713 in Arabic-Indic digits
    };
    for (const LuhnRow& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(PrivacyScanner::luhn(QString::fromUtf8(r.digits)), r.passes);
    }
}

TEST(Summary, CountsEachKindInFixedOrderWithPlurals) {
    auto f = [](PrivacyKind k) { return PrivacyFinding{k, QRectF(0, 0, 1, 1)}; };
    struct Row {
        const char* name;
        QList<PrivacyFinding> findings;
        const char* text;
    };
    const Row rows[] = {
        {"nothing", {}, "Hid 0 items: "},
        {"one_card", {f(PrivacyKind::card)}, "Hid 1 item: 1 card number"},
        {"email_and_two_phones",
         {f(PrivacyKind::phone), f(PrivacyKind::email), f(PrivacyKind::phone)},
         "Hid 3 items: 1 email, 2 phone numbers"},
        {"ip_plural", {f(PrivacyKind::ip), f(PrivacyKind::ip)}, "Hid 2 items: 2 IP addresses"},
        {"token_plural", {f(PrivacyKind::secret), f(PrivacyKind::secret)}, "Hid 2 items: 2 API key / tokens"},
        {"kinds_in_their_order",
         {f(PrivacyKind::phone), f(PrivacyKind::password), f(PrivacyKind::iban), f(PrivacyKind::ssn),
          f(PrivacyKind::card)},
         "Hid 5 items: 1 card number, 1 ID number, 1 bank account, 1 password, 1 phone number"},
        {"id_and_account_plurals",
         {f(PrivacyKind::ssn), f(PrivacyKind::ssn), f(PrivacyKind::iban), f(PrivacyKind::iban)},
         "Hid 4 items: 2 ID numbers, 2 bank accounts"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(PrivacyScanner::summary(r.findings), QString::fromUtf8(r.text));
    }
}

TEST(Padding, GrowsByAFifthOfTheHeightAtLeastTwoPixelsAndRoundsOutwards) {
    struct Row {
        const char* name;
        QRectF box;
        QRectF padded;
    };
    const Row rows[] = {
        {"ten_pixels_high_gets_two", QRectF(10, 20, 30, 10), QRectF(8, 18, 34, 14)},
        {"fifty_pixels_high_gets_nine", QRectF(100, 200, 80, 50), QRectF(91, 191, 98, 68)},
        {"small_box_still_two", QRectF(5, 5, 4, 3), QRectF(3, 3, 8, 7)},
        {"fractions_round_outwards", QRectF(10.3, 20.6, 30, 10), QRectF(8, 18, 35, 15)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(PrivacyScanner::padded(r.box), r.padded);
    }
}

TEST(Findings, MapSymbolBoxesToTheBottomLeftSpaceInLineOrder) {
    // Two recognised lines of an image 200 pixels high, symbols 10 pixels wide and 10 high.
    auto line = [](const QString& text, int top) {
        platform::OcrLine l;
        l.text = text;
        l.box = QRect(0, top, 10 * int(text.size()), 10);
        for (int i = 0; i < text.size(); ++i)
            if (text[i] != ' ') l.symbols.append({i, i + 1, QRect(10 * i, top, 10, 10)});
        return l;
    };
    const QList<platform::OcrLine> lines{line("pin: 42 a@b.io", 20), line("ip 10.1.2.3", 100)};
    const QList<PrivacyFinding> got = PrivacyScanner::findingsIn(lines, QSize(400, 200));
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0], (PrivacyFinding{PrivacyKind::password, QRectF(48, 168, 24, 14)}));  // "42": x 50…70, y 170…180
    EXPECT_EQ(got[1], (PrivacyFinding{PrivacyKind::email, QRectF(78, 168, 64, 14)}));     // "a@b.io": x 80…140
    EXPECT_EQ(got[2], (PrivacyFinding{PrivacyKind::ip, QRectF(28, 88, 84, 14)}));         // second line, y 90…100
}

TEST(PrivacyKindValues, RawValuesRoundTripAndStopAtSeven) {
    for (PrivacyKind k : kAllPrivacyKinds) EXPECT_EQ(privacyKindFromRaw(int(k)), k);
    EXPECT_EQ(int(kAllPrivacyKinds.back()), 7);
    EXPECT_FALSE(privacyKindFromRaw(-1));
    EXPECT_FALSE(privacyKindFromRaw(8));
}

}  // namespace
