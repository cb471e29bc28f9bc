// Float-to-integer steps shared by the mappings, the texts and the properties.
//
// A float that is not a number, infinite or beyond the integer's range has no
// defined integer conversion; these helpers decide those cases explicitly instead.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace kesto {

// lroundf of x (halves away from zero), limited to 0..count-1; NaN gives 0.
// count must be at least 1.
inline std::size_t nearestChoiceIndex(float x, std::size_t count) {
    const std::size_t last = count - 1;
    if (!(x >= 0.0f)) return 0;
    if (x >= static_cast<float>(last)) return last;
    return static_cast<std::size_t>(std::lround(x));
}

// Truncation toward zero, saturated to the int32 range; NaN gives 0.
inline std::int32_t truncateToInt32(float x) {
    if (!(x == x)) return 0;
    if (x >= 2147483648.0f) return INT32_MAX;
    if (x <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(x);
}

}  // namespace kesto
