#include "recognition/PrivacyScanner.h"

#include "base/Spaces.h"
#include "recognition/Confusables.h"
#include "recognition/ImagePrep.h"
#include "recognition/LineLayout.h"
#include "recognition/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

std::optional<PrivacyKind> privacyKindFromRaw(int raw) {
    if (raw < 0 || raw >= int(kAllPrivacyKinds.size())) return std::nullopt;
    return kAllPrivacyKinds[size_t(raw)];
}

namespace {

// The kinds' names in the summary, counted, in the order of their raw values: "1 card number",
// "%n card numbers". One is a text of its own so that English needs no catalogue; other languages
// give every plural form of the second.
struct CountedLabel {
    const char* one;
    const char* many;
};

constexpr std::array<CountedLabel, 8> kCountedLabels{{
    {QT_TRANSLATE_NOOP("PrivacyScanner", "1 card number"), QT_TRANSLATE_N_NOOP("PrivacyScanner", "%n card numbers")},
    {QT_TRANSLATE_NOOP("PrivacyScanner", "1 ID number"), QT_TRANSLATE_N_NOOP("PrivacyScanner", "%n ID numbers")},
    {QT_TRANSLATE_NOOP("PrivacyScanner", "1 bank account"), QT_TRANSLATE_N_NOOP("PrivacyScanner", "%n bank accounts")},
    {QT_TRANSLATE_NOOP("PrivacyScanner", "1 IP address"), QT_TRANSLATE_N_NOOP("PrivacyScanner", "%n IP addresses")},
    {QT_TRANSLATE_NOOP("PrivacyScanner", "1 API key / token"),
     QT_TRANSLATE_N_NOOP("PrivacyScanner", "%n API key / tokens")},
    {QT_TRANSLATE_NOOP("PrivacyScanner", "1 password"), QT_TRANSLATE_N_NOOP("PrivacyScanner", "%n passwords")},
    {QT_TRANSLATE_NOOP("PrivacyScanner", "1 email"), QT_TRANSLATE_N_NOOP("PrivacyScanner", "%n emails")},
    {QT_TRANSLATE_NOOP("PrivacyScanner", "1 phone number"), QT_TRANSLATE_N_NOOP("PrivacyScanner", "%n phone numbers")},
}};

QString counted(PrivacyKind kind, int n) {
    const CountedLabel& l = kCountedLabels[size_t(kind)];
    return n == 1 ? QCoreApplication::translate("PrivacyScanner", l.one)
                  : QCoreApplication::translate("PrivacyScanner", l.many, nullptr, n);
}

}  // namespace

QString privacyKindName(PrivacyKind kind) {
    switch (kind) {
    case PrivacyKind::card: return QStringLiteral("card");
    case PrivacyKind::ssn: return QStringLiteral("ssn");
    case PrivacyKind::iban: return QStringLiteral("iban");
    case PrivacyKind::ip: return QStringLiteral("ip");
    case PrivacyKind::secret: return QStringLiteral("secret");
    case PrivacyKind::password: return QStringLiteral("password");
    case PrivacyKind::email: return QStringLiteral("email");
    case PrivacyKind::phone: return QStringLiteral("phone");
    }
    return {};
}

namespace PrivacyScanner {

TextReader::Settings settings() {
    TextReader::Settings s;
    // Keys, tokens and numbers are not words: a dictionary would "correct" them.
    s.dictionaries = false;
    s.languages = {QStringLiteral("eng")};
    // Lines are read quickly first; only those that may hold an item are read again with the
    // exact boxes the covers need. Every rule's match holds a digit, an "@", a ":" or "=" after
    // its keyword, or is a token of 16 characters or more.
    s.quickLineHeight = 22;
    s.readFully = [](const QString& text) {
        static const QRegularExpression mayHold(QStringLiteral(R"([0-9@:=]|[^\s]{16,})"));
        return text.contains(mayHold);
    };
    return s;
}

QRectF padded(const QRectF& box) {
    const double p = std::max(2.0, 0.18 * box.height());
    const double x0 = std::floor(box.left() - p), y0 = std::floor(box.top() - p);
    const double x1 = std::ceil(box.right() + p), y1 = std::ceil(box.bottom() + p);
    return QRectF(x0, y0, x1 - x0, y1 - y0);
}

namespace {

// The box of symbols [first, last] of a line, widened to the neighbouring symbols where they
// touch the span without a space: the recogniser's symbol boxes are approximate, and an edge it
// puts inside the last letter of an address would leave a sliver of it readable.
QRect spanBox(const platform::OcrLine& line, int first, int last) {
    QRect box;
    for (int i = first; i <= last; ++i)
        if (!line.symbols[i].box.isEmpty()) box = box.isEmpty() ? line.symbols[i].box : box.united(line.symbols[i].box);
    if (box.isEmpty()) return box;
    const int reach = std::max(1, box.height() / 2);
    if (first > 0 && line.symbols[first - 1].end == line.symbols[first].begin) {
        const QRect& before = line.symbols[first - 1].box;
        if (!before.isEmpty() && before.right() + 1 < box.left())
            box.setLeft(std::max(box.left() - reach, before.right() + 1));
    }
    if (last + 1 < line.symbols.size() && line.symbols[last].end == line.symbols[last + 1].begin) {
        const QRect& after = line.symbols[last + 1].box;
        if (!after.isEmpty() && after.left() - 1 > box.right())
            box.setRight(std::min(box.right() + reach, after.left() - 1));
    }
    return box;
}

// Whether column x of `gray` holds ink between rows top and bottom: a pixel far from `ground`.
bool inkInColumn(const QImage& gray, int x, int top, int bottom, int ground) {
    for (int y = top; y <= bottom; ++y)
        if (std::abs(int(gray.constScanLine(y)[x]) - ground) > 48) return true;
    return false;
}

// The box grown sideways to the end of the glyphs it cuts: where the recogniser's box ends
// inside a letter, the columns of ink go on up to the blank column after the letter.
QRect snappedToInk(const QImage& gray, const QRect& box) {
    const QRect r = box & gray.rect();
    if (r.isEmpty()) return box;
    std::array<int, 32> histogram{};
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++histogram[gray.constScanLine(y)[x] >> 3];
    const int ground = int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin()) * 8 + 4;
    const int reach = std::max(2, r.height() / 2);
    QRect out = box;
    for (int x = r.right() + 1;
         x < gray.width() && x <= r.right() + reach && inkInColumn(gray, x, r.top(), r.bottom(), ground); ++x)
        out.setRight(x);
    for (int x = r.left() - 1; x >= 0 && x >= r.left() - reach && inkInColumn(gray, x, r.top(), r.bottom(), ground);
         --x)
        out.setLeft(x);
    return out;
}

// The matches of one reading of a line, as boxes in the image's top-left pixels.
void addMatches(const platform::OcrLine& line, const QString& text, QList<std::pair<PrivacyKind, QRect>>& out) {
    for (const PrivacyMatch& m : detect(text)) {
        int first = -1, last = -1;
        for (int i = 0; i < line.symbols.size(); ++i) {
            const platform::OcrSymbol& s = line.symbols[i];
            if (s.begin < m.end && m.begin < s.end) {
                if (first < 0) first = i;
                last = i;
            }
        }
        if (first < 0) continue;
        const QRect box = spanBox(line, first, last);
        if (!box.isEmpty()) out.append({m.kind, box});
    }
}

// findingsIn(), with the boxes snapped to the ink of `gray` when there is one.
QList<PrivacyFinding> findingsOf(const QList<platform::OcrLine>& lines, const QSize& imageSize, const QImage* gray) {
    QList<PrivacyFinding> findings;
    for (const platform::OcrLine& line : lines) {
        // The line as read, with the spaces the recogniser put inside tokens taken out, and both
        // with key prefixes read with confusable characters put right: an item any of these
        // readings finds is hidden. Readings of one item overlap, and become one box.
        const platform::OcrLine joined = LineLayout::joinedTokens(line);
        QList<std::pair<PrivacyKind, QRect>> found;
        addMatches(line, line.text, found);
        addMatches(joined, joined.text, found);
        for (const platform::OcrLine* l : {&line, &joined}) {
            const QString repaired = Confusables::repaired(l->text);
            if (repaired != l->text) addMatches(*l, repaired, found);
        }
        QList<std::pair<PrivacyKind, QRect>> merged;
        for (const auto& f : found) {
            bool absorbed = false;
            for (auto& m : merged)
                if (m.second.intersects(f.second)) {
                    m.second = m.second.united(f.second);
                    absorbed = true;
                    break;
                }
            if (!absorbed) merged.append(f);
        }
        for (auto [kind, box] : merged) {
            if (gray) box = snappedToInk(*gray, box);
            findings.append({kind, padded(spaces::flipY(QRectF(box), imageSize.height()))});
        }
    }
    return findings;
}

}  // namespace

QList<PrivacyFinding> findingsIn(const QList<platform::OcrLine>& lines, const QSize& imageSize) {
    return findingsOf(lines, imageSize, nullptr);
}

Result<QList<PrivacyFinding>> scanSync(const QImage& image, const TextReader::Settings& s) {
    const Result<QList<platform::OcrLine>> lines = TextReader::read(image, s);
    if (!lines) return Result<QList<PrivacyFinding>>::failure(lines.error());
    const QImage gray = ImagePrep::toGray(image);
    QList<PrivacyFinding> findings = findingsOf(*lines, image.size(), &gray);
    // Counts only: what was found is private by definition.
    qCDebug(lcPrivacy, "%lld items in %lld lines", qint64(findings.size()), qint64(lines->size()));
    return findings;
}

Result<QList<PrivacyFinding>> scanSync(const QImage& image) { return scanSync(image, settings()); }

namespace {

QList<PrivacyFinding> findingsOrNone(const QImage& image) {
    Result<QList<PrivacyFinding>> found = scanSync(image);
    if (!found) qCWarning(lcPrivacy, "privacy scan failed: %s", qUtf8Printable(found.error()));
    return found ? *found : QList<PrivacyFinding>{};
}

}  // namespace

QFuture<QList<PrivacyFinding>> scan(const QImage& image) {
    return QtConcurrent::run(QThreadPool::globalInstance(), [image] { return findingsOrNone(image); });
}

void scan(const QImage& image, QObject* context, std::function<void(const QList<PrivacyFinding>&)> done) {
    // Not QFuture::then(context), which asserts when the context is destroyed before the result
    // arrives: the result is posted to the application object and dropped once the context is gone.
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([image, guard, done = std::move(done)] {
        const QList<PrivacyFinding> findings = findingsOrNone(image);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, findings] {
                if (guard && done) done(findings);
            },
            Qt::QueuedConnection);
    });
}

QString summary(const QList<PrivacyFinding>& findings) {
    std::map<PrivacyKind, int> counts;
    for (const PrivacyFinding& f : findings) ++counts[f.kind];
    QStringList parts;
    for (PrivacyKind kind : kAllPrivacyKinds) {
        const int n = counts[kind];
        if (n <= 0) continue;
        parts << counted(kind, n);
    }
    const int total = int(findings.size());
    const QString list = parts.join(QCoreApplication::translate("PrivacyScanner", ", "));
    return total == 1 ? QCoreApplication::translate("PrivacyScanner", "Hid 1 item: %1").arg(list)
                      : QCoreApplication::translate("PrivacyScanner", "Hid %n items: %1", nullptr, total).arg(list);
}

}  // namespace PrivacyScanner
