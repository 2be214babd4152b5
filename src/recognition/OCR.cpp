#include "recognition/OCR.h"

#include "platform/Clipboard.h"
#include "recognition/Confusables.h"
#include "recognition/Log.h"

#include <QCoreApplication>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <unicode/uloc.h>

#include <cmath>

namespace OCR {
namespace {

struct Placed {
    const platform::OcrLine* line;
    double centreY;  // 0 at the bottom of the image, 1 at the top
    double minX;     // 0 at the left, 1 at the right
};

bool comesBefore(const Placed& a, const Placed& b) {
    const double dy = a.centreY - b.centreY;
    if (std::abs(dy) > 0.01) return dy > 0;
    return a.minX < b.minX;
}

// The engine's name for one locale language, or nothing.
QString engineLanguage(const QString& uiLanguage) {
    const QLocale locale(uiLanguage);
    if (locale.language() == QLocale::C) return {};
    if (locale.language() == QLocale::Chinese) {
        const bool traditional = locale.script() == QLocale::TraditionalHanScript ||
                                 locale.territory() == QLocale::Taiwan || locale.territory() == QLocale::HongKong;
        return traditional ? QStringLiteral("chi_tra") : QStringLiteral("chi_sim");
    }
    // The engine names its data after ISO 639-2/T codes, which is what ICU gives for a language.
    const QByteArray code = locale.name().section('_', 0, 0).toLatin1();
    const char* iso3 = uloc_getISO3Language(code.constData());
    return iso3 && *iso3 ? QString::fromLatin1(iso3) : QString();
}

}  // namespace

QStringList languagesFor(const QStringList& uiLanguages) {
    QStringList out{QStringLiteral("eng")};
    for (const QString& ui : uiLanguages) {
        const QString code = engineLanguage(ui);
        if (!code.isEmpty() && !out.contains(code)) out << code;
    }
    return out;
}

TextReader::Settings settings() {
    TextReader::Settings s;
    s.dictionaries = true;
    // Measured over the drawn corpus: lines enlarged to 24 pixels read as well as at 36 (1.25 %
    // of characters wrong against 1.28 %, word recall 0.985 against 0.984), in 13 % less time;
    // at 22 the small interface screens lose words (0.976).
    s.lineHeight = 24;
    // English plus the languages of the locale that have data installed: the nearest this
    // recogniser comes to detecting the language by itself.
    const QStringList installed = platform::ocrEngine().installedLanguages({});
    for (const QString& code : languagesFor(QLocale::system().uiLanguages()))
        if (code == QLatin1String("eng") || installed.contains(code)) s.languages.append(code);
    s.languages.removeDuplicates();
    return s;
}

Status available(const TextReader::Settings& s) {
    platform::OcrOptions options;
    options.languages = s.languages;
    options.dataPath = s.dataPath;
    return platform::ocrEngine().available(options);
}

QString joinInReadingOrder(const QList<platform::OcrLine>& lines, const QSize& imageSize) {
    const double w = std::max(1, imageSize.width()), h = std::max(1, imageSize.height());
    QList<Placed> placed;
    for (const platform::OcrLine& l : lines) {
        const QRectF b = QRectF(l.box);
        placed.append({&l, 1.0 - (b.top() + b.height() / 2) / h, b.left() / w});
    }
    // Insertion sort: stable, and well defined for this order, which is not transitive (three
    // lines each within 1 % of the next need not be within 1 % of each other).
    for (qsizetype i = 1; i < placed.size(); ++i) {
        const Placed p = placed[i];
        qsizetype j = i;
        while (j > 0 && comesBefore(p, placed[j - 1])) {
            placed[j] = placed[j - 1];
            --j;
        }
        placed[j] = p;
    }
    QStringList texts;
    for (const Placed& p : placed) texts << p.line->text;
    return texts.join(QLatin1Char('\n'));
}

Result<QString> tryRecognize(const QImage& image, const TextReader::Settings& s) {
    QElapsedTimer timer;
    timer.start();
    const Result<QList<platform::OcrLine>> lines = TextReader::read(image, s);
    if (!lines) {
        qCWarning(lcOcr, "text recognition failed: %s", qUtf8Printable(lines.error()));
        return Result<QString>::failure(lines.error());
    }
    // How much and how fast, never what: recognised text stays out of the log.
    qCDebug(lcOcr, "%lld lines in a %dx%d image in %lld ms (%s)", qint64(lines->size()), image.width(), image.height(),
            qint64(timer.elapsed()), qUtf8Printable(s.languages.join('+')));
    // Keys read with a look-alike in their published prefix are copied as the keys they are.
    QList<platform::OcrLine> read = *lines;
    for (platform::OcrLine& l : read) l.text = Confusables::keysAsFound(l.text);
    return joinInReadingOrder(read, image.size());
}

QString recognizeSync(const QImage& image, const TextReader::Settings& s) {
    Result<QString> text = tryRecognize(image, s);
    return text ? *text : QString();
}

QString recognizeSync(const QImage& image) { return recognizeSync(image, settings()); }

QFuture<QString> recognize(const QImage& image) {
    return QtConcurrent::run(QThreadPool::globalInstance(), [image] { return recognizeSync(image); });
}

void recognize(const QImage& image, QObject* context, std::function<void(const Result<QString>&)> done) {
    // Not QFuture::then(context): in Qt 6.4 a receiver deleted before the result arrives trips an
    // assertion there. The result is posted to the application object and dropped once the
    // receiver is gone.
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([image, guard, done = std::move(done)] {
        const Result<QString> text = tryRecognize(image, settings());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, text] {
                if (guard && done) done(text);
            },
            Qt::QueuedConnection);
    });
}

QString copiedMessage(const QString& text) {
    if (text.isEmpty()) return QCoreApplication::translate("OCR", "No text found");
    qsizetype n = 0;
    for (QStringView piece : QStringView(text).split(QLatin1Char('\n')))
        if (!piece.isEmpty()) ++n;
    // One is a text of its own, so that English needs no catalogue for its plural.
    return n == 1 ? QCoreApplication::translate("OCR", "Copied text (1 line)")
                  : QCoreApplication::translate("OCR", "Copied text (%n lines)", nullptr, int(n));
}

QString copyToClipboard(const QString& text) {
    if (!text.isEmpty()) {
        auto mime = std::make_unique<QMimeData>();
        mime->setText(text);
        const Status copied = platform::clipboard().set(std::move(mime));
        if (!copied) return QCoreApplication::translate("OCR", "Text found, but not copied: %1").arg(copied.error());
    }
    return copiedMessage(text);
}

}  // namespace OCR
