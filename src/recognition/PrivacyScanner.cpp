#include "recognition/PrivacyScanner.h"

#include "base/Spaces.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <map>

std::optional<PrivacyKind> privacyKindFromRaw(int raw) {
    if (raw < 0 || raw >= int(kAllPrivacyKinds.size())) return std::nullopt;
    return kAllPrivacyKinds[size_t(raw)];
}

QString privacyLabel(PrivacyKind kind) {
    switch (kind) {
    case PrivacyKind::card: return QStringLiteral("card number");
    case PrivacyKind::ssn: return QStringLiteral("ID number");
    case PrivacyKind::iban: return QStringLiteral("bank account");
    case PrivacyKind::ip: return QStringLiteral("IP address");
    case PrivacyKind::secret: return QStringLiteral("API key / token");
    case PrivacyKind::password: return QStringLiteral("password");
    case PrivacyKind::email: return QStringLiteral("email");
    case PrivacyKind::phone: return QStringLiteral("phone number");
    }
    return {};
}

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
    return s;
}

QRectF padded(const QRectF& box) {
    const double p = std::max(2.0, 0.18 * box.height());
    const double x0 = std::floor(box.left() - p), y0 = std::floor(box.top() - p);
    const double x1 = std::ceil(box.right() + p), y1 = std::ceil(box.bottom() + p);
    return QRectF(x0, y0, x1 - x0, y1 - y0);
}

QList<PrivacyFinding> findingsIn(const QList<platform::OcrLine>& lines, const QSize& imageSize) {
    QList<PrivacyFinding> findings;
    for (const platform::OcrLine& line : lines) {
        for (const PrivacyMatch& m : detect(line.text)) {
            const std::optional<QRect> box = line.boxOf(m.begin, m.end);
            if (!box) continue;
            // Top-left pixel rows to the bottom-left space of annotations.
            findings.append({m.kind, padded(spaces::flipY(QRectF(*box), imageSize.height()))});
        }
    }
    return findings;
}

Result<QList<PrivacyFinding>> scanSync(const QImage& image, const TextReader::Settings& s) {
    const Result<QList<platform::OcrLine>> lines = TextReader::read(image, s);
    if (!lines) return Result<QList<PrivacyFinding>>::failure(lines.error());
    return findingsIn(*lines, image.size());
}

Result<QList<PrivacyFinding>> scanSync(const QImage& image) { return scanSync(image, settings()); }

namespace {

QList<PrivacyFinding> findingsOrNone(const QImage& image) {
    Result<QList<PrivacyFinding>> found = scanSync(image);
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
            QCoreApplication::instance(), [guard, done, findings] {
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
        QString label = privacyLabel(kind);
        if (n != 1) label = kind == PrivacyKind::ip ? QStringLiteral("IP addresses") : label + QLatin1Char('s');
        parts << QStringLiteral("%1 %2").arg(n).arg(label);
    }
    const qsizetype total = findings.size();
    return QStringLiteral("Hid %1 item%2: %3").arg(total).arg(total == 1 ? "" : "s").arg(parts.join(QStringLiteral(", ")));
}

}  // namespace PrivacyScanner
