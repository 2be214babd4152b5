// The rules of the privacy scan, in order: an earlier rule wins every overlap.
//
// A new rule fills in, in this order:
// - pattern: ICU syntax, matched against one recognised line; nullptr only for the phone
//   detector. Anchor it (\b, look-behind) so it cannot start inside a longer token.
// - caseInsensitive, and group: the capture group that is private (0: the whole match; the
//   password rule hides only the value after its keyword).
// - kind: what the user is told was hidden (PrivacyKind, labels in PrivacyScanner.cpp).
// - check: a test of the matched text the pattern cannot express (Luhn, digit counts, ranges).
// - needs: what the line must hold before the pattern has a chance (digits, "@", ":" …); cheap,
//   and it must hold for every line the pattern can match, or matches are lost.
// - starts and shape: where a match can begin, when that is narrower than anywhere; nextMatch()
//   in PrivacyDetect.cpp states what each choice assumes of the pattern. Leave them at
//   anywhere/any unless the pattern opens as the choice requires.
// - holds / orHolds: a literal every match contains (a key prefix), so that lines without it
//   skip the rule.
// Then add lines that must match and lines that must not to PrivacyRulesTest.cpp, and the
// pattern to the reference list in PhoneFinderTest.cpp, which checks the machinery against a
// plain search over the whole line.
#include "recognition/PrivacyRules.h"

namespace PrivacyScanner::rules {
namespace {

const Rule kRules[] = {
    {R"((?<!\d)(?:\d[ -]?){12,18}\d(?!\d))", false, 0, PrivacyKind::card, Check::card, Needs::digits13,
     Starts::digitRun, Shape::card},
    {R"((?<!\d)\d{3}-\d{2}-\d{4}(?!\d))", false, 0, PrivacyKind::ssn, Check::none, Needs::ssnShape, Starts::digitRun,
     Shape::ssn},
    {R"(\b[A-Z]{2}\d{2}(?: ?[A-Z0-9]{4}){2,7}(?: ?[A-Z0-9]{1,4})?\b)", false, 0, PrivacyKind::iban, Check::iban},
    {R"((?<![\d.])(?:\d{1,3}\.){3}\d{1,3}(?![\d.]))", false, 0, PrivacyKind::ip, Check::ip, Needs::ipShape,
     Starts::digitRun, Shape::ip},
    // Keys and tokens by the prefixes their issuers publish: secret, publishable and restricted
    // payment keys in live or test mode, AI project and vendor keys.
    {R"(\b(?:sk|pk|rk)[-_](?:live|test|proj|ant)[A-Za-z0-9_\-]{12,})", false, 0, PrivacyKind::secret, Check::none,
     Needs::nothing, Starts::anywhere, Shape::any, "k-", "k_"},
    // Source-hosting tokens: personal, OAuth, user-to-server, server-to-server and refresh.
    {R"(\bgh[pousr]_[A-Za-z0-9]{20,}\b)", false, 0, PrivacyKind::secret, Check::none, Needs::nothing, Starts::anywhere,
     Shape::any, "gh"},
    // Fine-grained personal access tokens of the same service.
    {R"(\bgithub_pat_[A-Za-z0-9_]{20,}\b)", false, 0, PrivacyKind::secret, Check::none, Needs::nothing,
     Starts::anywhere, Shape::any, "github_pat_"},
    // Cloud access key IDs, long-term and temporary.
    {R"(\b(?:AKIA|ASIA)[A-Z0-9]{16}\b)", false, 0, PrivacyKind::secret, Check::none, Needs::nothing, Starts::anywhere,
     Shape::any, "AKIA", "ASIA"},
    // Maps and cloud API keys.
    {R"(\bAIza[A-Za-z0-9_\-]{30,}\b)", false, 0, PrivacyKind::secret, Check::none, Needs::nothing, Starts::anywhere,
     Shape::any, "AIza"},
    // Chat workspace tokens: app, bot, user, refresh and service.
    {R"(\bxox[abprs]-[A-Za-z0-9\-]{10,}\b)", false, 0, PrivacyKind::secret, Check::none, Needs::nothing,
     Starts::anywhere, Shape::any, "xox"},
    // JSON Web Tokens: every header starts with the Base64url of an opening brace and a quote.
    {R"(\beyJ[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{4,})", false, 0, PrivacyKind::secret, Check::none,
     Needs::nothing, Starts::anywhere, Shape::any, "eyJ"},
    {R"(\b(?=[A-Za-z0-9_\-]*\d)(?=[A-Za-z0-9_\-]*[A-Za-z])[A-Za-z0-9_\-]{32,}\b)", false, 0, PrivacyKind::secret,
     Check::none, Needs::tokenRun32},
    {R"((?:password|passwd|pwd|passcode|pin|otp|secret|token)\s*[:=]\s*(\S+))", true, 1, PrivacyKind::password,
     Check::none, Needs::keyValue, Starts::beforeKeyValue},
    {R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})", false, 0, PrivacyKind::email, Check::none, Needs::at,
     Starts::beforeAt},
    {nullptr, false, 0, PrivacyKind::phone, Check::none},
    {R"((?<![\w.])\+?\d[\d ()\-.]{8,}\d(?![\w.]))", false, 0, PrivacyKind::phone, Check::phoneDigits, Needs::digits9,
     Starts::digitRunOrPlus, Shape::phoneRun},
};

}  // namespace

std::span<const Rule> all() { return kRules; }

}  // namespace PrivacyScanner::rules
