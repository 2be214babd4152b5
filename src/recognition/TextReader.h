#pragma once

#include "base/Result.h"
#include "platform/OcrEngine.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The text lines of an image, read by the platform's recogniser: shared by text recognition and
// the privacy scanner, which differ only in their settings.
namespace TextReader {

struct Settings {
    bool dictionaries = true;  // see platform::OcrOptions
    QStringList languages{QStringLiteral("eng")};
    QString dataPath;  // empty: the system's language data
    // Grey, dark-on-light and enlarged lines recognised one by one in parallel. Off, the image
    // goes to the recogniser as it is in one piece (only there to measure what preparing gains).
    bool prepare = true;
    // Lines are enlarged to about this height (pixels) before they are read: the recogniser
    // finds the letters of small screen text (7-pixel x-height) and their boxes far better once
    // they are two or three times larger. The privacy scan needs the boxes; text alone reads as
    // well from lines enlarged less, and in two thirds of the time.
    double lineHeight = 36;
    // When set (with `quickLineHeight`), every line is first read enlarged only to that height,
    // and read again at `lineHeight` only where `readFully` holds for the quick reading (or it
    // read nothing): the privacy scan needs exact boxes only on lines that may hold an item.
    double quickLineHeight = 0;
    std::function<bool(const QString&)> readFully;
};

// The lines of an image in no particular order, with text, line box and symbol boxes in pixels
// of `image` (top-left origin). Every region that holds text is read, whatever the layout
// analysis took it for; a line is one row of text as a person reads it (see LineLayout). Empty for an image without text or one too small to hold
// any; a failure when there is no image or the recogniser cannot run (the error says what is
// missing). Safe to call from any thread; blocks until done.
Result<QList<platform::OcrLine>> read(const QImage& image, const Settings& settings);

}  // namespace TextReader
