#pragma once

#include <gtest/gtest.h>

#include "geometry/hit.h"
#include "geometry/ray.h"
#include "math/vectors.h"
#include "shading/Material.h"

inline void expectNear(const Vec3f& actual, const Vec3f& expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

// A hit at `point` with `normal`, found by a ray starting there (t = 0).
inline Hit hitAt(const Vec3f& point, const Vec3f& normal, Material* material = nullptr) {
    Hit hit;
    hit.set(0, material, normal, Ray(Vec3f(0, 0, -1), point));
    return hit;
}
