#pragma once
// Converting numbers from outside (files, scripts, decoders, arithmetic on times) to int
// without undefined behaviour: truncation toward zero into a range, NaN as 0. Header-only, so
// libtovk may use it too.
#include <climits>
#include <cmath>
#include <type_traits>

namespace wexaUtil {

// value truncated toward zero and clamped to [lo, hi] (the whole int range by default); a NaN
// gives 0.
template <typename T>
int clampToInt(T value, int lo = INT_MIN, int hi = INT_MAX) {
    static_assert(std::is_arithmetic_v<T>, "clampToInt takes a number");
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value))
            return 0;
        if (value <= static_cast<T>(lo))
            return lo;
        if (value >= static_cast<T>(hi))
            return hi;
        return static_cast<int>(value);
    } else {
        if (value <= static_cast<long long>(lo))
            return lo;
        if (value >= static_cast<long long>(hi))
            return hi;
        return static_cast<int>(value);
    }
}

} // namespace wexaUtil
