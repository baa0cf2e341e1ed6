#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "math/vectors.h"
#include "tests/support/vec3f_expect.h"

using test_support::expectNear;

// Equal to within four units in the last place, component by component.
inline void expectEqual(const Vec3f& actual, const Vec3f& expected) {
    EXPECT_FLOAT_EQ(actual.x(), expected.x());
    EXPECT_FLOAT_EQ(actual.y(), expected.y());
    EXPECT_FLOAT_EQ(actual.z(), expected.z());
}

constexpr double kPi = 3.14159265358979323846;
