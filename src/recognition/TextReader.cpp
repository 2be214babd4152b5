#include "recognition/TextReader.h"

#include "recognition/ImagePrep.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace TextReader {
namespace {

using platform::OcrLine;
using platform::OcrSymbol;

// Lines are enlarged to about this height before they are read: the recogniser's line model
// reads small screen text (7-pixel x-height) far better once it is two or three times larger.
constexpr double kTargetLineHeight = 48.0;
constexpr double kMaxEnlargement = 4.0;

// Independent lines are read at the same time, one recogniser per worker.
QThreadPool& linePool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        return p;
    }();
    return *pool;
}

void reportOnce(const QString& problem) {
    static std::once_flag once;
    std::call_once(once, [&] {
        std::fprintf(stderr, "orvindel: text recognition is unavailable: %s\n", problem.toLocal8Bit().constData());
    });
}

// A rectangle of the enlarged line image back in pixels of the source, rounded outwards.
QRect toSource(const QRect& r, double factor, int margin, const QPoint& origin) {
    const double x0 = (r.left() - margin) / factor, y0 = (r.top() - margin) / factor;
    const double x1 = (r.right() + 1 - margin) / factor, y1 = (r.bottom() + 1 - margin) / factor;
    const int l = int(std::floor(x0)), t = int(std::floor(y0));
    return QRect(l + origin.x(), t + origin.y(), std::max(1, int(std::ceil(x1)) - l), std::max(1, int(std::ceil(y1)) - t));
}

struct LineJob {
    QRect rect;  // in the source image
};

OcrLine readOne(const QImage& gray, const LineJob& job, const platform::OcrOptions& options) {
    const double factor = std::clamp(kTargetLineHeight / std::max(1, job.rect.height()), 1.0, kMaxEnlargement);
    const int margin = int(std::lround(kTargetLineHeight / 3));
    const QImage img = ImagePrep::lineImage(gray, job.rect, factor, margin);
    OcrLine merged;
    if (img.isNull()) return merged;
    Result<QList<OcrLine>> read = platform::ocrEngine().readLines(img, platform::OcrLayout::singleLine, options);
    if (!read) return merged;
    // One line was asked for; should the recogniser still split it, the pieces are one line.
    for (const OcrLine& piece : *read) {
        if (!merged.text.isEmpty()) merged.text += QLatin1Char(' ');
        const int offset = int(merged.text.size());
        merged.text += piece.text;
        for (OcrSymbol s : piece.symbols) {
            s.begin += offset;
            s.end += offset;
            if (!s.box.isEmpty()) s.box = toSource(s.box, factor, margin, job.rect.topLeft());
            merged.symbols.append(s);
        }
        const QRect box = toSource(piece.box, factor, margin, job.rect.topLeft());
        merged.box = merged.box.isEmpty() ? box : merged.box.united(box);
    }
    return merged;
}

}  // namespace

QList<OcrLine> read(const QImage& image, const Settings& settings) {
    if (image.isNull() || image.width() < 3 || image.height() < 3) return {};
    platform::OcrEngine& engine = platform::ocrEngine();
    platform::OcrOptions options;
    options.dictionaries = settings.dictionaries;
    options.languages = settings.languages;
    options.dataPath = settings.dataPath;
    if (Status s = engine.available(options); !s) {
        reportOnce(s.error());
        return {};
    }
    const QImage gray = ImagePrep::toGray(image);
    if (!settings.prepare) {
        Result<QList<OcrLine>> lines = engine.readLines(gray, platform::OcrLayout::page, options);
        return lines ? *lines : QList<OcrLine>{};
    }

    QImage layout = gray;
    ImagePrep::normalisePolarity(layout);
    Result<QList<QRect>> found = engine.findLines(layout, options);
    if (!found) return {};
    QList<LineJob> jobs;
    for (const QRect& r : *found) {
        // A little room around the line keeps the soft edges of its letters.
        const int pad = std::max(2, r.height() / 10);
        jobs.append({r.adjusted(-pad, -pad, pad, pad) & gray.rect()});
    }
    const std::function<OcrLine(const LineJob&)> work = [&](const LineJob& job) { return readOne(gray, job, options); };
    const QList<OcrLine> lines = QtConcurrent::blockingMapped<QList<OcrLine>>(&linePool(), jobs, work);
    QList<OcrLine> kept;
    for (const OcrLine& l : lines)
        if (!l.text.trimmed().isEmpty()) kept.append(l);
    return kept;
}

}  // namespace TextReader
