// The numbering plans of libphonenumber as the phone finder needs them: whether a number is valid
// for its plan, whether its national prefix is written where the plan wants one, and the parsing
// of plain candidates, all with the library's metadata and with its patterns compiled once per
// thread; and the few constants and helpers of the library's matcher that it keeps private.
#include "recognition/PhonePlan.h"

#include <phonenumbers/phonemetadata.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace PhonePlan {

namespace pn = i18n::phonenumbers;
using pn::PhoneMetadata;
using pn::PhoneNumber;
using pn::PhoneNumberUtil;

namespace {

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

}  // namespace

const std::string& mainRegionOf(int countryCode) {
    thread_local std::unordered_map<int, std::string> cache;
    auto [it, inserted] = cache.try_emplace(countryCode);
    if (inserted) util().GetRegionCodeForCountryCode(countryCode, &it->second);
    return it->second;
}

namespace {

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
    if (desc.possible_length_size() > 0 && std::find(desc.possible_length().begin(), desc.possible_length().end(),
                                                     int(nsn.digits.size())) == desc.possible_length().end())
        return false;
    if (desc.national_number_pattern().empty()) return false;
    return metadataMatches(desc.national_number_pattern(), nsn.text, How::whole);
}

// Whether the national number has one of the region's number types (fixed line, mobile, toll
// free, …): the library's number type other than "unknown".
bool hasNumberType(const Nsn& nsn, const PhoneMetadata& md) {
    if (!matchesDesc(nsn, md.general_desc())) return false;
    for (const pn::PhoneNumberDesc* desc :
         {&md.premium_rate(), &md.toll_free(), &md.shared_cost(), &md.voip(), &md.personal_number(), &md.pager(),
          &md.uan(), &md.voicemail(), &md.fixed_line()})
        if (matchesDesc(nsn, *desc)) return true;
    return !md.same_mobile_and_fixed_line_pattern() && matchesDesc(nsn, md.mobile());
}

const PhoneMetadata* metadataFor(const std::string& region) { return (util().*reach(MetadataForRegion{}))(region); }

}  // namespace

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
    const PhoneMetadata* md =
        nonGeographical ? (util().*reach(MetadataForNonGeographicalRegion{}))(code) : metadataFor(*region);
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
            if (util().IsNumberMatchWithOneString(number, candidate.substr(found)) != PhoneNumberUtil::NSN_MATCH)
                return false;
        } else {
            std::string extension = candidate.substr(found);
            util().NormalizeDigitsOnly(&extension);
            if (extension != number.extension()) return false;
        }
        found = candidate.find_first_of("xX", found + 1);
    }
    return true;
}

namespace {

const pn::NumberFormat* formatFor(const PhoneMetadata& md, const Nsn& nsn) {
    for (const pn::NumberFormat& f : md.number_format()) {
        const int n = f.leading_digits_pattern_size();
        // The last leading-digits pattern is the most detailed one.
        if (n > 0 && !metadataMatches(f.leading_digits_pattern(n - 1), nsn.text, How::prefix)) continue;
        if (metadataMatches(f.pattern(), nsn.text, How::whole)) return &f;
    }
    return nullptr;
}

}  // namespace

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

// Most numbers on screen are ASCII digits with spaces, hyphens, dots and brackets, and perhaps a
// leading plus. For those the library's parser comes down to a few steps on a string of digits,
// taken here in its order with its metadata and its own national-prefix stripping; anything else
// (other characters, extensions, every error path) goes to the library's parser.

namespace {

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

}  // namespace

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
            plan = home == PhoneNumberUtil::kRegionCodeForNonGeoEntity
                       ? (util().*reach(MetadataForNonGeographicalRegion{}))(code)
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
        while (zeros < digits.size() - 1 && digits[zeros] == '0')
            ++zeros;
        if (zeros != 1) number.set_number_of_leading_zeros(int(zeros));
    }
    number.set_national_number(std::stoull(digits));
    return number;
}

std::string plusChars() { return *reach(PlusChars{}); }
std::string validPunctuation() { return *reach(ValidPunctuation{}); }
std::string secondNumberStart() { return *reach(SecondNumberStart{}); }
const std::string& extensionPatterns() { return (util().*reach(ExtensionPatterns{}))(); }
void trimUnwantedEndChars(std::string* text) { (util().*reach(TrimUnwantedEndChars{}))(text); }

}  // namespace PhonePlan
