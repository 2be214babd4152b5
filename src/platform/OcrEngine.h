#pragma once

#include "base/Result.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// How the text recogniser is set up for one call.
struct OcrOptions {
    // Word lists steer the recogniser towards real words: on for text a person will paste, off
    // for the privacy scan, where keys, tokens and numbers must come out as they are written.
    bool dictionaries = true;
    // Language codes of the engine's data files ("eng", "deu", …). The first one is required;
    // the others are used when installed and silently left out when not.
    QStringList languages{QStringLiteral("eng")};
    // Folder holding the language data; empty means TESSDATA_PREFIX, then the system's folder.
    QString dataPath;
};

// What a page image is made of, for readLines().
enum class OcrLayout {
    page,        // find blocks and lines first (the whole image is analysed)
    singleLine,  // the image holds exactly one line of text
};

// One recognised character (or ligature) of a line: its range [begin, end) in the line's text in
// UTF-16 code units, and where it was seen, in pixels of the image passed in (top-left origin).
struct OcrSymbol {
    int begin = 0;
    int end = 0;
    QRect box;
};

// One recognised line: its text (words joined by single spaces), its box and its symbols, in
// pixels of the image passed in (top-left origin).
struct OcrLine {
    QString text;
    QRect box;
    QList<OcrSymbol> symbols;
    // How sure the recogniser is of the line, 0 to 100 (its mean word confidence).
    float confidence = 100;

    // The smallest rectangle around the symbols that overlap [begin, end); nothing when no symbol
    // does (a range made only of the spaces between words, for instance).
    std::optional<QRect> boxOf(int begin, int end) const;
};

// The text recogniser. Every function may be called from several threads at once.
class OcrEngine {
public:
    virtual ~OcrEngine() = default;

    // Whether the language data for these options can be loaded; the error says what is missing.
    virtual Status available(const OcrOptions& options) = 0;

    // The language codes whose data is installed in the folder the options point to.
    virtual QStringList installedLanguages(const OcrOptions& options) = 0;

    // Recognises the text of a Grayscale8 image.
    virtual Result<QList<OcrLine>> readLines(const QImage& gray, OcrLayout layout, const OcrOptions& options) = 0;
};

// The process's recogniser. Loading language data takes a good part of a second, so loaded
// recognisers are kept for the life of the process and shared by every caller.
OcrEngine& ocrEngine();

}  // namespace platform
