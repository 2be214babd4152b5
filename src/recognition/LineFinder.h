#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// Where the lines of text of a screenshot are, found from its ink alone. Screens are not pages:
// text stands on panels, buttons and fields of many grounds, in rows and columns that a page
// layout analysis cuts wrongly (two rows in one box, a row in three, a label taken for a
// picture). Here every dark stroke is ink, strokes that touch are one shape, and shapes of a
// size of letters that share a band of rows and stand close together are one line.
namespace LineFinder {

// The line boxes of `gray` (Grayscale8, dark text on lighter grounds; see
// ImagePrep::normalisePolarity), in no particular order. Frames around fields and buttons,
// panel edges and rules are not lines; the text inside a frame is.
QList<QRect> lines(const QImage& gray);

}  // namespace LineFinder
