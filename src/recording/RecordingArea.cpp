#include "recording/RecordingArea.h"

#include "base/Spaces.h"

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
    // y grows upwards in the area: its whole points, rounded outwards, then seen from the top.
    area.integralRect = spaces::outward(*rect);
    area.sourcePoints = spaces::flipY(area.integralRect, int(std::lround(screenPoints.height())));
    area.outputSize =
        QSize(evenPixels(scale * area.integralRect.width()), evenPixels(scale * area.integralRect.height()));

    const QRect wanted = spaces::toPixelsRounded(area.sourcePoints, scale).translated(screenNative.topLeft());
    area.nativeSource = wanted.intersected(screenNative);
    // An area reaching past the screen's edge records the part that is on the screen.
    if (area.nativeSource != wanted && !area.nativeSource.isEmpty())
        area.outputSize = QSize(std::min(area.outputSize.width(), evenPixels(area.nativeSource.width())),
                                std::min(area.outputSize.height(), evenPixels(area.nativeSource.height())));
    return area;
}

}  // namespace recording
