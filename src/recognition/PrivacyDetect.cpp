// The machinery that runs the privacy rules (PrivacyRules.cpp) over one line of text, trying each
// pattern only where it can match: PrivacyScanner::detect and luhn.
#include "recognition/PhoneFinder.h"
#include "recognition/PrivacyRules.h"
#include "recognition/PrivacyScanner.h"

#include <QLocale>

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace PrivacyScanner {
namespace {

using namespace rules;

// What a line must hold before a rule can match at all, counted in one pass over the line, so
// that most rules are skipped on most lines without running their patterns.
struct Profile {
    int digits = 0;  // decimal digits, as the patterns' \d sees them
    int dots = 0;
    bool hyphen = false;
    bool at = false;
    bool colonOrEquals = false;
    int longestTokenRun = 0;  // longest run of ASCII letters, digits, "_" and "-"

    explicit Profile(QStringView line) {
        int run = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char16_t u = line[i].unicode();
            char32_t cp = u;
            if (QChar::isHighSurrogate(u) && i + 1 < line.size() && line[i + 1].isLowSurrogate())
                cp = QChar::surrogateToUcs4(u, line[++i].unicode());
            if (QChar::isDigit(cp)) ++digits;
            if (u == '.') ++dots;
            else if (u == '-') hyphen = true;
            else if (u == '@') at = true;
            else if (u == ':' || u == '=') colonOrEquals = true;
            const bool token =
                (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
            run = token ? run + 1 : 0;
            longestTokenRun = std::max(longestTokenRun, run);
        }
    }
};

bool has(const Profile& p, Needs needs) {
    switch (needs) {
    case Needs::nothing: return true;
    case Needs::digits13: return p.digits >= 13;
    case Needs::ssnShape: return p.digits >= 9 && p.hyphen;
    case Needs::ipShape: return p.digits >= 4 && p.dots >= 3;
    case Needs::tokenRun32: return p.longestTokenRun >= 32;
    case Needs::keyValue: return p.colonOrEquals;
    case Needs::at: return p.at;
    case Needs::digits9: return p.digits >= 9;
    }
    return true;
}

// The patterns, compiled once for the process; a compiled pattern is immutable and hands out
// matchers to any thread. A pattern that does not compile stays empty and its rule is skipped.
const std::vector<std::unique_ptr<icu::RegexPattern>>& compiledPatterns() {
    static const std::vector<std::unique_ptr<icu::RegexPattern>> patterns = [] {
        std::vector<std::unique_ptr<icu::RegexPattern>> out;
        for (const Rule& rule : all()) {
            std::unique_ptr<icu::RegexPattern> p;
            if (rule.pattern) {
                UErrorCode status = U_ZERO_ERROR;
                UParseError parse;
                p.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(rule.pattern),
                                                   rule.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parse, status));
                if (U_FAILURE(status)) p.reset();
            }
            out.push_back(std::move(p));
        }
        return out;
    }();
    return patterns;
}

// Matchers are cheap to reset but not to create; each thread keeps its own, so nothing mutable
// is shared between threads.
icu::RegexMatcher* matcherFor(int rule, const icu::UnicodeString& text) {
    thread_local std::vector<std::unique_ptr<icu::RegexMatcher>> matchers(all().size());
    const icu::RegexPattern* pattern = compiledPatterns()[rule].get();
    if (!pattern) return nullptr;
    std::unique_ptr<icu::RegexMatcher>& m = matchers[rule];
    UErrorCode status = U_ZERO_ERROR;
    if (!m) {
        m.reset(pattern->matcher(text, status));
        if (U_FAILURE(status)) m.reset();
    } else {
        m->reset(text);
    }
    return m.get();
}

int numericCount(QStringView text) {
    int n = 0;
    for (char32_t c : text.toUcs4())
        if (QChar::isNumber(c)) ++n;
    return n;
}

QString numericOnly(QStringView text) {
    QString out;
    for (char32_t c : text.toUcs4())
        if (QChar::isNumber(c)) out.append(QChar::fromUcs4(c));
    return out;
}

// A decimal number in ASCII digits below 256.
bool ipPart(QStringView piece) {
    if (piece.isEmpty()) return false;
    int value = 0;
    for (QChar c : piece) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        value = value * 10 + (c.unicode() - '0');
        if (value > 255) return false;
    }
    return true;
}

bool passes(Check check, QStringView text) {
    switch (check) {
    case Check::none: return true;
    case Check::card: {
        const QString digits = numericOnly(text);
        const int n = int(digits.toUcs4().size());
        return n >= 13 && n <= 19 && luhn(digits);
    }
    case Check::iban: {
        int n = 0;
        for (char32_t c : text.toUcs4())
            if (!QChar::isSpace(c)) ++n;
        return n > 14;
    }
    case Check::ip: {
        for (QStringView piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts))
            if (!ipPart(piece)) return false;
        return true;
    }
    case Check::phoneDigits: {
        const int n = numericCount(text);
        return n >= 9 && n <= 15;
    }
    }
    return false;
}

void add(QList<PrivacyMatch>& list, int begin, int end, PrivacyKind kind) {
    if (end <= begin) return;
    for (const PrivacyMatch& m : list)
        if (m.end > m.begin && m.begin < end && begin < m.end) return;
    list.append({begin, end, kind});
}

// The country whose way of writing phone numbers the detector expects first.
const std::string& phoneRegion() {
    static const std::string region = [] {
        const QString territory = QLocale::system().name().section('_', 1, 1);
        return territory.size() == 2 ? territory.toStdString() : std::string("US");
    }();
    return region;
}

// Runs the phone-number detector over [from, to) of the line.
void addPhonesIn(QList<PrivacyMatch>& list, const QString& line, int from, int to) {
    for (const PhoneFinder::Span& span : PhoneFinder::find(QStringView(line).mid(from, to - from), phoneRegion())) {
        const int begin = from + span.begin;
        const int end = from + span.end;
        if (numericCount(QStringView(line).mid(begin, end - begin)) >= 7) add(list, begin, end, PrivacyKind::phone);
    }
}

// The detector is by far the slowest rule, so it only looks where it can still add something:
// between the spans found so far (a number overlapping one of them would be dropped anyway), and
// only in stretches with the 7 numeric characters a phone number needs.
void addPhones(QList<PrivacyMatch>& list, const QString& line) {
    QList<PrivacyMatch> taken = list;
    std::sort(taken.begin(), taken.end(),
              [](const PrivacyMatch& a, const PrivacyMatch& b) { return a.begin < b.begin; });
    int from = 0;
    auto stretch = [&](int to) {
        if (to - from >= 7 && numericCount(QStringView(line).mid(from, to - from)) >= 7)
            addPhonesIn(list, line, from, to);
    };
    for (const PrivacyMatch& m : taken) {
        if (m.begin > from) stretch(m.begin);
        from = std::max(from, m.end);
    }
    stretch(int(line.size()));
}

// Whether the line holds an ASCII text (QString::contains is slower on short lines).
bool holds(QStringView line, const char* ascii) {
    const qsizetype n = qsizetype(std::strlen(ascii));
    for (qsizetype i = line.indexOf(QLatin1Char(ascii[0])); i >= 0 && i + n <= line.size();
         i = line.indexOf(QLatin1Char(ascii[0]), i + 1)) {
        qsizetype k = 1;
        while (k < n && line[i + k].unicode() == char16_t(ascii[k])) ++k;
        if (k == n) return true;
    }
    return false;
}

bool isDigit(UChar32 c) { return c < 0x80 ? (c >= '0' && c <= '9') : u_charType(c) == U_DECIMAL_DIGIT_NUMBER; }

// Whether the character that begins at unit `at` is a decimal digit.
bool digitAt(const icu::UnicodeString& t, int at) {
    const char16_t u = t[at];
    if (u < 0x80) return u >= '0' && u <= '9';
    return isDigit(t.char32At(at));
}

// Whether the character that ends just before unit `at` is a decimal digit.
bool digitBefore(const icu::UnicodeString& t, int at) {
    if (at <= 0) return false;
    const char16_t u = t[at - 1];
    if (u < 0x80) return u >= '0' && u <= '9';
    return isDigit(t.char32At(at - 1));
}

// A superset of what \s matches: a wider window only means more places tried.
bool isSpace(UChar32 c) {
    return u_isUWhiteSpace(c) || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || u_isJavaSpaceChar(c);
}

bool isAddressChar(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '%' || c == '+' || c == '-';
}

bool inAsciiSet(char16_t c, const char* set) { return c < 0x80 && c != 0 && std::strchr(set, char(c)); }

// Length of the run from `at` of units that are ASCII digits, in `others` or outside ASCII.
int runOf(const icu::UnicodeString& t, int at, const char* others) {
    int n = 0;
    for (; at + n < t.length(); ++n) {
        const char16_t u = t[at + n];
        if (u >= 0x80 || (u >= '0' && u <= '9')) continue;
        if (!inAsciiSet(u, others)) break;
    }
    return n;
}

bool hasWithin(const icu::UnicodeString& t, int at, int units, char16_t c) {
    for (int i = at; i < std::min(t.length(), at + units); ++i)
        if (t[i] == c) return true;
    return false;
}

bool mayStartAt(Shape shape, const icu::UnicodeString& t, int at) {
    switch (shape) {
    case Shape::any: return true;
    case Shape::card: return runOf(t, at, " -") >= 13;
    case Shape::ssn: return hasWithin(t, at, 7, u'-');
    case Shape::ip: return (at == 0 || t[at - 1] != u'.') && hasWithin(t, at, 7, u'.');
    case Shape::phoneRun: return runOf(t, at + (t[at] == u'+' ? 1 : 0), " ()-.") >= 10;
    }
    return true;
}

// Whether a keyword of the password rule may begin with this unit: p, o, s or t in either case,
// or anything outside ASCII that case folding might turn into one of them.
bool mayOpenKeyword(char16_t c) { return c >= 0x80 || inAsciiSet(c, "posPOStT"); }

// Whether `at` begins a character rather than ending a surrogate pair.
bool startsChar(const icu::UnicodeString& t, int at) {
    return at == 0 || !U16_IS_TRAIL(t[at]) || !U16_IS_LEAD(t[at - 1]);
}

// Whether the pattern matches at `at` exactly, looking at the whole line around it.
bool matchesAt(icu::RegexMatcher* m, int at, int length) {
    UErrorCode status = U_ZERO_ERROR;
    m->region(at, length, status);
    m->useTransparentBounds(true);
    m->useAnchoringBounds(false);
    return U_SUCCESS(status) && m->lookingAt(status) && U_SUCCESS(status);
}

// The leftmost match that begins at or after `from`: what m->find() would return next after a
// match ending at `from`, but trying the pattern only where a match can begin. The positions left
// out cannot begin one:
// - digitRun: the pattern's first character is a digit that no digit precedes;
// - beforeAt: "[address chars]+@" from any position of the run before an "@" reaches that "@", so
//   either all of them match or none, and a position outside such runs reaches no "@";
// - beforeKeyValue: a keyword (at most 8 letters, and case folding only shortens what they
//   match) and then nothing but spaces up to its ":" or "=".
bool nextMatch(icu::RegexMatcher* m, Starts starts, Shape shape, const icu::UnicodeString& t, int from) {
    const int length = t.length();
    switch (starts) {
    case Starts::anywhere: {
        UErrorCode status = U_ZERO_ERROR;
        m->useTransparentBounds(true);
        m->useAnchoringBounds(false);
        m->region(from, length, status);
        return U_SUCCESS(status) && m->find(status) && U_SUCCESS(status);
    }
    case Starts::digitRun:
    case Starts::digitRunOrPlus:
        for (int p = from; p < length; ++p) {
            if (!startsChar(t, p)) continue;
            const bool plus = starts == Starts::digitRunOrPlus && t[p] == u'+';
            if (!plus && (!digitAt(t, p) || digitBefore(t, p))) continue;
            if (mayStartAt(shape, t, p) && matchesAt(m, p, length)) return true;
        }
        return false;
    case Starts::beforeAt:
        for (int at = t.indexOf(u'@', from); at >= 0; at = t.indexOf(u'@', at + 1)) {
            int run = at;
            while (run > from && isAddressChar(t[run - 1])) --run;
            if (run < at && matchesAt(m, run, length)) return true;
        }
        return false;
    case Starts::beforeKeyValue: {
        constexpr int kLongestKeyword = 16;  // "password" is 8; room for case variants
        int untried = from;
        for (int sep = from; sep < length; ++sep) {
            if (t[sep] != u':' && t[sep] != u'=') continue;
            int spaces = sep;
            while (spaces > 0 && isSpace(t.char32At(spaces - 1))) --spaces;
            for (int p = std::max(untried, spaces - kLongestKeyword); p < sep; ++p)
                if (mayOpenKeyword(t[p]) && startsChar(t, p) && matchesAt(m, p, length)) return true;
            untried = std::max(untried, sep);
        }
        return false;
    }
    }
    return false;
}

}  // namespace

QList<PrivacyMatch> detect(const QString& line) {
    QList<PrivacyMatch> list;
    if (line.isEmpty()) return list;
    // Read-only alias of the line's UTF-16 text: ICU's indices are then the line's indices.
    const icu::UnicodeString text(false, reinterpret_cast<const char16_t*>(line.utf16()), int32_t(line.size()));
    const Profile profile(line);
    for (int i = 0; i < int(all().size()); ++i) {
        const Rule& rule = all()[size_t(i)];
        if (!has(profile, rule.needs)) continue;
        if (!rule.pattern) {
            addPhones(list, line);
            continue;
        }
        if (rule.holds && !holds(line, rule.holds) && !(rule.orHolds && holds(line, rule.orHolds))) continue;
        icu::RegexMatcher* m = matcherFor(i, text);
        if (!m) continue;
        int from = 0;
        while (from <= line.size() && nextMatch(m, rule.starts, rule.shape, text, from)) {
            UErrorCode status = U_ZERO_ERROR;
            const int matchEnd = m->end(status);
            const int begin = m->start(rule.group, status);
            const int end = m->end(rule.group, status);
            if (U_FAILURE(status) || matchEnd < 0) break;
            // The next search starts where this match ends (one further after an empty match).
            from = std::max(matchEnd, from + (matchEnd == m->start(status) ? 1 : 0));
            if (begin < 0 || end < begin || end > line.size()) continue;
            if (passes(rule.check, QStringView(line).mid(begin, end - begin))) add(list, begin, end, rule.kind);
        }
    }
    return list;
}

bool luhn(const QString& digits) {
    const QList<uint> chars = digits.toUcs4();
    int sum = 0;
    int position = 0;
    for (auto it = chars.crbegin(); it != chars.crend(); ++it, ++position) {
        int value = QChar::digitValue(char32_t(*it));
        if (value < 0) return false;
        if (position % 2 == 1) {
            value *= 2;
            if (value > 9) value -= 9;
        }
        sum += value;
    }
    return sum % 10 == 0;
}

}  // namespace PrivacyScanner
