#include "recording/RecordingArea.h"

#include <algorithm>
#include <cmath>

namespace recording {

int evenPixels(double pixels) {
    const double whole = std::floor(std::max(pixels, 0.0));
    const int value = whole > 1 << 30 ? 1 << 30 : int(whole);
    return std::max(value, 2) & ~1;
}

RecordingArea recordingArea(QSizeF screenPoints, double scale, const QRect& screenNative,
                            const std::optional<QRectF>& rect) {
    RecordingArea area;
    const bool sameSize = rect && rect->width() == screenPoints.width() && rect->height() == screenPoints.height();
    if (!rect || sameSize) {
        area.nativeSource = screenNative;
        area.outputSize = QSize(evenPixels(scale * screenPoints.width()), evenPixels(scale * screenPoints.height()));
        return area;
    }
    area.wholeScreen = false;
    const int left = int(std::floor(rect->left()));
    const int bottom = int(std::floor(rect->top()));  // y grows upwards here: top() is the minimum
    const int right = int(std::ceil(rect->left() + rect->width()));
    const int top = int(std::ceil(rect->top() + rect->height()));
    area.integralRect = QRect(left, bottom, right - left, top - bottom);
    const int screenHeight = int(std::lround(screenPoints.height()));
    area.sourcePoints = QRect(left, screenHeight - top, right - left, top - bottom);
    area.outputSize =
        QSize(evenPixels(scale * area.integralRect.width()), evenPixels(scale * area.integralRect.height()));

    const int x0 = int(std::lround(area.sourcePoints.left() * scale));
    const int y0 = int(std::lround(area.sourcePoints.top() * scale));
    const int x1 = int(std::lround((area.sourcePoints.left() + area.sourcePoints.width()) * scale));
    const int y1 = int(std::lround((area.sourcePoints.top() + area.sourcePoints.height()) * scale));
    const QRect wanted = QRect(screenNative.topLeft() + QPoint(x0, y0), QSize(x1 - x0, y1 - y0));
    area.nativeSource = wanted.intersected(screenNative);
    // An area reaching past the screen's edge records the part that is on the screen.
    if (area.nativeSource != wanted && !area.nativeSource.isEmpty())
        area.outputSize = QSize(std::min(area.outputSize.width(), evenPixels(area.nativeSource.width())),
                                std::min(area.outputSize.height(), evenPixels(area.nativeSource.height())));
    return area;
}

}  // namespace recording
