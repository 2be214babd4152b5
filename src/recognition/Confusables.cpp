#include "recognition/Confusables.h"

#include <array>

namespace Confusables {
namespace {

// The prefixes of the key and token rules (see PrivacyRules.cpp).
constexpr std::array kPrefixes{
    "AKIA",        "ASIA",     "AIza",     "ghp_",     "gho_",     "ghu_",    "ghs_",     "ghr_",
    "github_pat_", "xoxa-",    "xoxb-",    "xoxp-",    "xoxr-",    "xoxs-",   "sk_live_", "sk_test_",
    "pk_live_",    "pk_test_", "rk_live_", "rk_test_", "sk-proj-", "sk-ant-", "eyJ",
};

char16_t fold(char16_t c) {
    switch (c) {
    case 'I':
    case 'l':
    case '1':
    case '|': return 'I';
    case 'O':
    case '0': return 'O';
    case ' ': return '_';
    default: return c;
    }
}

bool tokenChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'); }

}  // namespace

QString repaired(const QString& text) {
    QString out = text;
    for (qsizetype p = 0; p < out.size(); ++p) {
        if (p > 0 && tokenChar(out[p - 1])) continue;
        for (const char* prefix : kPrefixes) {
            const qsizetype n = qsizetype(std::char_traits<char>::length(prefix));
            if (p + n > out.size()) continue;
            bool same = true, exact = true;
            for (qsizetype k = 0; k < n && same; ++k) {
                const char16_t c = out[p + k].unicode();
                same = fold(c) == fold(char16_t(prefix[k]));
                exact = exact && c == char16_t(prefix[k]);
            }
            // A prefix must open a token, not end in a space that ends it.
            if (!same || out[p].isSpace()) continue;
            if (!exact)
                for (qsizetype k = 0; k < n; ++k) out[p + k] = QLatin1Char(prefix[k]);
            if (prefix[0] == 'A' && prefix[1] != 'I') {
                // Access key IDs hold upper-case letters and digits only.
                for (qsizetype k = p + n; k < std::min(out.size(), p + n + 16); ++k) {
                    const QChar c = out[k];
                    if (c == QLatin1Char('l') || c == QLatin1Char('|')) out[k] = QLatin1Char('I');
                    else if (c == QLatin1Char('o')) out[k] = QLatin1Char('O');
                }
            }
            p += n - 1;
            break;
        }
    }
    return out;
}

}  // namespace Confusables
