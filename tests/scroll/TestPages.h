#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Pages to scroll through in stitching tests and benchmarks: a tall document, the fixed bars a
// window puts over it, and what a screen region shows of it at a given scroll position.
namespace testpages {

// Every pixel random (seeded): no two rows alike, so every movement is unambiguous.
QImage noiseDocument(int width, int height, quint32 seed);

// A document as an application renders it: headings, paragraphs of text, a code block with
// repeated lines, pictures, rules and blank gaps. Deterministic for a seed.
QImage renderedDocument(int width, int height, quint32 seed);

// What a window draws over its scrolling content.
struct Chrome {
    QImage header;      // drawn at the top of every view (may be null)
    QImage footer;      // drawn at the bottom of every view (may be null)
    int scrollBar = 0;  // width of a scroll bar at the right edge whose thumb follows the offset
};

// A sticky title bar `headerRows` tall and a status bar `footerRows` tall, `width` wide.
Chrome windowChrome(int width, int headerRows, int footerRows, int scrollBar);
// Noise bands as header and footer: fixed rows that are not blank.
Chrome noiseChrome(int width, int headerRows, int footerRows, quint32 seed);

// The region of `height` rows showing `document` scrolled down by `offset` rows, under `chrome`.
QImage viewOf(const QImage& document, int offset, int height, const Chrome& chrome = {});

// The whole page a perfect stitch of the views from offset 0 down to `lastOffset` shows: the
// document's top `lastOffset + height` rows with the header over its top and the footer over its
// bottom (the scroll bar, which moves, is not part of it).
QImage pageOf(const QImage& document, int lastOffset, int height, const Chrome& chrome = {});

// The first row in which the two images differ within columns [0, columns), or nothing when
// they have the same size and these columns are equal (formats may differ; alpha is ignored).
std::optional<int> firstDifferentRow(const QImage& a, const QImage& b, int columns);

// A short account of how two images differ, for failure messages.
QString describeDifference(const QImage& actual, const QImage& expected, int columns);

}  // namespace testpages
