#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "math/vectors.h"

inline void expectNear(const Vec3f& actual, const Vec3f& expected, double tolerance) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

inline void expectEqual(const Vec3f& actual, const Vec3f& expected) {
    EXPECT_FLOAT_EQ(actual.x(), expected.x());
    EXPECT_FLOAT_EQ(actual.y(), expected.y());
    EXPECT_FLOAT_EQ(actual.z(), expected.z());
}

constexpr double kPi = 3.14159265358979323846;
