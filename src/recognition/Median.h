#pragma once

#include <algorithm>
#include <iterator>

namespace recognition {

// The middle of `values` (of an even count, the upper of the two middle ones): the usual height,
// gap or pitch of a line or a screen, which a few odd boxes (a dot, two letters boxed as one)
// do not move. `values` must not be empty; it is taken by value because it is reordered.
template <typename Values>
auto median(Values values) {
    const auto middle = std::begin(values) + std::size(values) / 2;
    std::nth_element(std::begin(values), middle, std::end(values));
    return *middle;
}

}  // namespace recognition
