#pragma once

#include "platform/OcrEngine.h"
#include "recognition/TextReader.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Text recognition for text a person will paste: the lines of an image in reading order, joined
// with newlines. A namespace of stateless operations.
namespace OCR {

// The text of `image` (device pixels; its scale does not matter): the recognised lines in reading
// order, separated by one "\n", without a newline at the end; empty when nothing was recognised or
// recognition could not run. Never fails. Blocks; safe on any thread.
QString recognizeSync(const QImage& image);

// As above with other recogniser settings (tests compare preparations with it).
QString recognizeSync(const QImage& image, const TextReader::Settings& settings);

// The same text, or why recognition could not run (no language data, the engine failed): for the
// callers that tell the user, where "no text" would report a failure as an empty result.
Result<QString> tryRecognize(const QImage& image, const TextReader::Settings& settings);

// recognizeSync() on a worker thread; the future finishes with the text.
QFuture<QString> recognize(const QImage& image);

// tryRecognize() with settings() on a worker thread; `done` then runs on `context`'s thread (the GUI
// thread for a window or controller) with the text or the failure, and not at all if `context` is
// destroyed before.
void recognize(const QImage& image, QObject* context, std::function<void(const Result<QString>&)> done);

// The settings of text recognition: dictionaries on, English and the installed languages of the
// user's locale.
TextReader::Settings settings();

// Whether recognition with these settings can run; the error says what is missing (for the
// command line, which reports it instead of printing nothing).
Status available(const TextReader::Settings& settings);

// Engine language codes for a locale's languages ("de-DE" → "deu"), English first, each once.
QStringList languagesFor(const QStringList& uiLanguages);

// Puts lines into reading order and joins their texts. Boxes are in pixels of an image of the
// given size (top-left origin). Lines whose vertical centres are within 1 % of the image height
// of each other run left to right, otherwise the higher line comes first; lines that are equal
// either way keep their order.
QString joinInReadingOrder(const QList<platform::OcrLine>& lines, const QSize& imageSize);

// What the area text capture shows once recognition is done: "No text found" for empty text,
// otherwise "Copied text (N lines)" with N the number of non-empty lines ("1 line").
QString copiedMessage(const QString& text);

// The area text capture's result: puts non-empty text on the clipboard as plain text and returns
// copiedMessage() for the toast, or why the desktop did not take the text. GUI thread only.
QString copyToClipboard(const QString& text);

}  // namespace OCR
