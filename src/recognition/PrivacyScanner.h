#pragma once

#include "platform/OcrEngine.h"
#include "recognition/PrivacyFinding.h"
#include "recognition/TextReader.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// A private span of one line of text: characters [begin, end) in UTF-16 code units.
struct PrivacyMatch {
    int begin = 0;
    int end = 0;
    PrivacyKind kind = PrivacyKind::card;

    bool operator==(const PrivacyMatch&) const = default;
};

// Finds payment card, identity and bank account numbers, IP addresses, keys and tokens,
// passwords, e-mail addresses and phone numbers in the text of an image and says where each is
// shown. A namespace of stateless operations.
namespace PrivacyScanner {

// scanSync() on a worker thread; the future finishes with the findings, none when the scan
// could not run.
QFuture<QList<PrivacyFinding>> scan(const QImage& image);

// scanSync() on a worker thread; `done` then runs on `context`'s thread with the findings (none
// when the scan could not run), and not at all if `context` is destroyed before.
void scan(const QImage& image, QObject* context, std::function<void(const QList<PrivacyFinding>&)> done);

// The findings of an image: its lines recognised without dictionaries, in the recogniser's
// order, and for each line its match list in order. Findings of different lines are neither
// merged nor de-duplicated. A failure, never an empty list, when the image could not be read
// (no image, no recogniser or language data): nothing found must mean nothing is there.
// Blocks; safe on any thread.
Result<QList<PrivacyFinding>> scanSync(const QImage& image);

// As above with other recogniser settings (the language data folder, in tests).
Result<QList<PrivacyFinding>> scanSync(const QImage& image, const TextReader::Settings& settings);

// The recogniser settings of the scan: dictionaries off, English.
TextReader::Settings settings();

// The findings of recognised lines of an image of the given size. Each line is matched as read,
// with the spaces the recogniser left inside tokens taken out (LineLayout::joinedTokens), and
// with confusable characters in key prefixes put right (Confusables::repaired); readings of one
// item become one finding. Each match's symbols are boxed (reaching to a touching neighbour
// symbol), padded by 18 % of the box height (at least 2 pixels) on every side and rounded
// outwards to whole pixels, in the bottom-left space of PrivacyFinding.
QList<PrivacyFinding> findingsIn(const QList<platform::OcrLine>& lines, const QSize& imageSize);

// The padding and rounding of findingsIn() for one box (bottom-left space).
QRectF padded(const QRectF& box);

// The match list of one line: the rules in their fixed order over the whole line, each span
// added unless it is empty or overlaps one added before, so an earlier rule wins every overlap.
QList<PrivacyMatch> detect(const QString& line);

// Whether a string of digits passes the Luhn check (the empty string does).
bool luhn(const QString& digits);

// The text shown after hiding: "Hid 3 items: 1 email, 2 phone numbers".
QString summary(const QList<PrivacyFinding>& findings);

}  // namespace PrivacyScanner
