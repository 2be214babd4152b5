// Phone numbers in running text, decided as libphonenumber's matcher decides them at its VALID
// leniency. The matcher is exact but slow on every call: it hands each of its many pattern tests
// to the library's regex adapter, which converts the text and creates a fresh matcher each time,
// and its validity check runs a dozen metadata patterns that way. Here the same steps run in the
// same order on the line's own UTF-16 text with patterns compiled once; parsing a candidate and
// the rare national-prefix and extension checks are still the library's.
#include "recognition/PhoneFinder.h"

#include <QString>

#include <phonenumbers/phonemetadata.pb.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace PhoneFinder {
namespace {

namespace pn = i18n::phonenumbers;
using pn::PhoneMetadata;
using pn::PhoneNumber;
using pn::PhoneNumberUtil;

// The library keeps its metadata, a few of its constants and some helpers of the matcher private
// (the matcher is a friend). An explicit instantiation may name private members, so each Grant
// below hands one of them to reach(Tag) for this file; a change of the library's signature stops
// the build here instead of changing what is found.
template <typename Tag, typename Tag::type member>
struct Grant {
    friend typename Tag::type reach(Tag) { return member; }
};

struct MetadataForRegion {
    using type = const PhoneMetadata* (PhoneNumberUtil::*)(const std::string&) const;
    friend type reach(MetadataForRegion);
};
struct MetadataForNonGeographicalRegion {
    using type = const PhoneMetadata* (PhoneNumberUtil::*)(int) const;
    friend type reach(MetadataForNonGeographicalRegion);
};
struct FormattingRuleHasFirstGroupOnly {
    using type = bool (PhoneNumberUtil::*)(const std::string&) const;
    friend type reach(FormattingRuleHasFirstGroupOnly);
};
struct StripNationalPrefix {
    using type = bool (PhoneNumberUtil::*)(const PhoneMetadata&, std::string*, std::string*) const;
    friend type reach(StripNationalPrefix);
};
struct TrimUnwantedEndChars {
    using type = void (PhoneNumberUtil::*)(std::string*) const;
    friend type reach(TrimUnwantedEndChars);
};
struct ExtensionPatterns {
    using type = const std::string& (PhoneNumberUtil::*)() const;
    friend type reach(ExtensionPatterns);
};
struct PlusChars {
    using type = const char (*)[];
    friend type reach(PlusChars);
};
struct ValidPunctuation {
    using type = const char (*)[];
    friend type reach(ValidPunctuation);
};
struct SecondNumberStart {
    using type = const char (*)[];
    friend type reach(SecondNumberStart);
};

template struct Grant<MetadataForRegion, &PhoneNumberUtil::GetMetadataForRegion>;
template struct Grant<MetadataForNonGeographicalRegion, &PhoneNumberUtil::GetMetadataForNonGeographicalRegion>;
template struct Grant<FormattingRuleHasFirstGroupOnly, &PhoneNumberUtil::FormattingRuleHasFirstGroupOnly>;
template struct Grant<StripNationalPrefix, &PhoneNumberUtil::MaybeStripNationalPrefixAndCarrierCode>;
template struct Grant<TrimUnwantedEndChars, &PhoneNumberUtil::TrimUnwantedEndChars>;
template struct Grant<ExtensionPatterns, &PhoneNumberUtil::GetExtnPatternsForMatching>;
template struct Grant<PlusChars, &PhoneNumberUtil::kPlusChars>;
template struct Grant<ValidPunctuation, &PhoneNumberUtil::kValidPunctuation>;
template struct Grant<SecondNumberStart, &PhoneNumberUtil::kCaptureUpToSecondNumberStart>;

const PhoneNumberUtil& util() { return *PhoneNumberUtil::GetInstance(); }

// The library answers these by searching its tables and copying lists; the answers never change.
const std::list<std::string>& regionsOf(int countryCode) {
    thread_local std::unordered_map<int, std::list<std::string>> cache;
    auto [it, inserted] = cache.try_emplace(countryCode);
    if (inserted) util().GetRegionCodesForCountryCallingCode(countryCode, &it->second);
    return it->second;
}

const std::string& mainRegionOf(int countryCode) {
    thread_local std::unordered_map<int, std::string> cache;
    auto [it, inserted] = cache.try_emplace(countryCode);
    if (inserted) util().GetRegionCodeForCountryCode(countryCode, &it->second);
    return it->second;
}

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
constexpr std::array kInnerPatterns{innerSlash, innerBracket, innerSpacedHyphen, innerWideHyphen, innerFullStop, innerSpace};

std::string limit(int lower, int upper) { return "{" + std::to_string(lower) + "," + std::to_string(upper) + "}"; }

std::unique_ptr<icu::RegexPattern> compile(const std::string& utf8) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse;
    std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(utf8), 0, parse, status));
    if (U_FAILURE(status)) p.reset();
    return p;
}

// Compiled once for the process; a pattern that does not compile matches nothing.
const std::array<std::unique_ptr<icu::RegexPattern>, patCount>& patterns() {
    static const std::array<std::unique_ptr<icu::RegexPattern>, patCount> all = [] {
        const std::string plus = *reach(PlusChars{});
        const std::string open = "(\\[\xEF\xBC\x88\xEF\xBC\xBB";    // ( [ and their full-width forms
        const std::string close = ")\\]\xEF\xBC\x89\xEF\xBC\xBD";   // ) ] and their full-width forms
        const std::string nonParens = "[^" + open + close + "]";
        const std::string punctuation = "[" + std::string(*reach(ValidPunctuation{})) + "]" + limit(0, 4);
        // A block may hold a whole number: the longest national number (17) and country code (3).
        const int blockLimit = 17 + 3;
        const std::string digits = "\\p{Nd}" + limit(1, blockLimit);
        const std::string lead = "[" + open + plus + "]";
        const std::string extension = "(?i)(?:" + (util().*reach(ExtensionPatterns{}))() + ")?";

        std::array<std::string, patCount> src;
        src[candidatePat] = "((?:" + lead + punctuation + ")" + limit(0, 2) + digits + "(?:" + punctuation + digits + ")" +
                            limit(0, blockLimit) + extension + ")";
        src[secondNumberStart] = *reach(SecondNumberStart{});
        src[leadClass] = lead;
        src[matchingBrackets] = "(?:[" + open + "])?(?:" + nonParens + "+[" + close + "])?" + nonParens + "+(?:[" + open +
                                "]" + nonParens + "+[" + close + "])" + limit(0, 3) + nonParens + "*";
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
        for (int i = 0; i < patCount; ++i) out[size_t(i)] = compile(src[size_t(i)]);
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
icu::RegexMatcher* metadataMatcher(const std::string& pattern) {
    thread_local std::unordered_map<const std::string*, std::unique_ptr<icu::RegexMatcher>> cache;
    auto [it, inserted] = cache.try_emplace(&pattern);
    if (inserted) {
        UErrorCode status = U_ZERO_ERROR;
        it->second = std::make_unique<icu::RegexMatcher>(icu::UnicodeString::fromUTF8(pattern), 0, status);
        if (U_FAILURE(status)) it->second.reset();
    }
    return it->second.get();
}

enum class How { whole, prefix };

bool metadataMatches(const std::string& pattern, const icu::UnicodeString& digits, How how) {
    icu::RegexMatcher* m = metadataMatcher(pattern);
    if (!m) return false;
    m->reset(digits);
    UErrorCode status = U_ZERO_ERROR;
    const bool hit = how == How::whole ? m->matches(status) : m->lookingAt(status);
    return U_SUCCESS(status) && hit;
}

// The length of the pattern's match at the start of `digits`, or -1.
int metadataPrefix(const std::string& pattern, const std::string& digits) {
    icu::RegexMatcher* m = metadataMatcher(pattern);
    if (!m) return -1;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(digits);
    m->reset(text);
    UErrorCode status = U_ZERO_ERROR;
    if (!m->lookingAt(status) || U_FAILURE(status)) return -1;
    const int end = int(m->end(status));
    return U_SUCCESS(status) ? end : -1;
}

// A national significant number, as the library writes it and as ICU reads it.
struct Nsn {
    std::string digits;
    icu::UnicodeString text;

    explicit Nsn(const PhoneNumber& number) {
        util().GetNationalSignificantNumber(number, &digits);
        text = icu::UnicodeString::fromUTF8(digits);
    }
};

bool matchesDesc(const Nsn& nsn, const pn::PhoneNumberDesc& desc) {
    if (desc.possible_length_size() > 0 &&
        std::find(desc.possible_length().begin(), desc.possible_length().end(), int(nsn.digits.size())) ==
            desc.possible_length().end())
        return false;
    if (desc.national_number_pattern().empty()) return false;
    return metadataMatches(desc.national_number_pattern(), nsn.text, How::whole);
}

// Whether the national number has one of the region's number types (fixed line, mobile, toll
// free, …): the library's number type other than "unknown".
bool hasNumberType(const Nsn& nsn, const PhoneMetadata& md) {
    if (!matchesDesc(nsn, md.general_desc())) return false;
    for (const pn::PhoneNumberDesc* desc : {&md.premium_rate(), &md.toll_free(), &md.shared_cost(), &md.voip(),
                                            &md.personal_number(), &md.pager(), &md.uan(), &md.voicemail(), &md.fixed_line()})
        if (matchesDesc(nsn, *desc)) return true;
    return !md.same_mobile_and_fixed_line_pattern() && matchesDesc(nsn, md.mobile());
}

const PhoneMetadata* metadataFor(const std::string& region) { return (util().*reach(MetadataForRegion{}))(region); }

// The library's validity: the region the number belongs to (by leading digits, or the first
// region of its country code whose plan it fits), then the number checked against that plan.
bool isValid(const PhoneNumber& number) {
    const int code = number.country_code();
    const std::list<std::string>& regions = regionsOf(code);
    if (regions.empty()) return false;
    const Nsn nsn(number);
    const std::string* region = nullptr;
    bool typeKnown = false;  // the region was chosen because the number has one of its types
    if (regions.size() == 1) {
        region = &regions.front();
    } else {
        for (const std::string& r : regions) {
            const PhoneMetadata* md = metadataFor(r);
            if (!md) continue;
            if (md->has_leading_digits() ? metadataMatches(md->leading_digits(), nsn.text, How::prefix)
                                         : (typeKnown = hasNumberType(nsn, *md))) {
                region = &r;
                break;
            }
        }
        if (!region) return false;
    }
    const bool nonGeographical = *region == PhoneNumberUtil::kRegionCodeForNonGeoEntity;
    const PhoneMetadata* md = nonGeographical ? (util().*reach(MetadataForNonGeographicalRegion{}))(code) : metadataFor(*region);
    if (!md || (!nonGeographical && md->country_code() != code)) return false;
    return typeKnown || hasNumberType(nsn, *md);
}

// An "x" is either a carrier code ("xx" before the number) or the extension sign; anything else
// written with it is no phone number.
bool onlyValidXChars(const PhoneNumber& number, const std::string& candidate) {
    size_t found = candidate.find_first_of("xX");
    while (found != std::string::npos && found < candidate.size() - 1) {
        const char next = candidate[found + 1];
        if (next == 'x' || next == 'X') {
            ++found;
            if (util().IsNumberMatchWithOneString(number, candidate.substr(found)) != PhoneNumberUtil::NSN_MATCH) return false;
        } else {
            std::string extension = candidate.substr(found);
            util().NormalizeDigitsOnly(&extension);
            if (extension != number.extension()) return false;
        }
        found = candidate.find_first_of("xX", found + 1);
    }
    return true;
}

const pn::NumberFormat* formatFor(const PhoneMetadata& md, const Nsn& nsn) {
    for (const pn::NumberFormat& f : md.number_format()) {
        const int n = f.leading_digits_pattern_size();
        // The last leading-digits pattern is the most detailed one.
        if (n > 0 && !metadataMatches(f.leading_digits_pattern(n - 1), nsn.text, How::prefix)) continue;
        if (metadataMatches(f.pattern(), nsn.text, How::whole)) return &f;
    }
    return nullptr;
}

// A number written without its country code must carry the national prefix where the region
// writes one ("020 7946 0958" in Britain, not "20 7946 0958").
bool nationalPrefixPresentIfRequired(const PhoneNumber& number) {
    if (number.country_code_source() != PhoneNumber::FROM_DEFAULT_COUNTRY) return true;
    const PhoneMetadata* md = metadataFor(mainRegionOf(number.country_code()));
    if (!md) return true;
    const pn::NumberFormat* format = formatFor(*md, Nsn(number));
    if (!format || format->national_prefix_formatting_rule().empty()) return true;
    if (format->national_prefix_optional_when_formatting()) return true;
    if ((util().*reach(FormattingRuleHasFirstGroupOnly{}))(format->national_prefix_formatting_rule())) return true;
    std::string raw = number.raw_input();
    util().NormalizeDigitsOnly(&raw);
    return (util().*reach(StripNationalPrefix{}))(*md, &raw, nullptr);
}


// ---- Parsing the plainest candidates ----
//
// Most numbers on screen are ASCII digits with spaces, hyphens, dots and brackets, and perhaps a
// leading plus. For those the library's parser comes down to a few steps on a string of digits,
// taken here in its order with its metadata and its own national-prefix stripping; anything else
// (other characters, extensions, every error path) goes to the library's parser.

bool matchesGeneral(const std::string& digits, const PhoneMetadata& md) {
    const std::string& pattern = md.general_desc().national_number_pattern();
    return !pattern.empty() && metadataMatches(pattern, icu::UnicodeString::fromUTF8(digits), How::whole);
}

bool stripNationalPrefix(const PhoneMetadata& md, std::string* digits, std::string* carrier) {
    return (util().*reach(StripNationalPrefix{}))(md, digits, carrier);
}

// The library's length test against the region's possible lengths; nothing when the metadata
// has none to test against.
std::optional<PhoneNumberUtil::ValidationResult> lengthTest(const std::string& digits, const PhoneMetadata& md) {
    const auto& lengths = md.general_desc().possible_length();
    if (lengths.empty()) return std::nullopt;
    const auto& local = md.general_desc().possible_length_local_only();
    if (lengths.Get(0) == -1) return PhoneNumberUtil::INVALID_LENGTH;
    const int n = int(digits.size());
    if (std::find(local.begin(), local.end(), n) != local.end()) return PhoneNumberUtil::IS_POSSIBLE_LOCAL_ONLY;
    if (lengths.Get(0) == n) return PhoneNumberUtil::IS_POSSIBLE;
    if (lengths.Get(0) > n) return PhoneNumberUtil::TOO_SHORT;
    if (*(lengths.end() - 1) < n) return PhoneNumberUtil::TOO_LONG;
    return std::find(lengths.begin() + 1, lengths.end(), n) != lengths.end() ? PhoneNumberUtil::IS_POSSIBLE
                                                                           : PhoneNumberUtil::INVALID_LENGTH;
}

std::string digitsOf(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

// ParseAndKeepRawInput() for a plain candidate: the number, or nothing when the library must
// decide.
std::optional<PhoneNumber> quickParse(const std::string& candidate, const std::string& region) {
    if (candidate.empty() || candidate.size() > 250) return std::nullopt;
    for (char c : candidate)
        if (!((c >= '0' && c <= '9') || c == ' ' || c == '(' || c == ')' || c == '.' || c == '-' || c == '+'))
            return std::nullopt;
    // The possible number: from the first plus or digit to the last digit.
    const size_t first = candidate.find_first_of("+0123456789");
    const size_t last = candidate.find_last_of("0123456789");
    if (first == std::string::npos || last == std::string::npos || last < first) return std::nullopt;
    const std::string possible = candidate.substr(first, last - first + 1);
    // Viable: at most two leading plus signs and three digits at least.
    const size_t pluses = possible.find_first_not_of('+');
    if (pluses > 2 || possible.find('+', pluses) != std::string::npos) return std::nullopt;
    std::string digits = digitsOf(possible);
    if (digits.size() < 3) return std::nullopt;
    const PhoneMetadata* md = metadataFor(region);
    if (!md || md->international_prefix().empty()) return std::nullopt;

    PhoneNumber number;
    number.set_raw_input(candidate);
    // The country code: after a plus sign or the region's international prefix, or the region's
    // own code written in front of a national number.
    PhoneNumber::CountryCodeSource source = PhoneNumber::FROM_DEFAULT_COUNTRY;
    if (pluses > 0) {
        source = PhoneNumber::FROM_NUMBER_WITH_PLUS_SIGN;
    } else if (const int idd = metadataPrefix(md->international_prefix(), digits); idd >= 0) {
        if (!(size_t(idd) < digits.size() && digits[size_t(idd)] == '0')) {
            digits.erase(0, size_t(idd));
            source = PhoneNumber::FROM_NUMBER_WITH_IDD;
        }
    }
    number.set_country_code_source(source);
    int code = 0;
    if (source != PhoneNumber::FROM_DEFAULT_COUNTRY) {
        if (digits.size() <= 2 || digits[0] == '0') return std::nullopt;
        for (size_t i = 1; i <= 3 && !code; ++i) {
            const int potential = std::stoi(digits.substr(0, i));
            if (mainRegionOf(potential) != "ZZ") {
                digits.erase(0, i);
                code = potential;
            }
        }
        if (!code) return std::nullopt;
    } else {
        const std::string own = std::to_string(md->country_code());
        if (digits.compare(0, own.size(), own) == 0) {
            std::string rest = digits.substr(own.size());
            stripNationalPrefix(*md, &rest, nullptr);
            const std::optional<PhoneNumberUtil::ValidationResult> length = lengthTest(digits, *md);
            if (!length) return std::nullopt;
            if ((!matchesGeneral(digits, *md) && matchesGeneral(rest, *md)) || *length == PhoneNumberUtil::TOO_LONG) {
                digits = rest;
                number.set_country_code_source(PhoneNumber::FROM_NUMBER_WITHOUT_PLUS_SIGN);
                code = md->country_code();
            }
        }
    }
    const PhoneMetadata* plan = md;
    if (code) {
        const std::string& home = mainRegionOf(code);
        if (home != region)
            plan = home == PhoneNumberUtil::kRegionCodeForNonGeoEntity ? (util().*reach(MetadataForNonGeographicalRegion{}))(code)
                                                                        : metadataFor(home);
    } else {
        code = md->country_code();
    }
    if (digits.size() < 2) return std::nullopt;
    if (plan) {
        std::string carrier;
        std::string national = digits;
        stripNationalPrefix(*plan, &national, &carrier);
        const std::optional<PhoneNumberUtil::ValidationResult> length = lengthTest(national, *plan);
        if (!length) return std::nullopt;
        if (*length != PhoneNumberUtil::TOO_SHORT && *length != PhoneNumberUtil::IS_POSSIBLE_LOCAL_ONLY &&
            *length != PhoneNumberUtil::INVALID_LENGTH) {
            digits = national;
            if (!carrier.empty()) number.set_preferred_domestic_carrier_code(carrier);
        }
    }
    if (digits.size() < 2 || digits.size() > 17) return std::nullopt;
    number.set_country_code(code);
    if (digits.size() > 1 && digits[0] == '0') {
        number.set_italian_leading_zero(true);
        size_t zeros = 1;
        while (zeros < digits.size() - 1 && digits[zeros] == '0') ++zeros;
        if (zeros != 1) number.set_number_of_leading_zeros(int(zeros));
    }
    number.set_national_number(std::stoull(digits));
    return number;
}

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
        : view_(text), text_(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size())), region_(region) {}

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
                if (icu::RegexMatcher* second = (holds(begin, end, u'/') || holds(begin, end, u'\\')) ? on(secondNumberStart, begin, end) : nullptr;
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
        const bool hit = how == Test::whole ? m->matches(status) : how == Test::prefix ? m->lookingAt(status) : m->find(status);
        return U_SUCCESS(status) && hit;
    }

    UChar32 codePointBefore(int at) const { return text_.char32At(text_.moveIndex32(at, -1)); }

    // Whether [begin, end) holds the ASCII character c; patterns that need one are skipped without.
    bool holds(int begin, int end, char16_t c) const {
        return view_.mid(begin, end - begin).contains(QChar(c));
    }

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
        (util().*reach(TrimUnwantedEndChars{}))(&part);
        return begin + int(QString::fromUtf8(part.data(), qsizetype(part.size())).size());
    }

    std::string utf8(int begin, int end) const {
        const QByteArray bytes = view_.mid(begin, end - begin).toUtf8();
        return std::string(bytes.constData(), size_t(bytes.size()));
    }

    bool parseAndVerify(int begin, int end) {
        if (end <= begin) return false;
        if (!test(matchingBrackets, begin, end, Test::whole)) return false;
        if (holds(begin, end, u'-') && holds(begin, end, u'(') && test(pubPages, begin, end, Test::anywhere)) return false;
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
        if (std::optional<PhoneNumber> quick = quickParse(candidate, region_)) {
            number.Swap(&*quick);
        } else if (util().ParseAndKeepRawInput(candidate, region_, &number) != PhoneNumberUtil::NO_PARSING_ERROR) {
            return false;
        }
        // Four-digit Israeli numbers are dialled with a leading star; without it they are too
        // often something else.
        if (mainRegionOf(number.country_code()) == "IL") {
            std::string nsn;
            util().GetNationalSignificantNumber(number, &nsn);
            if (nsn.size() == 4 && (begin == 0 || view_[begin - 1] != QLatin1Char('*'))) return false;
        }
        return isValid(number) && onlyValidXChars(number, candidate) && nationalPrefixPresentIfRequired(number);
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
