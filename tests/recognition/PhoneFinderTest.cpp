// Phone numbers in running text: what the finder takes and what it leaves, that its spans are the
// matcher's own on every line of a varied corpus (digits of other scripts, characters of two
// UTF-16 units), and that detect(), which runs the finder only on the stretches the earlier rules
// leave free, finds what running every rule over the whole line, with the matcher for phone
// numbers, finds.
#include "recognition/PhoneFinder.h"
#include "recognition/PrivacyScanner.h"

#include <QLocale>
#include <QStringList>

#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using PhoneFinder::Span;

// The library's matcher at its default leniency, its byte ranges turned into UTF-16 ranges.
std::vector<Span> matcherSpans(QStringView text, const std::string& region) {
    using namespace i18n::phonenumbers;
    // The matcher reports positions as byte offsets into this UTF-8 text, so the same bytes are
    // needed again to convert them.
    const QByteArray utf8 = text.toUtf8();
    const std::string bytes(utf8.constData(), size_t(utf8.size()));
    // The last argument limits how many failed candidates the matcher accepts before it gives up.
    // The largest int keeps it searching to the end of a line full of near misses.
    PhoneNumberMatcher matcher(*PhoneNumberUtil::GetInstance(), bytes, region, PhoneNumberMatcher::VALID,
                               std::numeric_limits<int>::max());
    std::vector<Span> out;
    PhoneNumberMatch match;
    while (matcher.HasNext() && matcher.Next(&match)) {
        // The UTF-16 position is the length of the decoded text before the match. With two
        // four-byte characters and " call " in front, the match starts at byte 8 + 6 = 14 but at
        // unit 4 + 6 = 10.
        const int begin = int(QString::fromUtf8(utf8.constData(), match.start()).size());
        const int length = int(QString::fromUtf8(utf8.constData() + match.start(), match.length()).size());
        out.push_back({begin, begin + length});
    }
    return out;
}

// Spans are half open and count UTF-16 units, so end minus begin is the length to cut out.
QStringList texts(QStringView line, const std::vector<Span>& spans) {
    QStringList out;
    for (const Span& s : spans) out << line.mid(s.begin, s.end - s.begin).toString();
    return out;
}

// One line read in one region, with the texts expected in the order of the line. An empty list
// means that nothing may be found.
struct FinderRow {
    const char* name;
    const char* region;
    const char* line;
    QStringList found;
};

// Several rows are pairs in which one detail decides: 020 7946 0958 is taken in Britain, and
// without its trunk zero it is not. Only the texts are compared here; the exact positions are
// checked against the library's matcher further down.
TEST(PhoneFinder, TakesWrittenNumbersAndLeavesWhatOnlyLooksLikeThem) {
    const FinderRow rows[] = {
        // National forms of the reading region and numbers with a country code.
        {"national_with_area_code_in_brackets", "US", "Call (650) 253-0000 today", {"(650) 253-0000"}},
        {"national_with_hyphens", "US", "Call 650-253-0000 today", {"650-253-0000"}},
        {"national_with_dots", "US", "Call 650.253.0000 today", {"650.253.0000"}},
        {"national_without_separators", "US", "Call 6502530000 today", {"6502530000"}},
        {"national_with_trunk_code", "US", "Call 1 (650) 253-0000 now", {"1 (650) 253-0000"}},
        {"toll_free", "US", "Toll free 1-800-555-0199 now", {"1-800-555-0199"}},
        {"plus_own_country", "US", "Call +1 650 253 0000 today", {"+1 650 253 0000"}},
        {"plus_britain", "US", "London +44 20 7946 0958 office", {"+44 20 7946 0958"}},
        {"plus_france", "US", "Paris +33 1 42 68 53 00 office", {"+33 1 42 68 53 00"}},
        {"plus_germany", "US", "Berlin +49 30 901820 office", {"+49 30 901820"}},
        {"international_dialling_prefix", "US", "Intl dial 011 44 20 7946 0958 now", {"011 44 20 7946 0958"}},
        {"extension_belongs_to_the_number", "US", "Desk 650-253-0000 ext. 123 now", {"650-253-0000 ext. 123"}},
        {"two_numbers_split_at_a_slash", "US", "Two 650-253-0000/650-253-0001 lines", {"650-253-0000", "650-253-0001"}},
        {"two_numbers_in_a_list", "US", "call 650 253 0000, 650 253 0001 both", {"650 253 0000", "650 253 0001"}},
        {"leading_bracket_may_stay_open", "US", "open (650 253-0000 here", {"(650 253-0000"}},
        {"british_national_form", "GB", "Office 020 7946 0958 today", {"020 7946 0958"}},
        {"american_number_read_in_britain", "GB", "US +1 650-253-0000 today", {"+1 650-253-0000"}},
        {"after_characters_of_two_units",
         "US",
         "\xF0\x9F\x93\x9E\xF0\x9F\x93\x9E call +1 650 253 0000",
         {"+1 650 253 0000"}},
        {"digits_of_another_script",
         "US",
         "\xD9\xA6\xD9\xA5\xD9\xA0-\xD9\xA2\xD9\xA5\xD9\xA3-\xD9\xA0\xD9\xA0\xD9\xA0\xD9\xA0 ok",
         {"\xD9\xA6\xD9\xA5\xD9\xA0-\xD9\xA2\xD9\xA5\xD9\xA3-\xD9\xA0\xD9\xA0\xD9\xA0\xD9\xA0"}},
        {"italian_number_keeps_its_zero", "IT", "Roma 06 6982 0000 ufficio", {"06 6982 0000"}},
        // Dates, times, ranges, pages, prices and numbers glued to words are no phone numbers.
        {"date_with_slashes", "US", "on 3/10/2011 at noon", {}},
        {"time_stamp", "US", "at 2012-01-02 08:00 sharp", {}},
        {"publication_pages", "US", "pages 211-227 (2003) cited", {}},
        {"range", "US", "rooms 10-20 today", {}},
        {"clock_time", "US", "at 12:30 today", {}},
        {"letters_before", "US", "abc6502530000 glued", {}},
        {"letters_after", "US", "6502530000def glued", {}},
        {"currency_before", "US", "price $6502530000 paid", {}},
        {"percent_after", "US", "share 6502530000% paid", {}},
        {"card_number", "US", "card 4111 1111 1111 1111 paid", {}},
        {"seven_digit_local_number", "US", "call 555-0199 short", {}},
        {"british_number_without_its_trunk_zero", "GB", "Office 20 7946 0958 today", {}},
        {"empty", "US", "", {}},
    };
    for (const FinderRow& r : rows) {
        SCOPED_TRACE(r.name);
        const QString line = QString::fromUtf8(r.line);
        EXPECT_EQ(texts(line, PhoneFinder::find(line, r.region)), r.found);
    }
}

// Lines of the kinds screens show, put together from pieces so that numbers meet punctuation,
// letters, other numbers and other scripts' digits in many ways. Deterministic.
class Corpus {
public:
    // The seed fixes every later choice. Adding an entry to a table or changing the order of the
    // calls to next() therefore changes the whole corpus.
    explicit Corpus(unsigned seed) : state_(seed) {}

    // Joins 2 to 7 pieces, each with glue in front, so a line can begin with a bracket, a sign or
    // nothing. About one piece in three is a word and the others are numbers.
    QString line() {
        QString out;
        const int pieces = 2 + int(next() % 6);
        for (int i = 0; i < pieces; ++i) {
            out += pick(kGlue);
            out += next() % 3 == 0 ? QString::fromUtf8(pick(kWords)) : number();
        }
        return out;
    }

private:
    // Besides plain words there are pieces that other rules react to: keywords with a colon or
    // equals sign, mail addresses, an IBAN, a token, and an address whose last part, 300, is out
    // of range. They decide which stretches are left for the phone finder.
    static constexpr const char* kWords[] = {
        "Call",
        "on",
        "ref",
        "abc",
        "room",
        "ext.",
        "ext",
        "x",
        "Tel:",
        "tel:",
        "pin:",
        "password:",
        "token=",
        "mail",
        "jane.doe@example.com",
        "a@b.io",
        "host",
        "Card",
        "SSN",
        "IBAN GB82 WEST 1234 5698 7654 32",
        "v2",
        "#",
        "*",
        "p.",
        "pp.",
        "(2003)",
        "No.",
        "caf\xC3\xA9",
        "\xD0\xB4\xD0\xBE\xD0\xB1",
        "10.0.0.12",
        "192.168.1.300",
        "ghp_A1b2C3d4E5f6G7h8I9j0K1l2M3n4",
    };
    // The single space stands here three times to make it more likely than the other separators.
    // The empty entry glues two pieces together, which produces letters or digits directly next to
    // a number.
    static constexpr const char* kGlue[] = {
        " ",
        " ",
        " ",
        "",
        ", ",
        "/",
        " / ",
        "-",
        " - ",
        ".",
        ". ",
        "(",
        ")",
        "x",
        "%",
        "$",
        "\xE2\x82\xAC",
        ":",
        "; ",
        "\xEF\xBC\x9A",
        "\xE3\x80\x80",
        "\xE2\x80\x93",
        "\xEF\xBC\x88",
        "\xEF\xBC\x89",
        "+",
        "\t",
    };
    // Shapes: D a digit, N a digit 2 to 9, C a country code.
    static constexpr const char* kShapes[] = {
        "(NDD) NDD-DDDD",
        "NDD-NDD-DDDD",
        "NDD.NDD.DDDD",
        "NDDNDDDDDD",
        "1 NDD NDD DDDD",
        "1-800-NDD-DDDD",
        "+1 NDD NDD DDDD",
        "+C DD DDDD DDDD",
        "+C D DD DD DD DD",
        "+C NDD NDDDDD",
        "+C (0) DD DDDD DDDD",
        "0DD DDDD DDDD",
        "0NDDD NDDDDD",
        "011 C DD DDDD DDDD",
        "00C DDD DDDDDDD",
        "DDDD DDDD DDDD DDDD",
        "DDDD-DDDD-DDDD-DDDD",
        "DDD-DD-DDDD",
        "D/DD/DDDD",
        "DD/DD/DD",
        "DDDD-DD-DD DD:DD",
        "DD-DD",
        "DDD-DDD (DDDD)",
        "DD:DD",
        "NDD-DDDD",
        "DDDDDDDDDDDD",
        "NDD NDD DDDD ext. DDD",
        "NDD-NDD-DDDD xDD",
        "NDD-NDD-DDDD/NDD-NDD-DDDD",
        "(NDD) NDD-DDDD (NDD) NDD-DDDD",
        "*DDDD",
        "D",
        "DD",
        "DDDDDDD",
        "NDD NDD DDDD/ xDD",
        "DDD. NDD-NDD-DDDD",
        "NDDDD - NDD-NDD-DDDD",
        "[NDD] NDD DDDD",
        "+C-DD-DDDD-DDDD",
        "NDD NDD DDDD DDDD DDDD",
    };
    // The codes have one to three digits, so the same shape comes out in different lengths.
    static constexpr const char* kCountries[] = {"1",  "44", "49",  "33",  "39",  "81", "91", "55", "972", "7",
                                                 "86", "61", "800", "882", "353", "34", "31", "20", "234", "358"};

    // A linear congruential generator whose unsigned overflow is well defined and part of the
    // calculation. The lowest 8 bits are dropped because they repeat after short periods, which
    // would show in the small remainders taken by the callers.
    unsigned next() {
        state_ = state_ * 1103515245u + 12345u;
        return state_ >> 8;
    }
    // Taking the array by reference lets the compiler supply its length, so a table can grow
    // without a count to keep in step.
    template <size_t N>
    const char* pick(const char* const (&list)[N]) {
        return list[next() % N];
    }

    // Fills in one shape. The script is chosen once per number, so the digits made from D and N
    // all belong to the same script.
    QString number() {
        QString out;
        // Now and then the digits are written in another script.
        const unsigned script = next() % 12;
        // Three of the twelve values pick another script, a quarter of all numbers. Each of these
        // scripts has its ten digits in a row from zero, so adding the digit to the zero is
        // enough. The third one lies above U+FFFF and takes two UTF-16 units per digit.
        const char32_t zero = script == 0 ? U'\uFF10' : script == 1 ? U'\u0660' : script == 2 ? U'\U0001D7CE' : U'0';
        for (const char* c = pick(kShapes); *c; ++c) {
            if (*c == 'C') {
                // Country codes stay in ASCII even when the rest of the number is in another
                // script, which gives numbers of mixed digits.
                out += QString::fromLatin1(pick(kCountries));
            } else if (*c == 'D' || *c == 'N') {
                // For N the remainder 0 to 7 is moved up to 2 to 9; D may be any digit.
                const unsigned d = *c == 'N' ? 2 + next() % 8 : next() % 10;
                // Goes through UCS-4 because a single QChar cannot hold a digit that needs a
                // surrogate pair.
                out += QString::fromUcs4(std::u32string(1, zero + d).c_str(), 1);
            } else {
                // Everything else is copied as it stands, including the letters of "ext.". A shape
                // therefore cannot contain a literal capital C, D or N.
                out += QLatin1Char(*c);
            }
        }
        return out;
    }

    // The whole state of the generator; two objects with the same seed give the same lines.
    unsigned state_;
};

// Starts a new generator with the same seed on each call, so both tests that use it see the same
// lines, and a failing line comes back on the next run.
std::vector<QString> corpus(int lines) {
    std::vector<QString> out;
    Corpus c(20261219u);
    for (int i = 0; i < lines; ++i) out.push_back(c.line());
    return out;
}

// Writes positions and text into one string, so that a failed comparison shows where two results
// differ and not just that they do.
QString describe(QStringView line, const std::vector<Span>& spans) {
    QStringList parts;
    for (const Span& s : spans)
        parts << QStringLiteral("[%1,%2) '%3'").arg(s.begin).arg(s.end).arg(line.mid(s.begin, s.end - s.begin));
    return parts.join(QLatin1Char(' '));
}

// Ten chosen lines and 2500 generated ones are read in seven regions, 17570 comparisons in all.
// The finder must agree with the matcher on every span, including the lines where neither finds
// anything.
TEST(PhoneFinder, DecidesLikeTheLibraryMatcher) {
    std::vector<QString> lines;
    for (const char* l :
         {"Call (650) 253-0000 today", "Two 650-253-0000/650-253-0001 lines", "on 3/10/2011 at noon",
          "at 2012-01-02 08:00 sharp", "pages 211-227 (2003) cited", "abc6502530000 glued", "price $6502530000 paid",
          "Desk 650-253-0000 ext. 123 now", "Office 020 7946 0958 today", "Office 20 7946 0958 today"})
        lines.push_back(QString::fromUtf8(l));
    for (const QString& l : corpus(2500)) lines.push_back(l);

    int found = 0;
    // Regions with national prefixes, carrier codes, prefix transformations and leading zeros.
    for (const char* region : {"US", "GB", "DE", "IN", "BR", "AR", "IT"}) {
        for (const QString& line : lines) {
            const std::vector<Span> want = matcherSpans(line, region);
            const std::vector<Span> got = PhoneFinder::find(line, region);
            // Counts what the matcher found, not the finder, so the check at the end measures the
            // corpus itself. A line counts again for each region in which it has a number.
            found += int(want.size());
            EXPECT_EQ(describe(line, got), describe(line, want))
                << "region " << region << ", line '" << line.toStdString() << "'";
        }
    }
    // The corpus is only worth its time if it holds many numbers the matcher takes.
    EXPECT_GT(found, 1000);
}

// ---- detect() against the rules run over the whole line ----

struct ReferenceRule {
    const char* pattern;  // nullptr: the phone-number detector
    bool caseInsensitive;
    // The part of the match to report: 0 is all of it, 1 in the keyword rule is the value alone,
    // without the keyword and its separator.
    int group;
    PrivacyKind kind;
    // A further test of the matched text for what the pattern cannot express, such as a check
    // digit or a largest value. See referencePasses.
    enum { none, card, iban, ip, phoneDigits } check;
};

// The rules as the scanner documents them, each searched over every position of the line.
const ReferenceRule kReference[] = {
    {R"((?<!\d)(?:\d[ -]?){12,18}\d(?!\d))", false, 0, PrivacyKind::card, ReferenceRule::card},
    {R"((?<!\d)\d{3}-\d{2}-\d{4}(?!\d))", false, 0, PrivacyKind::ssn, ReferenceRule::none},
    {R"(\b[A-Z]{2}\d{2}(?: ?[A-Z0-9]{4}){2,7}(?: ?[A-Z0-9]{1,4})?\b)", false, 0, PrivacyKind::iban,
     ReferenceRule::iban},
    {R"((?<![\d.])(?:\d{1,3}\.){3}\d{1,3}(?![\d.]))", false, 0, PrivacyKind::ip, ReferenceRule::ip},
    {R"(\b(?:sk|pk|rk)[-_](?:live|test|proj|ant)[A-Za-z0-9_\-]{12,})", false, 0, PrivacyKind::secret,
     ReferenceRule::none},
    {R"(\bgh[pousr]_[A-Za-z0-9]{20,}\b)", false, 0, PrivacyKind::secret, ReferenceRule::none},
    {R"(\bgithub_pat_[A-Za-z0-9_]{20,}\b)", false, 0, PrivacyKind::secret, ReferenceRule::none},
    {R"(\b(?:AKIA|ASIA)[A-Z0-9]{16}\b)", false, 0, PrivacyKind::secret, ReferenceRule::none},
    {R"(\bAIza[A-Za-z0-9_\-]{30,}\b)", false, 0, PrivacyKind::secret, ReferenceRule::none},
    {R"(\bxox[abprs]-[A-Za-z0-9\-]{10,}\b)", false, 0, PrivacyKind::secret, ReferenceRule::none},
    {R"(\beyJ[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{4,})", false, 0, PrivacyKind::secret,
     ReferenceRule::none},
    {R"(\b(?=[A-Za-z0-9_\-]*\d)(?=[A-Za-z0-9_\-]*[A-Za-z])[A-Za-z0-9_\-]{32,}\b)", false, 0, PrivacyKind::secret,
     ReferenceRule::none},
    {R"((?:password|passwd|pwd|passcode|pin|otp|secret|token)\s*[:=]\s*(\S+))", true, 1, PrivacyKind::password,
     ReferenceRule::none},
    {R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})", false, 0, PrivacyKind::email, ReferenceRule::none},
    {nullptr, false, 0, PrivacyKind::phone, ReferenceRule::none},
    {R"((?<![\w.])\+?\d[\d ()\-.]{8,}\d(?![\w.]))", false, 0, PrivacyKind::phone, ReferenceRule::phoneDigits},
};

// Counts code points and not UTF-16 units, so a digit written as a surrogate pair counts once.
// Numeric characters of every script are included.
int numericCount(QStringView text) {
    int n = 0;
    for (char32_t c : text.toUcs4())
        if (QChar::isNumber(c)) ++n;
    return n;
}

// Decides on the text of a match that the pattern has already accepted, so each case tests only
// what the pattern leaves open.
bool referencePasses(int check, QStringView text) {
    switch (check) {
    case ReferenceRule::card: {
        QString digits;
        for (char32_t c : text.toUcs4())
            if (QChar::isNumber(c)) digits.append(QChar::fromUcs4(c));
        const int n = int(digits.toUcs4().size());
        // The length is taken in code points, since a digit may take two units. For 4111 1111 1111
        // 1111 that is 16 digits, and their Luhn sum is 8 + 14 + 8 = 30, a multiple of ten.
        return n >= 13 && n <= 19 && PrivacyScanner::luhn(digits);
    }
    case ReferenceRule::iban: {
        int n = 0;
        for (char32_t c : text.toUcs4())
            if (!QChar::isSpace(c)) ++n;
        // The pattern is content with 12 characters; this raises the minimum to 15, spaces not
        // counted. GB82 WEST 1234 5698 7654 32 has 22.
        return n > 14;
    }
    case ReferenceRule::ip:
        for (QStringView piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int value = piece.toInt(&ok);
            for (QChar c : piece)
                if (c < QLatin1Char('0') || c > QLatin1Char('9')) ok = false;
            if (!ok || value > 255) return false;
        }
        return true;
    case ReferenceRule::phoneDigits: {
        const int n = numericCount(text);
        return n >= 9 && n <= 15;
    }
    }
    return true;
}

// The first span to claim a place keeps it: a later one that overlaps it is dropped whole, not
// shortened. Spans that only touch, such as [0,5) and [5,9), are both kept.
void referenceAdd(QList<PrivacyMatch>& list, int begin, int end, PrivacyKind kind) {
    if (end <= begin) return;
    for (const PrivacyMatch& m : list)
        if (m.end > m.begin && m.begin < end && begin < m.end) return;
    list.append({begin, end, kind});
}

// The result is in the order of the rules and, within a rule, in the order of the line. The test
// compares it as a sequence, so detect() has to return its matches in this order too.
QList<PrivacyMatch> referenceDetect(const QString& line, const std::string& region) {
    QList<PrivacyMatch> list;
    // This constructor refers to the characters of the line without copying them, so the line must
    // outlive it. Both sides count UTF-16 units, which lets ICU's positions index the QString
    // directly. The false says that no terminating zero is promised.
    const icu::UnicodeString text(false, reinterpret_cast<const char16_t*>(line.utf16()), int32_t(line.size()));
    // The order of the table is the priority, because referenceAdd refuses whatever overlaps an
    // earlier find.
    for (const ReferenceRule& rule : kReference) {
        if (!rule.pattern) {
            // The detector over the stretches between the spans found so far.
            QList<PrivacyMatch> taken = list;
            // The finds are in rule order, but the gaps between them can only be walked from left
            // to right. Sorting a copy also leaves the list free to grow while the loop below
            // runs.
            std::sort(taken.begin(), taken.end(),
                      [](const PrivacyMatch& a, const PrivacyMatch& b) { return a.begin < b.begin; });
            int from = 0;
            // Looks at the text from the last taken span up to the given end. The matcher sees
            // this piece alone, without the characters around it, and its positions are moved back
            // by the start of the piece.
            auto stretch = [&](int to) {
                // Fewer than 7 numeric characters in a stretch cannot give a span with 7, the
                // least accepted below, so the matcher is not started.
                if (to - from < 7 || numericCount(QStringView(line).mid(from, to - from)) < 7) return;
                for (const Span& s : matcherSpans(QStringView(line).mid(from, to - from), region))
                    if (numericCount(QStringView(line).mid(from + s.begin, s.end - s.begin)) >= 7)
                        referenceAdd(list, from + s.begin, from + s.end, PrivacyKind::phone);
            };
            // With spans [5,10) and [20,25) in a line of 40 units, the stretches are [0,5),
            // [10,20) and [25,40). The first is too short to be searched. The lambda reads the
            // start by reference, so it must be called before the start moves on.
            for (const PrivacyMatch& m : taken) {
                if (m.begin > from) stretch(m.begin);
                from = std::max(from, m.end);
            }
            // The rest after the last span, or the whole line if no earlier rule found anything.
            stretch(int(line.size()));
            continue;
        }
        UErrorCode status = U_ZERO_ERROR;
        auto m = std::make_unique<icu::RegexMatcher>(icu::UnicodeString::fromUTF8(rule.pattern),
                                                     rule.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, status);
        if (U_FAILURE(status)) continue;
        // The matcher keeps a reference to this text, so the text has to outlive it.
        m->reset(text);
        // Each search goes on after the previous match, even if that match was then refused. Text
        // inside a refused match is therefore not tried again by the same rule.
        while (m->find(status) && U_SUCCESS(status)) {
            // In "Your spin: 4242" the keyword rule matches from the "pin" inside "spin", as it
            // asks for no word boundary. Group 1 gives [11,15), so only 4242 is reported.
            const int begin = m->start(rule.group, status);
            const int end = m->end(rule.group, status);
            // A group that took no part in the match has the position -1.
            if (begin < 0 || end < begin) continue;
            if (referencePasses(rule.check, QStringView(line).mid(begin, end - begin)))
                referenceAdd(list, begin, end, rule.kind);
        }
    }
    return list;
}

// Shows kind and text without positions, so a find of the wrong kind fails the comparison even if
// its text is right.
QString describe(const QString& line, const QList<PrivacyMatch>& matches) {
    QStringList parts;
    for (const PrivacyMatch& m : matches)
        parts << QStringLiteral("%1 '%2'").arg(privacyKindName(m.kind), line.mid(m.begin, m.end - m.begin));
    return parts.join(QStringLiteral(", "));
}

TEST(Detect, FindsWhatEveryRuleOverTheWholeLineFinds) {
    // detect() takes no region, so the reference works one out from the system locale; the two can
    // only be expected to agree if they read numbers for the same region. de_DE gives DE, while
    // the name C has no second part and falls back to US, as does a territory that is not two
    // characters long.
    const QString territory = QLocale::system().name().section('_', 1, 1);
    const std::string region = territory.size() == 2 ? territory.toStdString() : std::string("US");
    std::vector<QString> lines = corpus(2500);
    // Keywords and addresses where the rules look for them, and where they must not be missed.
    for (const char* l : {"password  :  hunter2", "Your spin: 4242", "PASSWORD=x pwd = y token:z", "PassCode:\t123456",
                          "a.b-c@d.e @ x@y.zz mail@@host.org", "@leading and trailing@",
                          "x\xF0\x9F\x94\x91 pin: s3cr3t", "+1 650 253 0000+44 20 7946 0958",
                          "\xF0\x9D\x9F\x8F\xF0\x9D\x9F\x90\xF0\x9D\x9F\x91-\xF0\x9D\x9F\x92\xF0"
                          "\x9D\x9F\x93-\xF0\x9D\x9F\x94\xF0\x9D\x9F\x95\xF0\x9D\x9F\x96\xF0\x9D\x9F\x97",
                          "192.168.1.300 and 1.2.3.4.5 and 10.0.0.1", "4111-1111-1111-1111 4111 1111 1111 1111"})
        lines.push_back(QString::fromUtf8(l));
    // The finds are compared as text in sequence, so a missing, additional or reordered match
    // fails with the line that caused it.
    for (const QString& line : lines)
        EXPECT_EQ(describe(line, PrivacyScanner::detect(line)), describe(line, referenceDetect(line, region)))
            << "line '" << line.toStdString() << "'";
}

}  // namespace
