#include "recognition/Confusables.h"

#include "recognition/PrivacyScanner.h"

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

bool stroke(QChar c) { return QStringView(u"|/\\)]}").contains(c); }

// Access key IDs hold upper-case letters and digits only: the 16 after the prefix get upper-case
// I and O for l, | and o.
void accessKeyBody(QString& out, qsizetype from) {
    for (qsizetype k = from; k < std::min(out.size(), from + 16); ++k) {
        const QChar c = out[k];
        if (c == QLatin1Char('l') || c == QLatin1Char('|')) out[k] = QLatin1Char('I');
        else if (c == QLatin1Char('o')) out[k] = QLatin1Char('O');
    }
}

// An access key ID whose prefix was read with one letter wrong that is no look-alike ("AAIA" or
// "AKTA" for "AKIA"): its shape decides, an "A", three capitals of which two are those of the
// prefix, then exactly 16 capitals and digits, and the token ends there. Returns where the scan
// goes on.
qsizetype accessKeyWithOneLetterOff(QString& out, qsizetype p) {
    constexpr qsizetype n = 20;
    if (p + n > out.size() || (p + n < out.size() && tokenChar(out[p + n])) || out[p] != QLatin1Char('A')) return p;
    for (qsizetype k = p + 1; k < p + n; ++k) {
        const QChar c = out[k];
        if (!(c.isDigit() || (c.isUpper() && c.unicode() < 128))) return p;
    }
    for (const char* prefix : {"AKIA", "ASIA"}) {
        int off = 0;
        for (qsizetype k = 1; k < 4; ++k) off += out[p + k] != QLatin1Char(prefix[k]);
        if (off > 1) continue;
        for (qsizetype k = 1; k < 4; ++k) out[p + k] = QLatin1Char(prefix[k]);
        return p + n - 1;
    }
    return p;
}

}  // namespace

QString repaired(const QString& text) {
    QString out = text;
    for (qsizetype p = 0; p < out.size(); ++p) {
        if (p > 0 && tokenChar(out[p - 1])) continue;
        bool matched = false;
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
                accessKeyBody(out, p + n);
            } else {
                // No key alphabet holds "|", "/" or "\": in the body of a key they are an I, l
                // or 1 read as a stroke.
                for (qsizetype k = p + n; k < out.size() && !out[k].isSpace(); ++k)
                    if (stroke(out[k])) out[k] = QLatin1Char('l');
            }
            p += n - 1;
            matched = true;
            break;
        }
        if (!matched) p = accessKeyWithOneLetterOff(out, p);
    }
    return out;
}

QString keysAsFound(const QString& text) {
    const QString fixed = repaired(text);
    if (fixed == text) return text;
    QString out = text;
    for (const PrivacyMatch& m : PrivacyScanner::detect(fixed))
        for (int k = m.begin; k < m.end; ++k) out[k] = fixed[k];
    return out;
}

}  // namespace Confusables
