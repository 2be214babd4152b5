#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// Where the lines of text of a screenshot are, found from its ink alone: every dark stroke is
// ink, strokes that touch are one shape, and shapes of a size of letters that share a band of
// rows and stand close together are one line.
//
// Why not Tesseract's own page layout analysis, the obvious alternative (OpenCV, whose connected
// components would do the first step, is no dependency): it is many times slower and finds the
// rows about as well. bench_recognition runs both on the same images made dark on light, pinned
// to two cores: on the 1920×1080 comparison screenshot 38 ms here against 497 ms (preparing the
// image included in both), all 124 drawn lines found as they are against 122 (two lose their
// last letters); over the 156 drawn corpus screens 1.8 s against 4.7 s, the rows of 1536 and 1544
// of the 1548 items found as they are (here values in the fields of dark forms take in an edge of
// their field; there two rows come in one box, or a number in slivers).
namespace LineFinder {

// The line boxes of `gray` (Grayscale8, dark text on lighter grounds; see
// ImagePrep::normalisePolarity), in no particular order. Frames around fields and buttons,
// panel edges and rules are not lines; the text inside a frame is.
QList<QRect> lines(const QImage& gray);

}  // namespace LineFinder
