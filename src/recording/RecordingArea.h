#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

namespace recording {

// A movie dimension from a length in device pixels: the integer part, at least 2, made even by
// clearing the lowest bit (H.264 in 4:2:0 needs even sizes): 5 → 4, 3 → 2, 1 → 2.
int evenPixels(double pixels);

// Where a recording takes its picture from and how large the movie is.
struct RecordingArea {
    bool wholeScreen = true;
    // The smallest integral rectangle holding the requested area: screen-local points with the
    // origin at the screen's bottom-left corner, y upwards (the selection's space).
    QRect integralRect;
    // integralRect flipped to the screen's top-left origin (still screen-local points).
    QRect sourcePoints;
    // What is grabbed: desktop device pixels, inside the screen.
    QRect nativeSource;
    QSize outputSize;
};

// The one place where the selection's bottom-left point space meets the grab's pixels.
// `screenPoints` is the screen's size in points, `scale` its device pixels per point and
// `screenNative` its rectangle in desktop device pixels. No `rect`, or one as large as the
// screen, records the whole screen. An area that lies outside the screen gives an empty
// nativeSource.
RecordingArea recordingArea(QSizeF screenPoints, double scale, const QRect& screenNative,
                            const std::optional<QRectF>& rect);

}  // namespace recording
