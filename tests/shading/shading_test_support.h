#pragma once

#include "math/vectors.h"
#include "ray/hit.h"
#include "ray/ray.h"
#include "shading/Material.h"
#include "tests/support/vec3f_expect.h"

using test_support::expectNear;

// A hit at `point` with `normal`, found by a ray starting there (t = 0).
inline Hit hitAt(const Vec3f& point, const Vec3f& normal, Material* material = nullptr) {
    Hit hit;
    hit.set(0, material, normal, Ray(Vec3f(0, 0, -1), point));
    return hit;
}
