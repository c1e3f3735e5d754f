/*
 * Checks that clampToInt truncates doubles toward zero, holds results to the given bounds or by
 * default to int's range, and maps NaN to 0. It also checks that integers wider than int are
 * clamped.
 */
#include "util/ClampToInt.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

using wexaUtil::clampToInt;

TEST(ClampToInt, TruncatesTowardZeroHoldsToTheRangeAndReadsNaNAsZero) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int lo, hi, expected;
    };
    // 2147483647.5 truncates to exactly INT_MAX. ±3e9 against halved bounds shows that the given
    // bounds, not int's, decide the result.
    const Case cases[] = {
        {2.9, INT_MIN, INT_MAX, 2},
        {-2.9, INT_MIN, INT_MAX, -2},
        {1e300, INT_MIN, INT_MAX, INT_MAX},
        {-1e300, INT_MIN, INT_MAX, INT_MIN},
        {inf, INT_MIN, INT_MAX, INT_MAX},
        {-inf, INT_MIN, INT_MAX, INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), INT_MIN, INT_MAX, 0},
        {2147483647.5, INT_MIN, INT_MAX, INT_MAX},
        {3e9, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2},
        {-3e9, INT_MIN / 2, INT_MAX / 2, INT_MIN / 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clampToInt(c.value, c.lo, c.hi), c.expected) << c.value;
    // A float NaN with the default bounds also gives 0.
    EXPECT_EQ(clampToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(ClampToInt, WholeNumbersWiderThanIntAreHeldToItsRange) {
    // long and long long values go through the same clamp, and 42L passes unchanged.
    EXPECT_EQ(clampToInt(5000000000LL), INT_MAX);
    EXPECT_EQ(clampToInt(-5000000000LL), INT_MIN);
    EXPECT_EQ(clampToInt(42L), 42);
    EXPECT_EQ(clampToInt(LONG_MIN), INT_MIN);
}
