/*
 * Checks the argument order and arithmetic of Ray, and what a Hit holds before and after set.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ray/hit.h"
#include "ray/ray.h"
#include "shading/PhongMaterial.h"
#include "tests/support/vec3f_expect.h"

namespace {

using test_support::expectEqual;

TEST(RayTest, DirectionComesFirst) {
    Ray ray(Vec3f(0, 0, 2), Vec3f(1, 1, 1));
    expectEqual(ray.getDirection(), Vec3f(0, 0, 2));
    expectEqual(ray.getOrigin(), Vec3f(1, 1, 1));
    // The direction is not normalized: 1.5 * (0, 0, 2) adds 3 to the origin's z of 1.
    expectEqual(ray.pointAtParameter(1.5f), Vec3f(1, 1, 4));
}

TEST(HitTest, FreshHitLiesAtInfinityWithoutMaterial) {
    Hit hit;
    EXPECT_EQ(hit.getT(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(hit.getMaterial(), nullptr);
    expectEqual(hit.getNormal(), Vec3f(0, 0, 0));
    expectEqual(hit.getIntersectionPoint(), Vec3f(0, 0, 0));
}

TEST(HitTest, SetStoresTheNormalUnchangedAndThePointOnTheGivenRay) {
    PhongMaterial material(Vec3f(1, 1, 1));
    Hit hit;
    // The point is (0, 3, 0) + 2 * (1, 0, 0); a normal of length 2 would expose any normalizing.
    hit.set(2, &material, Vec3f(0, 2, 0), Ray(Vec3f(1, 0, 0), Vec3f(0, 3, 0)));
    EXPECT_EQ(hit.getT(), 2);
    EXPECT_EQ(hit.getMaterial(), &material);
    expectEqual(hit.getNormal(), Vec3f(0, 2, 0));
    expectEqual(hit.getIntersectionPoint(), Vec3f(2, 3, 0));
}

}  // namespace
