#pragma once
// Component-wise assertions on vectors.

#include <gtest/gtest.h>

#include "math/vectors.h"

namespace test_support {

inline void expectNear(const Vec3f& actual, const Vec3f& expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

// Exactly equal, component by component.
inline void expectEqual(const Vec3f& actual, const Vec3f& expected) {
    EXPECT_EQ(actual.x(), expected.x());
    EXPECT_EQ(actual.y(), expected.y());
    EXPECT_EQ(actual.z(), expected.z());
}

// Equal to within four units in the last place, component by component: for
// values computed through trigonometry or normalisation.
inline void expectNearUlps(const Vec3f& actual, const Vec3f& expected) {
    EXPECT_FLOAT_EQ(actual.x(), expected.x());
    EXPECT_FLOAT_EQ(actual.y(), expected.y());
    EXPECT_FLOAT_EQ(actual.z(), expected.z());
}

}  // namespace test_support
