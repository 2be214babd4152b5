// Phone numbers in running text, decided as libphonenumber's matcher decides them at its VALID
// leniency. The matcher is exact but slow on every call: it hands each of its many pattern tests
// to the library's regex adapter, which converts the text and creates a fresh matcher each time,
// and its parser and validity check run dozens of metadata patterns that way. Here the same steps
// run in the same order on the line's own UTF-16 text with patterns compiled once (PhonePlan for
// the numbering plans); unusual candidates are still parsed by the library.
#include "recognition/PhoneFinder.h"

#include "recognition/PhonePlan.h"

#include <QString>

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

namespace PhoneFinder {
namespace {

namespace pn = i18n::phonenumbers;
using pn::PhoneNumber;
using pn::PhoneNumberUtil;

// The matcher's own patterns, built from the same pieces.
enum Pat {
    candidatePat,       // digits with the punctuation numbers are written with, and an extension
    secondNumberStart,  // "… / x…": a second number follows
    leadClass,          // a bracket or plus sign that may open a number
    matchingBrackets,   // brackets closed, and something inside them
    pubPages,           // "211-227 (2003)": pages of a publication
    slashDates,         // 3/10/2011, 31/10/96
    timeStamps,         // 2012-01-02 08 (followed by :00)
    timeStampsSuffix,
    innerSlash,  // the places where a candidate holding two numbers is split, in this order
    innerBracket,
    innerSpacedHyphen,
    innerWideHyphen,
    innerFullStop,
    innerSpace,
    patCount
};
constexpr std::array kInnerPatterns{innerSlash,      innerBracket,  innerSpacedHyphen,
                                    innerWideHyphen, innerFullStop, innerSpace};

std::string limit(int lower, int upper) { return "{" + std::to_string(lower) + "," + std::to_string(upper) + "}"; }

std::unique_ptr<icu::RegexPattern> compile(const std::string& utf8) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse;
    std::unique_ptr<icu::RegexPattern> p(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(utf8), 0, parse, status));
    if (U_FAILURE(status)) p.reset();
    return p;
}

// Compiled once for the process; a pattern that does not compile matches nothing.
const std::array<std::unique_ptr<icu::RegexPattern>, patCount>& patterns() {
    static const std::array<std::unique_ptr<icu::RegexPattern>, patCount> all = [] {
        const std::string plus = PhonePlan::plusChars();
        const std::string open = "(\\[\xEF\xBC\x88\xEF\xBC\xBB";   // ( [ and their full-width forms
        const std::string close = ")\\]\xEF\xBC\x89\xEF\xBC\xBD";  // ) ] and their full-width forms
        const std::string nonParens = "[^" + open + close + "]";
        const std::string punctuation = "[" + PhonePlan::validPunctuation() + "]" + limit(0, 4);
        // A block may hold a whole number: the longest national number (17) and country code (3).
        const int blockLimit = 17 + 3;
        const std::string digits = "\\p{Nd}" + limit(1, blockLimit);
        const std::string lead = "[" + open + plus + "]";
        const std::string extension = "(?i)(?:" + PhonePlan::extensionPatterns() + ")?";

        std::array<std::string, patCount> src;
        src[candidatePat] = "((?:" + lead + punctuation + ")" + limit(0, 2) + digits + "(?:" + punctuation + digits +
                            ")" + limit(0, blockLimit) + extension + ")";
        src[secondNumberStart] = PhonePlan::secondNumberStart();
        src[leadClass] = lead;
        src[matchingBrackets] = "(?:[" + open + "])?(?:" + nonParens + "+[" + close + "])?" + nonParens + "+(?:[" +
                                open + "]" + nonParens + "+[" + close + "])" + limit(0, 3) + nonParens + "*";
        src[pubPages] = "\\d{1,5}-+\\d{1,5}\\s{0,4}\\(\\d{1,4}";
        src[slashDates] = "(?:(?:[0-3]?\\d/[01]?\\d)|(?:[01]?\\d/[0-3]?\\d))/(?:[12]\\d)?\\d{2}";
        src[timeStamps] = "[12]\\d{3}[-/]?[01]\\d[-/]?[0-3]\\d +[0-2]\\d$";
        src[timeStampsSuffix] = ":[0-5]\\d";
        src[innerSlash] = "/+(.*)";
        src[innerBracket] = "(\\([^(]*)";
        src[innerSpacedHyphen] = "(?:\\p{Z}-|-\\p{Z})\\p{Z}*(.+)";
        src[innerWideHyphen] = "[\xE2\x80\x92-\xE2\x80\x95\xEF\xBC\x8D]\\p{Z}*(.+)";  // ‒ to ― and －
        src[innerFullStop] = "\\.+\\p{Z}*([^.]+)";
        src[innerSpace] = "\\p{Z}+(\\P{Z}+)";

        std::array<std::unique_ptr<icu::RegexPattern>, patCount> out;
        for (int i = 0; i < patCount; ++i)
            out[size_t(i)] = compile(src[size_t(i)]);
        return out;
    }();
    return all;
}

// Matchers are cheap to reset but not to create; each thread keeps its own.
icu::RegexMatcher* matcher(Pat which) {
    thread_local std::array<std::unique_ptr<icu::RegexMatcher>, patCount> matchers;
    std::unique_ptr<icu::RegexMatcher>& m = matchers[size_t(which)];
    if (!m) {
        const icu::RegexPattern* p = patterns()[size_t(which)].get();
        if (!p) return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        m.reset(p->matcher(status));
        if (U_FAILURE(status)) m.reset();
    }
    return m.get();
}

// The metadata's patterns (national number shapes, leading digits, formats), compiled the first
// time a thread needs one. The library's metadata lives as long as the process, so the address of
// a pattern's text names it.
bool isLatinLetter(UChar32 c) {
    if (!u_isalpha(c) && u_charType(c) != U_NON_SPACING_MARK) return false;
    const UBlockCode block = ublock_getCode(c);
    return block == UBLOCK_BASIC_LATIN || block == UBLOCK_LATIN_1_SUPPLEMENT || block == UBLOCK_LATIN_EXTENDED_A ||
           block == UBLOCK_LATIN_EXTENDED_ADDITIONAL || block == UBLOCK_LATIN_EXTENDED_B ||
           block == UBLOCK_COMBINING_DIACRITICAL_MARKS;
}

bool isInvalidPunctuation(UChar32 c) { return c == '%' || u_charType(c) == U_CURRENCY_SYMBOL; }

// One search over one stretch of text. Ranges are UTF-16 indices of the stretch; every pattern
// runs on a region of it that behaves as the substring would on its own.
class Search {
public:
    Search(QStringView text, const std::string& region)
        : view_(text),
          text_(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size())),
          region_(region) {}

    std::vector<Span> run() {
        std::vector<Span> found;
        int from = 0;
        const int length = int(view_.size());
        // Every candidate holds a digit.
        while (from < length && holdsDigit(from, length)) {
            icu::RegexMatcher* m = on(candidatePat, from, length);
            if (!m) break;
            std::optional<Span> hit;
            UErrorCode status = U_ZERO_ERROR;
            while (!hit && m->find(status) && U_SUCCESS(status)) {
                const int begin = int(m->start(status));
                int end = int(m->end(status));
                if (U_FAILURE(status)) break;
                // "650-253-0000 / x…": keep what comes before the second number.
                if (icu::RegexMatcher* second = (holds(begin, end, u'/') || holds(begin, end, u'\\'))
                                                    ? on(secondNumberStart, begin, end)
                                                    : nullptr;
                    second && second->find(status) && U_SUCCESS(status))
                    end = int(second->end(1, status));
                status = U_ZERO_ERROR;
                hit = extractMatch(begin, end);
            }
            if (!hit) break;
            found.push_back(*hit);
            from = hit->end;
        }
        return found;
    }

private:
    icu::RegexMatcher* on(Pat which, int begin, int end) {
        icu::RegexMatcher* m = matcher(which);
        if (!m) return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        m->reset(text_);
        m->region(begin, end, status);
        return U_SUCCESS(status) ? m : nullptr;
    }

    enum class Test { whole, prefix, anywhere };
    bool test(Pat which, int begin, int end, Test how) {
        icu::RegexMatcher* m = on(which, begin, end);
        if (!m) return false;
        UErrorCode status = U_ZERO_ERROR;
        const bool hit = how == Test::whole    ? m->matches(status)
                         : how == Test::prefix ? m->lookingAt(status)
                                               : m->find(status);
        return U_SUCCESS(status) && hit;
    }

    UChar32 codePointBefore(int at) const { return text_.char32At(text_.moveIndex32(at, -1)); }

    // Whether [begin, end) holds the ASCII character c; patterns that need one are skipped without.
    bool holds(int begin, int end, char16_t c) const { return view_.mid(begin, end - begin).contains(QChar(c)); }

    bool holdsDigit(int begin, int end) const {
        for (int i = begin; i < end; ++i) {
            const char16_t u = view_[i].unicode();
            if (u >= '0' && u <= '9') return true;
            if (u >= 0x80 && u_charType(text_.char32At(i)) == U_DECIMAL_DIGIT_NUMBER) return true;
        }
        return false;
    }

    // Whether [begin, end) ends as a time stamp must: a space, then 0, 1 or 2, then a digit. A
    // line terminator at the end is left to the pattern.
    bool mayEndInHour(int begin, int end) const {
        if (end - begin < 3) return false;
        const int last = text_.moveIndex32(end, -1);
        const UChar32 c = text_.char32At(last);
        if (c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029) return true;
        if (u_charType(c) != U_DECIMAL_DIGIT_NUMBER || last - begin < 2) return false;
        const char16_t hour = view_[last - 1].unicode();
        return hour >= '0' && hour <= '2' && view_[last - 2] == QLatin1Char(' ');
    }

    std::optional<Span> extractMatch(int begin, int end) {
        if (holds(begin, end, u'/') && test(slashDates, begin, end, Test::anywhere)) return std::nullopt;
        if (mayEndInHour(begin, end) && test(timeStamps, begin, end, Test::anywhere) &&
            test(timeStampsSuffix, end, int(view_.size()), Test::prefix))
            return std::nullopt;
        if (parseAndVerify(begin, end)) return Span{begin, end};
        return extractInnerMatch(begin, end);
    }

    // A candidate may hold more than one number ("651-234-2345/332-445-1234"): try the part before
    // each split point, then each part after it.
    std::optional<Span> extractInnerMatch(int begin, int end) {
        for (Pat split : kInnerPatterns) {
            bool first = true;
            int searchFrom = begin;
            while (searchFrom <= end) {
                icu::RegexMatcher* m = on(split, searchFrom, end);
                UErrorCode status = U_ZERO_ERROR;
                if (!m || !m->find(status) || U_FAILURE(status)) break;
                const int matchEnd = int(m->end(status));
                int groupBegin = int(m->start(1, status));
                if (U_FAILURE(status) || groupBegin < 0) groupBegin = matchEnd;
                if (matchEnd <= searchFrom && !first) break;
                searchFrom = matchEnd;
                if (first) {
                    const int headEnd = trimmedEnd(begin, groupBegin);
                    if (parseAndVerify(begin, headEnd)) return Span{begin, headEnd};
                    first = false;
                }
                const int groupEnd = trimmedEnd(groupBegin, matchEnd);
                if (parseAndVerify(groupBegin, groupEnd)) return Span{groupBegin, groupEnd};
                if (matchEnd == end) break;
            }
        }
        return std::nullopt;
    }

    // The end of [begin, end) once trailing characters that cannot end a number are dropped.
    int trimmedEnd(int begin, int end) {
        std::string part = utf8(begin, end);
        PhonePlan::trimUnwantedEndChars(&part);
        return begin + int(QString::fromUtf8(part.data(), qsizetype(part.size())).size());
    }

    std::string utf8(int begin, int end) const {
        const QByteArray bytes = view_.mid(begin, end - begin).toUtf8();
        return std::string(bytes.constData(), size_t(bytes.size()));
    }

    bool parseAndVerify(int begin, int end) {
        if (end <= begin) return false;
        if (!test(matchingBrackets, begin, end, Test::whole)) return false;
        if (holds(begin, end, u'-') && holds(begin, end, u'(') && test(pubPages, begin, end, Test::anywhere))
            return false;
        // Not glued to Latin letters or to a currency or percent sign ("abc8005001234", "$1234567").
        if (begin > 0 && !test(leadClass, begin, end, Test::prefix)) {
            const UChar32 before = codePointBefore(begin);
            if (isInvalidPunctuation(before) || isLatinLetter(before)) return false;
        }
        if (end < int(view_.size())) {
            const UChar32 after = text_.char32At(end);
            if (isInvalidPunctuation(after) || isLatinLetter(after)) return false;
        }
        const std::string candidate = utf8(begin, end);
        PhoneNumber number;
        if (std::optional<PhoneNumber> quick = PhonePlan::quickParse(candidate, region_)) {
            number.Swap(&*quick);
        } else if (PhoneNumberUtil::GetInstance()->ParseAndKeepRawInput(candidate, region_, &number) !=
                   PhoneNumberUtil::NO_PARSING_ERROR) {
            return false;
        }
        // Four-digit Israeli numbers are dialled with a leading star; without it they are too
        // often something else.
        if (PhonePlan::mainRegionOf(number.country_code()) == "IL") {
            std::string nsn;
            PhoneNumberUtil::GetInstance()->GetNationalSignificantNumber(number, &nsn);
            if (nsn.size() == 4 && (begin == 0 || view_[begin - 1] != QLatin1Char('*'))) return false;
        }
        return PhonePlan::isValid(number) && PhonePlan::onlyValidXChars(number, candidate) &&
               PhonePlan::nationalPrefixPresentIfRequired(number);
    }

    QStringView view_;
    const icu::UnicodeString text_;  // read-only alias of view_
    const std::string& region_;
};

}  // namespace

std::vector<Span> find(QStringView text, const std::string& region) {
    if (text.isEmpty()) return {};
    return Search(text, region).run();
}

}  // namespace PhoneFinder
