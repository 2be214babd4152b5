// The privacy rules on arbitrary text: each line as the recogniser could have read it. Every
// match must lie inside its line and none may overlap another (an earlier rule wins), and the
// findings of a page of such lines must be boxes on the page (padding aside).
#include "recognition/PrivacyScanner.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int maxLines = 16;
constexpr qsizetype maxLineLength = 512;
constexpr int glyphWidth = 9;
constexpr int lineHeight = 20;

void require(bool holds) {
    if (!holds) std::abort();
}

// The line as the recogniser reports it: one symbol per character that is not a space.
platform::OcrLine lineAt(const QString& text, int row) {
    platform::OcrLine line;
    line.text = text;
    const int top = row * lineHeight;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i].isSpace()) continue;
        line.symbols.append({i, i + 1, QRect(i * glyphWidth, top + 2, glyphWidth - 1, lineHeight - 4)});
    }
    line.box = QRect(0, top, std::max<int>(1, int(text.size())) * glyphWidth, lineHeight);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<platform::OcrLine> lines;
    for (const QString& raw : page.split('\n')) {
        if (lines.size() == maxLines) break;
        const QString text = raw.left(maxLineLength);
        const QList<PrivacyMatch> matches = PrivacyScanner::detect(text);
        for (const PrivacyMatch& m : matches) require(m.begin >= 0 && m.begin < m.end && m.end <= text.size());
        for (qsizetype i = 0; i < matches.size(); ++i)
            for (qsizetype j = i + 1; j < matches.size(); ++j)
                require(matches[i].end <= matches[j].begin || matches[j].end <= matches[i].begin);
        lines.append(lineAt(text, int(lines.size())));
    }

    const QSize pageSize(maxLineLength * glyphWidth, maxLines * lineHeight);
    for (const PrivacyFinding& finding : PrivacyScanner::findingsIn(lines, pageSize))
        require(finding.rect.isValid() &&
                QRectF(QPointF(0, 0), pageSize).adjusted(-lineHeight, -lineHeight, lineHeight, lineHeight)
                    .contains(finding.rect));
    return 0;
}
