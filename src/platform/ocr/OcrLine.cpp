/*
 * Unites the boxes of the symbols that overlap the half-open range [begin, end), skipping empty
 * boxes; no match gives nullopt.
 */
#include "platform/OcrEngine.h"

namespace platform {

std::optional<QRect> OcrLine::boxOf(int begin, int end) const {
    std::optional<QRect> box;
    for (const OcrSymbol& s : symbols) {
        if (s.begin < end && begin < s.end && !s.box.isEmpty()) box = box ? box->united(s.box) : s.box;
    }
    return box;
}

}  // namespace platform
