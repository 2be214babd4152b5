/*
 * Makes the pictures the scroll tests feed in and the answers they expect. A document is drawn
 * once from a seeded generator, viewOf cuts the frame seen at one scroll offset with the fixed
 * header and footer on top, and pageOf builds the stitched page those frames should give. Both
 * must get the same Chrome, or expected and actual pages differ at the edges. The comparison
 * functions then look for the first row that does not match.
 */
#include "TestPages.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>

namespace testpages {
namespace {

// drawCode picks from this table with a literal 40, so the number there has to change along with
// the number of words here.
const char* const kWords[] = {
    "capture", "region",  "scroll", "window", "stitch",  "frame", "header", "footer", "pixel",  "row",
    "screen",  "image",   "tall",   "page",   "content", "match", "shift",  "band",   "result", "panel",
    "border",  "status",  "text",   "list",   "browser", "chat",  "editor", "code",   "line",   "seam",
    "doubled", "missing", "every",  "moving", "fixed",   "bar",   "thumb",  "track",  "blank",  "gap",
};

// Needs at least one word, because the first letter of the first word is made upper case. Every
// word takes one number from the shared generator, so changing the count alters everything drawn
// afterwards.
QString sentence(QRandomGenerator& rng, int words) {
    QStringList out;
    for (int i = 0; i < words; ++i) out << kWords[rng.bounded(int(std::size(kWords)))];
    out[0][0] = out[0][0].toUpper();
    return out.join(' ') + '.';
}

// One block of the document at `y`; returns the y below it.
int drawParagraph(QPainter& p, QRandomGenerator& rng, int y, int width) {
    QFont font("DejaVu Sans");
    font.setPixelSize(14 + rng.bounded(4));
    p.setFont(font);
    p.setPen(QColor(30, 30, 30));
    // Three to eight lines of five to ten words each. Text is placed by its baseline, which is why
    // the pixel size is added to y.
    const int lines = 3 + rng.bounded(6);
    const int lineHeight = font.pixelSize() + 8;
    for (int i = 0; i < lines; ++i) {
        p.drawText(24, y + font.pixelSize(), sentence(rng, 5 + rng.bounded(6)));
        y += lineHeight;
    }
    // Lines are not wrapped to the width; what runs past the right edge is clipped by the painter.
    Q_UNUSED(width);
    return y + 18;
}

int drawHeading(QPainter& p, QRandomGenerator& rng, int y, int width) {
    QFont font("DejaVu Serif");
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(10, 40, 90));
    p.drawText(24, y + 28, sentence(rng, 3));
    p.fillRect(24, y + 40, width - 80, 2, QColor(200, 205, 215));  // the rule under a heading
    return y + 60;
}

// Code: a tinted block in a fixed font whose lines repeat ("}" and blank-ish lines), the kind of
// content that tempts a matcher into the wrong movement.
int drawCode(QPainter& p, QRandomGenerator& rng, int y, int width) {
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(13);
    p.setFont(font);
    const int lines = 6 + rng.bounded(8);
    const int lineHeight = 18;
    p.fillRect(24, y, width - 80, lines * lineHeight + 16, QColor(245, 246, 248));
    p.setPen(QColor(60, 60, 120));
    for (int i = 0; i < lines; ++i) {
        // Kinds 2 and 3 both give the assignment, so about half the lines are one of the two
        // repeated texts. The line index in the call keeps the assignments within one block
        // distinct.
        const int kind = rng.bounded(4);
        const QString text =
            kind == 0   ? QString("}")
            : kind == 1 ? QString("    return value;")
                        : QString("    auto %1 = %2(%3);").arg(kWords[rng.bounded(40)], kWords[rng.bounded(40)]).arg(i);
        p.drawText(36, y + 8 + (i + 1) * lineHeight - 4, text);
    }
    // The tint covers 16 rows more than the lines and 20 white rows follow: 6 lines give 124
    // tinted rows and a return of y + 144.
    return y + lines * lineHeight + 36;
}

int drawPicture(QPainter& p, QRandomGenerator& rng, int y, int width) {
    const int h = 120 + rng.bounded(260);
    const int w = std::min(width - 80, 200 + int(rng.bounded(400)));
    // The picture keeps within the same margins as headings and code. When it fills the whole
    // width no room is left to move it, and the lower limit of 1 makes the draw give 0, so it
    // starts at x 24.
    const QRect r(24 + int(rng.bounded(std::max(1, width - 80 - w))), y, w, h);
    QRadialGradient g(r.center(), std::max(w, h) * 0.7);
    g.setColorAt(0, QColor::fromHsv(rng.bounded(360), 120, 250));
    g.setColorAt(1, QColor::fromHsv(rng.bounded(360), 200, 120));
    p.fillRect(r, g);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor::fromHsv(rng.bounded(360), 180, 230, 180));
        p.setPen(Qt::NoPen);
        const int d = 20 + rng.bounded(80);
        p.drawEllipse(QRect(r.x() + rng.bounded(std::max(1, w - d)), r.y() + rng.bounded(std::max(1, h - d)), d, d));
    }
    // The painter is shared with the blocks that follow, so the hint is put back.
    p.setRenderHint(QPainter::Antialiasing, false);
    return y + h + 24;
}

}  // namespace

QImage noiseDocument(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        // The top byte is set to ff as RGB32 expects; only the lower 24 bits are random. Pixels
        // are filled row by row, so at the same width and seed a shorter document equals the top
        // of a taller one.
        for (int x = 0; x < width; ++x) row[x] = 0xff000000u | (rng.generate() & 0xffffffu);
    }
    return image;
}

QImage renderedDocument(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QRandomGenerator rng(seed);
    QPainter p(&image);
    int y = 8;
    // Each branch moves y down, so the loop ends. The last block may begin just above the bottom
    // and is clipped there.
    while (y < height) {
        // Of ten values, five give a paragraph, one a heading, two code, one a picture and one a
        // gap of 40 to 159 rows.
        const int pick = rng.bounded(10);
        if (pick < 5) y = drawParagraph(p, rng, y, width);
        else if (pick < 6) y = drawHeading(p, rng, y, width);
        else if (pick < 8) y = drawCode(p, rng, y, width);
        else if (pick < 9) y = drawPicture(p, rng, y, width);
        else y += 40 + rng.bounded(120);  // a blank gap: rows that prove nothing
    }
    return image;
}

Chrome windowChrome(int width, int headerRows, int footerRows, int scrollBar) {
    Chrome c;
    // Only the width is kept here. The thumb depends on the scroll offset, so viewOf draws the bar
    // for each frame.
    c.scrollBar = scrollBar;
    if (headerRows > 0) {
        c.header = QImage(width, headerRows, QImage::Format_RGB32);
        QPainter p(&c.header);
        QLinearGradient g(0, 0, 0, headerRows);
        g.setColorAt(0, QColor(52, 58, 70));
        g.setColorAt(1, QColor(36, 40, 50));
        p.fillRect(c.header.rect(), g);
        p.setPen(Qt::white);
        QFont font("DejaVu Sans");
        font.setPixelSize(std::max(8, headerRows / 3));
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(16, 0, width / 2, headerRows), Qt::AlignVCenter, "Release notes — Orvindel");
        p.setBrush(QColor(250, 250, 250));
        p.setPen(QColor(120, 120, 120));
        p.drawRoundedRect(QRect(width - 260, headerRows / 4, 200, headerRows / 2), 6, 6);
        p.drawText(QRect(width - 250, headerRows / 4, 180, headerRows / 2), Qt::AlignVCenter, "Search");
    }
    if (footerRows > 0) {
        c.footer = QImage(width, footerRows, QImage::Format_RGB32);
        QPainter p(&c.footer);
        p.fillRect(c.footer.rect(), QColor(232, 236, 242));
        p.fillRect(0, 0, width, 1, QColor(180, 186, 196));
        QFont font("DejaVu Sans");
        font.setPixelSize(std::max(8, footerRows / 2 - 2));
        p.setFont(font);
        p.setPen(QColor(70, 70, 80));
        p.drawText(QRect(12, 1, width - 24, footerRows - 1), Qt::AlignVCenter,
                   "We use no cookies.   Accept   Settings");
    }
    return c;
}

Chrome noiseChrome(int width, int headerRows, int footerRows, quint32 seed) {
    Chrome c;
    if (headerRows > 0) c.header = noiseDocument(width, headerRows, seed);
    // The next seed keeps the footer from starting with the same rows as the header.
    if (footerRows > 0) c.footer = noiseDocument(width, footerRows, seed + 1);
    return c;
}

// The chrome covers content instead of pushing it down, so content hidden under the footer appears
// only in a later view. The copy is painted on, which leaves the document untouched for the next
// view.
QImage viewOf(const QImage& document, int offset, int height, const Chrome& chrome) {
    QImage view = document.copy(0, offset, document.width(), height);
    QPainter p(&view);
    if (!chrome.header.isNull()) p.drawImage(0, 0, chrome.header);
    if (!chrome.footer.isNull()) p.drawImage(0, height - chrome.footer.height(), chrome.footer);
    if (chrome.scrollBar > 0) {
        const int x = view.width() - chrome.scrollBar;
        const int top = chrome.header.height();
        const int track = height - top - chrome.footer.height();
        p.fillRect(x, top, chrome.scrollBar, track, QColor(240, 240, 240));
        const int thumb = std::max(20, track * height / std::max(1, document.height()));
        const int range = std::max(1, document.height() - height);
        // Example: a 2000-row document in a 600-row view with a 60-row header and 40-row footer
        // has a track of 500, a thumb of 150 and a range of 1400. Offset 700 puts the thumb at 60
        // + 350 * 700 / 1400 = 235.
        const int thumbTop = top + (track - thumb) * std::min(offset, range) / range;
        p.fillRect(x + 2, thumbTop, chrome.scrollBar - 4, thumb, QColor(150, 150, 150));
    }
    return view;
}

QImage pageOf(const QImage& document, int lastOffset, int height, const Chrome& chrome) {
    // Offset 100 and height 600 give 700 rows, with a 40-row footer at 660. No scroll bar is
    // drawn, so frames that have one must be compared without its columns.
    const int total = lastOffset + height;
    QImage page = document.copy(0, 0, document.width(), total);
    QPainter p(&page);
    if (!chrome.header.isNull()) p.drawImage(0, 0, chrome.header);
    if (!chrome.footer.isNull()) p.drawImage(0, total - chrome.footer.height(), chrome.footer);
    return page;
}

std::optional<int> firstDifferentRow(const QImage& a, const QImage& b, int columns) {
    // Images of different size always count as different, even if only the widths differ; the row
    // returned is then just the smaller height.
    if (a.size() != b.size()) return std::min(a.height(), b.height());
    const QImage ca = a.convertToFormat(QImage::Format_RGB32);
    const QImage cb = b.convertToFormat(QImage::Format_RGB32);
    // Columns from this one on are not compared, which lets callers leave out the scroll bar edge.
    const int n = std::min(columns, a.width());
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const quint32*>(ca.constScanLine(y));
        const auto* rb = reinterpret_cast<const quint32*>(cb.constScanLine(y));
        for (int x = 0; x < n; ++x)
            if ((ra[x] ^ rb[x]) & 0xffffffu) return y;
    }
    return std::nullopt;
}

QString describeDifference(const QImage& actual, const QImage& expected, int columns) {
    if (actual.size() != expected.size())
        return QString("size %1×%2, expected %3×%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    // Pass the same column count as in the failed check, or a difference outside it is described
    // as equal.
    const std::optional<int> row = firstDifferentRow(actual, expected, columns);
    return row ? QString("first different row %1 of %2").arg(*row).arg(actual.height()) : QString("equal");
}

}  // namespace testpages
