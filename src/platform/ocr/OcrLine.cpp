/*
 * Unites the boxes of the symbols that overlap the half-open range [begin, end); nullopt when none
 * has one.
 */
#include "platform/OcrEngine.h"

namespace platform {

std::optional<QRect> OcrLine::boxOf(int begin, int end) const {
    std::optional<QRect> bounds;
    for (const OcrSymbol& s : symbols) {
        if (s.begin < end && begin < s.end && !s.box.isEmpty()) bounds = bounds ? bounds->united(s.box) : s.box;
    }
    return bounds;
}

}  // namespace platform
