#include "recognition/TextFixtures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <vector>

namespace fixtures {
namespace {

const QColor kLightGround(0xff, 0xff, 0xff), kLightInk(0x1f, 0x23, 0x28);
const QColor kDarkGround(0x1e, 0x1f, 0x22), kDarkInk(0xdc, 0xdd, 0xe0);

QFont fontOf(const Style& style) {
    QFont f(style.family);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(style.pointSize);
    return f;
}

// A painter on an image of `sizePt` points at the style's scale, ground already filled.
QImage canvas(QSize sizePt, const Style& style) {
    QImage img(QSize(int(sizePt.width() * style.scale), int(sizePt.height() * style.scale)), QImage::Format_RGB32);
    img.fill(style.dark ? kDarkGround : kLightGround);
    img.setDevicePixelRatio(style.scale);
    return img;
}

QRect deviceRect(const QRectF& pt, double scale) {
    return QRectF(pt.x() * scale, pt.y() * scale, pt.width() * scale, pt.height() * scale).toAlignedRect();
}

// Draws lines from `topLeft` (points) down; returns their rectangles in device pixels.
QList<QRect> drawLines(QPainter& p, const QStringList& lines, QPointF topLeft, const Style& style,
                       double spacing = 1.3) {
    const QFont font = fontOf(style);
    p.setFont(font);
    const QFontMetricsF fm(font, p.device());
    QList<QRect> rects;
    double y = topLeft.y();
    for (const QString& line : lines) {
        p.drawText(QPointF(topLeft.x(), y + fm.ascent()), line);
        rects << deviceRect(QRectF(topLeft.x(), y, fm.horizontalAdvance(line), fm.height()), style.scale);
        y += fm.height() * spacing;
    }
    return rects;
}

QString normalised(const QString& s) { return s.simplified(); }

}  // namespace

QString prose() {
    return QStringLiteral(
        "The quarterly report is due on Friday, so please send your figures to the finance team before noon. "
        "Our new office opens next month on the third floor of the building across the river. "
        "Remember to back up your files before the system upgrade that starts at eight in the evening. "
        "The meeting about the product launch has moved to the large room next to the kitchen. "
        "Customers asked for a darker theme, faster search and a simpler way to share their work with others. "
        "Every change to the main branch needs a review from at least one other person on the team. "
        "The weather service expects heavy rain over the weekend, with strong winds along the coast. "
        "Please read the safety notes carefully and sign the form at the bottom of the second page. "
        "Tickets for the summer concert are available from the front desk until the end of the week. "
        "The library will stay open late during the exam period, and coffee will be served in the hall. "
        "A short survey about the new travel policy will arrive in your inbox later this afternoon. "
        "Our support staff answered more questions this month than in any other month of the year. "
        "The garden behind the museum has hundreds of plants from every part of the world. "
        "When the download has finished, open the folder and drag the program into your applications. "
        "Several readers wrote to thank the author for the clear and friendly tone of the final chapter. "
        "The train to the airport leaves every twenty minutes from the platform at the far end of the station.");
}

QStringList wrap(const QString& text, const Style& style, int widthPx) {
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDevicePixelRatio(style.scale);
    const QFontMetricsF fm(fontOf(style), &probe);
    const double limit = widthPx / style.scale;
    QStringList out;
    QString line;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + ' ' + word;
        if (!line.isEmpty() && fm.horizontalAdvance(candidate) > limit) {
            out << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty()) out << line;
    return out;
}

Shot lines(const QStringList& lines, const Style& style) {
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDevicePixelRatio(style.scale);
    const QFontMetricsF fm(fontOf(style), &probe);
    double width = 0;
    for (const QString& l : lines) width = std::max(width, fm.horizontalAdvance(l));
    const QSize sizePt(int(width) + 80, int(fm.height() * 1.3 * lines.size()) + 60);
    Shot shot;
    shot.image = canvas(sizePt, style);
    QPainter p(&shot.image);
    p.setPen(style.dark ? kDarkInk : kLightInk);
    shot.lineRects = drawLines(p, lines, QPointF(40, 30), style);
    p.end();
    shot.image.setDevicePixelRatio(1);
    shot.lines = lines;
    return shot;
}

Shot blocks(const QList<Block>& blocks, const Style& style, QSize sizePt) {
    Shot shot;
    shot.image = canvas(sizePt, style);
    QPainter p(&shot.image);
    p.setPen(style.dark ? kDarkInk : kLightInk);
    for (const Block& b : blocks) {
        shot.lineRects += drawLines(p, b.lines, b.offsetPt, style);
        shot.lines += b.lines;
    }
    p.end();
    shot.image.setDevicePixelRatio(1);
    return shot;
}

QRect spanRect(const QString& line, const QRect& lineRect, int begin, int end, const Style& style) {
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDevicePixelRatio(style.scale);
    const QFontMetricsF fm(fontOf(style), &probe);
    const double x0 = fm.horizontalAdvance(line.left(begin)) * style.scale;
    const double x1 = fm.horizontalAdvance(line.left(end)) * style.scale;
    return QRectF(lineRect.x() + x0, lineRect.y(), x1 - x0, lineRect.height()).toAlignedRect();
}

Shot screen(const Style& style, QSize sizePt) {
    // Grounds of the parts of the window: the page in the style's theme, a sidebar that is dark in
    // both themes (as in many chat and mail programs), a toolbar and a status bar.
    const QColor page = style.dark ? kDarkGround : kLightGround;
    const QColor pageInk = style.dark ? kDarkInk : kLightInk;
    const QColor sideGround = style.dark ? QColor(0x2b, 0x2d, 0x31) : kDarkGround;
    const QColor barGround = style.dark ? QColor(0x2b, 0x2d, 0x31) : QColor(0xf0, 0xf1, 0xf3);
    const QColor statusGround = style.dark ? QColor(0x11, 0x12, 0x14) : QColor(0x2b, 0x57, 0x9a);
    const double W = sizePt.width(), H = sizePt.height();
    const double sideW = std::max(200.0, std::round(W * 0.16));

    Style side = style;
    side.pointSize = style.pointSize + 1;
    Style bar = side;
    Shot shot;
    shot.image = canvas(sizePt, style);
    shot.image.fill(page);
    QPainter p(&shot.image);

    p.fillRect(QRectF(0, 0, sideW, H), sideGround);
    p.setPen(kDarkInk);
    const QFontMetricsF sfm(fontOf(side), &shot.image);
    const int sideLines = int((H - 40) / (sfm.height() * 1.45));
    const QStringList entries =
        wrap(prose(), Style{side.dark, side.pointSize, 1.0, side.family}, int(sideW - 40)).mid(0, sideLines);
    const QList<QRect> sideRects = drawLines(p, entries, QPointF(20, 20), side, 1.45);

    const double barH = sfm.height() + 20;
    p.fillRect(QRectF(sideW, 0, W - sideW, barH), barGround);
    p.setPen(pageInk);
    const QStringList buttons{"New message", "Reply to all", "Forward", "Archive", "Move to folder", "Print"};
    QStringList barLines;
    QList<QRect> barRects;
    double x = sideW + 30;
    for (const QString& b : buttons) {
        if (x + sfm.horizontalAdvance(b) > W - 20) break;
        barRects += drawLines(p, {b}, QPointF(x, 10), bar);
        barLines << b;
        x += sfm.horizontalAdvance(b) + 48;
    }

    const double statusH = sfm.height() + 12;
    const QFontMetricsF pfm(fontOf(style), &shot.image);
    const double colW = (W - sideW - 30 - 40 - 30) / 2;
    QString body;
    for (int i = 0; i < 8; ++i) body += prose() + ' ';
    const QStringList text = wrap(body, Style{style.dark, style.pointSize, 1.0, style.family}, int(colW));
    const int perColumn = int((H - barH - statusH - 40) / (pfm.height() * 1.3));
    const QStringList left = text.mid(0, perColumn), right = text.mid(perColumn, perColumn);
    const QList<QRect> leftRects = drawLines(p, left, QPointF(sideW + 30, barH + 20), style);
    const QList<QRect> rightRects = drawLines(p, right, QPointF(sideW + 30 + colW + 40, barH + 20), style);

    p.fillRect(QRectF(sideW, H - statusH, W - sideW, statusH), statusGround);
    p.setPen(QColor(0xf2, 0xf3, 0xf5));
    const QString status = "Connected to the mail server, all folders are up to date";
    const QList<QRect> statusRects = drawLines(p, {status}, QPointF(sideW + 30, H - statusH + 6), style);
    p.end();
    shot.image.setDevicePixelRatio(1);

    // The toolbar's buttons stand in one row: one line of text.
    QRect barRect;
    for (const QRect& r : barRects) barRect |= r;
    shot.lines = entries + QStringList{barLines.join(' ')} + left + right + QStringList{status};
    shot.lineRects = sideRects + QList<QRect>{barRect} + leftRects + rightRects + statusRects;
    return shot;
}

Shot screen() {
    Style style;
    style.pointSize = 11;
    return screen(style, QSize(1920, 1080));
}

QString tesseractCommand(const QImage& image, const QString& dir, const QString& name) {
    const QString path = dir + "/" + name + ".png";
    if (!image.save(path)) return {};
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OMP_THREAD_LIMIT", "1");
    p.setProcessEnvironment(env);
    p.start("tesseract", {path, "-"});
    if (!p.waitForFinished(120000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int editDistance(const QString& a, const QString& b) {
    std::vector<int> prev(size_t(b.size()) + 1), cur(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j) prev[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        cur[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int sub = prev[size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1);
            cur[size_t(j)] = std::min({sub, prev[size_t(j)] + 1, cur[size_t(j - 1)] + 1});
        }
        std::swap(prev, cur);
    }
    return prev[size_t(b.size())];
}

double characterErrorRate(const QStringList& expected, const QString& actual) {
    QStringList got;
    for (const QString& l : actual.split('\n'))
        if (!normalised(l).isEmpty()) got << normalised(l);
    std::vector<bool> used(size_t(got.size()), false);
    long errors = 0, total = 0;
    for (const QString& raw : expected) {
        const QString want = normalised(raw);
        total += want.size();
        int best = int(want.size());
        qsizetype bestIndex = -1;
        for (qsizetype i = 0; i < got.size(); ++i) {
            if (used[size_t(i)]) continue;
            // Lines of very different length cannot beat deleting the whole line.
            if (std::abs(got[i].size() - want.size()) >= best) continue;
            const int d = editDistance(want, got[i]);
            if (d < best) {
                best = d;
                bestIndex = i;
            }
        }
        if (bestIndex >= 0) used[size_t(bestIndex)] = true;
        errors += best;
    }
    for (qsizetype i = 0; i < got.size(); ++i)
        if (!used[size_t(i)]) errors += got[i].size();
    return total ? double(errors) / double(total) : (errors ? 1.0 : 0.0);
}

}  // namespace fixtures
