#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// File names are bytes: mostly UTF-8, but any byte except '/' and NUL may be in one. Qt decodes
// a byte that is not UTF-8 as U+FFFD, so such a file would be looked for, or written, under
// another name. Here each such byte becomes a lone surrogate U+DC80…U+DCFF and is turned back
// into the same byte, so that every name given to the program is the name it uses, and prints.
namespace FileNames {

inline QString fromNative(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out += QChar(char16_t(b));
            ++i;
            continue;
        }
        // Strict UTF-8: no overlong forms, no encoded surrogates (those would come back as
        // escaped bytes of another name), nothing past U+10FFFF.
        const int length = b >= 0xc2 && b <= 0xdf ? 2 : b >= 0xe0 && b <= 0xef ? 3 : b >= 0xf0 && b <= 0xf4 ? 4 : 0;
        char32_t code = length == 2 ? b & 0x1f : length == 3 ? b & 0x0f : b & 0x07;
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            valid = (s[i + k] & 0xc0) == 0x80;
            code = (code << 6) | (s[i + k] & 0x3f);
        }
        if (valid)
            valid = !(length == 3 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) &&
                    !(length == 4 && (code < 0x10000 || code > 0x10ffff));
        if (!valid) {
            out += QChar(char16_t(0xdc00 + b));
            ++i;
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i += length;
    }
    return out;
}

inline QByteArray toNative(QStringView name) {
    QByteArray out;
    out.reserve(name.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool paired = QChar::isLowSurrogate(c) && i > 0 && QChar::isHighSurrogate(name[i - 1].unicode());
        if (c < 0xdc80 || c > 0xdcff || paired) continue;
        out += name.mid(start, i - start).toUtf8();
        out += char(c - 0xdc00);
        start = i + 1;
    }
    out += name.mid(start).toUtf8();
    return out;
}

}  // namespace FileNames
