#include "recognition/TextReader.h"

#include "recognition/GlyphRepairs.h"
#include "recognition/ImagePrep.h"
#include "recognition/LineFinder.h"
#include "recognition/LineLayout.h"
#include "recognition/Median.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>

namespace TextReader {
namespace {

using platform::OcrLine;
using platform::OcrSymbol;

// The white margin set around a line before it is read, in pixels of the enlarged line.
constexpr int kMargin = 12;
constexpr double kMaxEnlargement = 4.0;
constexpr float kLeastConfidence = 10;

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
    return QRect(l + origin.x(), t + origin.y(), std::max(1, int(std::ceil(x1)) - l),
                 std::max(1, int(std::ceil(y1)) - t));
}

struct LineJob {
    QRect rect;  // in the source image
    QRect band;  // the rows and columns of the line's ink as found, in the source image
};

// One line of the source read at one enlargement; empty when nothing could be read there.
OcrLine readAt(const QImage& gray, const LineJob& job, double factor, const platform::OcrOptions& options) {
    const QImage img = ImagePrep::lineImage(gray, job.rect, factor, kMargin);
    OcrLine merged;
    if (img.isNull()) return {};
    Result<QList<OcrLine>> read = platform::ocrEngine().readLines(img, platform::OcrLayout::singleLine, options);
    if (!read) return {};
    // One line was asked for; should the recogniser still split it, the pieces are one line.
    merged.confidence = 0;
    for (const OcrLine& piece : *read) {
        merged.confidence = std::max(merged.confidence, piece.confidence);
        if (!merged.text.isEmpty()) merged.text += QLatin1Char(' ');
        const int offset = int(merged.text.size());
        merged.text += piece.text;
        for (OcrSymbol s : piece.symbols) {
            s.begin += offset;
            s.end += offset;
            if (!s.box.isEmpty()) s.box = toSource(s.box, factor, kMargin, job.rect.topLeft());
            merged.symbols.append(s);
        }
        const QRect box = toSource(piece.box, factor, kMargin, job.rect.topLeft());
        merged.box = merged.box.isEmpty() ? box : merged.box.united(box);
    }
    // What the recogniser itself doubts this much is a pattern read as letters, not text. Real
    // lines score above 50, but a run of one digit ("4111 1111 1111 1111", a card number) scores
    // under 20; frames and panel edges, which once scored under 30, are no longer read as lines.
    if (merged.text.trimmed().isEmpty() || merged.confidence < kLeastConfidence) return {};
    return merged;
}

// One line of the source, read on its own; empty when nothing could be read there.
OcrLine readOne(const QImage& gray, const LineJob& job, double lineHeight, const platform::OcrOptions& options) {
    const double factor = std::clamp(lineHeight / std::max(1, job.rect.height()), 1.0, kMaxEnlargement);
    OcrLine line = readAt(gray, job, factor, options);
    if (!line.text.isEmpty()) {
        // A line of marks only ("=" between an aligned key and its value, "--") has symbol boxes
        // a few pixels high; it stands as high as the row it was found in, so that it is joined
        // with the row's other pieces.
        if (line.box.height() < 0.6 * job.band.height()) {
            line.box.setTop(std::min(line.box.top(), job.band.top()));
            line.box.setBottom(std::max(line.box.bottom(), job.band.bottom()));
        }
        return line;
    }
    // The line model now and then reads nothing at all in a short line of bold letters that it
    // reads well at another size ("Name", "Email" in a table's header): a line with ink but no
    // text is read once more at about two thirds the size.
    const double smaller = std::max(1.0, factor * 0.65);
    return smaller < factor ? readAt(gray, job, smaller, options) : line;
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

    // Lines are found on a copy turned dark on light everywhere, and read from the image itself,
    // each stretch of a line in the polarity that suits it.
    QImage layout = gray;
    ImagePrep::normalisePolarity(layout);
    const QList<QRect> merged = LineLayout::mergeNeighbours(LineFinder::lines(layout));
    // A line of capitals and digits, or of short letters only, has a lower ink box than a line
    // of mixed text in the same font: it is read with the room of a typical line around it, so
    // that it is enlarged like its neighbours and not to twice their size.
    QList<int> heights;
    for (const QRect& r : merged) heights.append(r.height());
    const int usual = heights.isEmpty() ? 0 : recognition::median(heights);
    QList<LineJob> jobs;
    for (const QRect& found : merged) {
        QRect r = found;
        if (r.height() < usual) {
            const int more = usual - r.height();
            r.adjust(0, -more / 2, 0, more - more / 2);
        }
        // A little room around the line keeps the soft edges of its letters, more at the ends.
        const int pad = std::max(2, r.height() / 10), ends = std::max(2, r.height() / 2);
        jobs.append({r.adjusted(-ends, -pad, ends, pad) & gray.rect(), found});
    }
    const bool quick = settings.quickLineHeight > 0 && settings.readFully;
    // Each line is read again at once where it needs to be, and put right, by the worker that
    // read it, so that the workers stay busy.
    const std::function<OcrLine(const LineJob&)> work = [&](const LineJob& job) {
        OcrLine line = readOne(gray, job, quick ? settings.quickLineHeight : settings.lineHeight, options);
        if (quick && (line.text.trimmed().isEmpty() || settings.readFully(line.text)))
            line = readOne(gray, job, settings.lineHeight, options);
        if (line.text.trimmed().isEmpty()) return OcrLine{};
        // What the recogniser is known to get wrong in screen text, put right from the image.
        return GlyphRepairs::repaired(line, gray);
    };
    const QList<OcrLine> read = QtConcurrent::blockingMapped<QList<OcrLine>>(&linePool(), jobs, work);
    // Pieces far apart on one line are separate texts; pieces of one row that the layout put
    // into separate blocks (aligned columns) belong together.
    QList<OcrLine> pieces;
    for (const OcrLine& l : read)
        if (!l.text.isEmpty()) pieces += LineLayout::splitAtWideGaps(l);
    return LineLayout::joinRows(pieces, &gray);
}

}  // namespace TextReader
