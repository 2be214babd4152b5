#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// Screenshots of interface text drawn by Qt, with the text they show, for recognition tests and
// benchmarks. Nothing is read from files: every image is drawn when it is needed.
namespace fixtures {

struct Style {
    bool dark = false;   // light text on a dark ground
    int pointSize = 13;  // at 96 dots per inch, as on a screen
    double scale = 1.0;  // device pixels per point
    QString family = QStringLiteral("sans-serif");
};

// A drawn image (device pixels, scale 1 in the image itself) and the lines it shows.
struct Shot {
    QImage image;
    QStringList lines;       // as drawn, top to bottom (then left to right)
    QList<QRect> lineRects;  // where each line was drawn, device pixels, top-left origin
};

// Prose of a few hundred words (several paragraphs of plain English sentences).
QString prose();

// Wraps text into lines no wider than `widthPx` in the style's font.
QStringList wrap(const QString& text, const Style& style, int widthPx);

// Lines drawn one under the other on a plain ground, with room around them.
Shot lines(const QStringList& lines, const Style& style);

// Blocks side by side: each block's lines start at its own x and y offset (points).
struct Block {
    QStringList lines;
    QPoint offsetPt;
};
Shot blocks(const QList<Block>& blocks, const Style& style, QSize sizePt);

// Where characters [begin, end) of `line`, drawn in `style` with its box at `lineRect`, appear
// (device pixels, top-left origin).
QRect spanRect(const QString& line, const QRect& lineRect, int begin, int end, const Style& style);

// An application window packed with text, `sizePt` points at the style's scale: a dark sidebar,
// a toolbar of buttons, a page of two columns in the style's theme and a status bar.
Shot screen(const Style& style, QSize sizePt);

// The comparison screenshot: 1920 × 1080 pixels, light theme, 11-point page text.
Shot screen();

// Character error rate of `actual` against `expected`: each expected line is paired with the
// recognised line closest to it (so layouts that order columns differently compare fairly), the
// edits of each pair are added, recognised lines left over count as inserted; all over the
// number of expected characters. Runs of white space count as one space.
double characterErrorRate(const QStringList& expected, const QString& actual);

// The text the tesseract command reads in `image` (saved as `dir`/`name`.png), for comparison;
// empty when it cannot run. On one OpenMP thread: it reads the same text, and on two cores its
// spinning threads made each run take 7 s instead of 1 s.
QString tesseractCommand(const QImage& image, const QString& dir, const QString& name);

// Edit distance between two strings (insertions, deletions, substitutions).
int editDistance(const QString& a, const QString& b);

}  // namespace fixtures
