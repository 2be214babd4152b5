#include "recognition/TextReader.h"

#include "recognition/ImagePrep.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>

namespace TextReader {
namespace {

using platform::OcrLine;
using platform::OcrSymbol;

// Lines are enlarged to about this height before they are read: the recogniser's line model
// reads small screen text (7-pixel x-height) far better once it is two or three times larger.
constexpr double kTargetLineHeight = 36.0;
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

// Pieces of one line far apart (a label and its value across a panel, toolbar buttons) are
// separate pieces of text, as a person reads them: the line is cut where the gap between two
// characters is wider than this many line heights. Spaces between words stay far below it.
constexpr double kSplitGap = 1.5;

QList<OcrLine> splitAtWideGaps(const OcrLine& line) {
    QList<OcrLine> out;
    const int gapLimit = int(std::lround(kSplitGap * std::max(1, line.box.height())));
    int pieceBegin = 0;
    int first = 0;  // first symbol of the piece
    auto finish = [&](int lastSymbol, int textEnd) {
        OcrLine piece;
        const QString text = line.text.mid(pieceBegin, textEnd - pieceBegin);
        int lead = 0;
        while (lead < text.size() && text[lead].isSpace()) ++lead;
        piece.text = text.trimmed();
        const int shift = pieceBegin + lead;
        for (int i = first; i <= lastSymbol; ++i) {
            OcrSymbol sym = line.symbols[i];
            sym.begin -= shift;
            sym.end -= shift;
            piece.symbols.append(sym);
            if (!sym.box.isEmpty()) piece.box = piece.box.isEmpty() ? sym.box : piece.box.united(sym.box);
        }
        if (!piece.text.isEmpty()) out.append(piece);
    };
    for (int i = 1; i < line.symbols.size(); ++i) {
        const QRect& a = line.symbols[i - 1].box;
        const QRect& b = line.symbols[i].box;
        if (a.isEmpty() || b.isEmpty() || b.left() - (a.right() + 1) <= gapLimit) continue;
        finish(i - 1, line.symbols[i].begin);
        pieceBegin = line.symbols[i].begin;
        first = i;
    }
    if (first == 0) return {line};
    finish(int(line.symbols.size()) - 1, int(line.text.size()));
    return out;
}

QList<OcrLine> readOne(const QImage& gray, const LineJob& job, const platform::OcrOptions& options) {
    const double factor = std::clamp(kTargetLineHeight / std::max(1, job.rect.height()), 1.0, kMaxEnlargement);
    const int margin = int(std::lround(kTargetLineHeight / 3));
    const QImage img = ImagePrep::lineImage(gray, job.rect, factor, margin);
    OcrLine merged;
    if (img.isNull()) return {};
    Result<QList<OcrLine>> read = platform::ocrEngine().readLines(img, platform::OcrLayout::singleLine, options);
    if (!read) return {};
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
    if (merged.text.trimmed().isEmpty()) return {};
    return splitAtWideGaps(merged);
}

}  // namespace

Result<QList<OcrLine>> read(const QImage& image, const Settings& settings) {
    using Lines = Result<QList<OcrLine>>;
    if (image.isNull()) return Lines::failure(QStringLiteral("there is no image"));
    if (image.width() < 3 || image.height() < 3) return QList<OcrLine>{};
    platform::OcrEngine& engine = platform::ocrEngine();
    platform::OcrOptions options;
    options.dictionaries = settings.dictionaries;
    options.languages = settings.languages;
    options.dataPath = settings.dataPath;
    if (Status s = engine.available(options); !s) return Lines::failure(s.error());
    const QImage gray = ImagePrep::toGray(image);
    if (!settings.prepare) {
        return engine.readLines(gray, platform::OcrLayout::page, options);
    }

    QImage layout = gray;
    ImagePrep::normalisePolarity(layout);
    Result<QList<QRect>> found = engine.findLines(layout, options);
    if (!found) return Lines::failure(found.error());
    QList<LineJob> jobs;
    for (const QRect& r : *found) {
        // A little room around the line keeps the soft edges of its letters.
        const int pad = std::max(2, r.height() / 10);
        jobs.append({r.adjusted(-pad, -pad, pad, pad) & gray.rect()});
    }
    const std::function<QList<OcrLine>(const LineJob&)> work = [&](const LineJob& job) { return readOne(gray, job, options); };
    const QList<QList<OcrLine>> pieces = QtConcurrent::blockingMapped<QList<QList<OcrLine>>>(&linePool(), jobs, work);
    QList<OcrLine> kept;
    for (const QList<OcrLine>& line : pieces)
        for (const OcrLine& l : line)
            if (!l.text.trimmed().isEmpty()) kept.append(l);
    return kept;
}

}  // namespace TextReader
