#pragma once

#include "platform/OcrEngine.h"

#include <QImage>
#include <QList>
#include <QRect>

// How recognised pieces of text become the lines a person reads and the lines the privacy rules
// see: geometry on the boxes of lines and symbols, no recogniser involved. The image is looked at
// only for the edges of panels (joinRows). No character read is changed here; GlyphRepairs puts
// right those the recogniser is known to misread.
namespace LineLayout {

// Cuts a line where the gap between two symbols is wider than 1.5 line heights: a label and its
// value across a panel, two columns, toolbar buttons. The pieces keep their symbols.
QList<platform::OcrLine> splitAtWideGaps(const platform::OcrLine& line);

// Joins pieces that stand on one baseline into one line, left to right with one space between:
// aligned `key = value` columns, a table row, a form's label and field, "modified:   file". Two
// pieces closer than 1.8 line heights are always joined. Across a wider gap, up to 10 line
// heights, only when the left one is at most 10 line heights wide (a key, a label, a table
// cell), so that columns of running text side by side stay apart. Up to 18 line heights when
// both pieces start where pieces of two other rows start (a form's labels and fields) or the row
// already holds two pieces; the latter, a table row, takes cells up to 20 line heights wide.
// Never across the edge of a panel in `gray` (a sidebar and the page), if an image is given.
// The result is in no particular order.
QList<platform::OcrLine> joinRows(const QList<platform::OcrLine>& pieces, const QImage* gray = nullptr);

// The line as the privacy rules should see it: a space between two symbols is dropped where the
// gap is well under a word gap (under a fifth of the line height, or twice the typical gap
// between the letters of the line's words, or one cell of a monospaced line), unless a short
// plain word of prose stands on either side and no joiner (. @ - _ = / : +) meets the space (the
// recogniser sometimes splits a key or a token where its letters are only a pixel or two apart).
// Nothing else changes; the symbols keep their boxes.
platform::OcrLine joinedTokens(const platform::OcrLine& line);

// Line boxes as found (LineFinder) with the boxes of one row that overlap or nearly touch (closer
// than one line height) made one: a row read in one piece reads better.
QList<QRect> mergeNeighbours(const QList<QRect>& boxes);

// The cell of a monospaced line, or 0 if its letters do not stand one cell apart. The
// recogniser's boxes of narrow or hooked letters ("j", "7", "l") stray by a pixel or two and
// spread the pitches at the ends, so a line also counts as monospaced when its middle half of
// pitches lies within a tenth of the cell.
double monospacedCell(const platform::OcrLine& line);

}  // namespace LineLayout
