/*
 * Pins nextFloat, roundedUp and gamma to exact values, using the standard library's nextafter as
 * the reference for single steps.
 */
#include "math/float_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(FloatError, NextFloatIsTheLibrarysNextAfterBothWays) {
    const float max = std::numeric_limits<float>::max(), tiny = std::numeric_limits<float>::denorm_min(),
                least = std::numeric_limits<float>::min();
    const float infinity = std::numeric_limits<float>::infinity();
    for (const float x : {0.0f, -0.0f, tiny, -tiny, least, -least, 1.0f, -1.0f, 0.1f, -3e7f, 123456.7f, max, -max}) {
        for (const bool up : {true, false}) {
            SCOPED_TRACE(testing::Message() << x << (up ? " up" : " down"));
            const float expected = std::nextafter(x, up ? infinity : -infinity);
            const float got = float_error::nextFloat(x, up);
            // Equality treats 0 and -0 as the same, so the sign bit is compared as well: one step
            // up from -tiny must give -0, not +0.
            EXPECT_EQ(got, expected);
            EXPECT_EQ(std::signbit(got), std::signbit(expected));
        }
    }
    // Stepping down from infinity stays at infinity, where nextafter would give max, so this case
    // stands outside the loop.
    EXPECT_EQ(float_error::nextFloat(infinity, false), infinity);
    EXPECT_TRUE(std::isnan(float_error::nextFloat(std::nanf(""), true)));
}

TEST(FloatError, RoundedUpNeverFallsBelowItsDouble) {
    for (const double x : {0.1, 1.0 / 3, 2.0 / 3, 1e-30, 12345.678901234, 1.0, 0.0}) {
        SCOPED_TRACE(x);
        const float up = float_error::roundedUp(x);
        EXPECT_GE(double(up), x);
        // One step below the result must lie under x, so the result is the smallest float not
        // below it. For zero the looser bound also accepts the smallest denormal.
        EXPECT_LT(double(float_error::nextFloat(up, false)), x == 0 ? 1e-300 : x);
    }
    EXPECT_DOUBLE_EQ(float_error::gamma(1), 0x1p-24 / (1 - 0x1p-24));
}
