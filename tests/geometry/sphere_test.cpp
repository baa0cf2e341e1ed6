/*
 * Checks where a ray meets a sphere under three rules for choosing the root, then the sphere's
 * bounding box, type flags and printed text. One table drives the intersection test: each row
 * builds a sphere with its own rule, shoots one ray and compares t, point, normal and material, or
 * on a miss checks that the hit still looks new. The table reads kO and kUnitRuleT while globals
 * are being initialised, which runs from top to bottom within a file, so both have to stay above
 * it.
 */
#include "geometry/Sphere.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry_test_support.h"
#include "shading/PhongMaterial.h"

namespace {

using geometry_test::capturedStdout;
using geometry_test::expectEqual;
using geometry_test::expectNear;

struct SphereCase {
    const char* name;
    SphereRoots roots;
    Vec3f center;
    float radius;
    Vec3f origin;
    Vec3f direction;
    // Exclusive: a root equal to tmin does not count. With roots 4 and 6 and tmin 4, kFull goes on
    // to 6, while kSmaller misses.
    float tmin;
    bool hit;
    float t;  // the rest only when hit
    Vec3f point;
    Vec3f normal;
};

// From the centre of the unit sphere the roots are -1 and 1. This rule falls back to 1, the exit,
// where the other two consider -1 alone and miss.
constexpr SphereRoots kFull = SphereRoots::Full;
constexpr SphereRoots kSmaller = SphereRoots::Smaller;
constexpr SphereRoots kUnit = SphereRoots::UnitDirectionSmaller;
const Vec3f kO(0, 0, 0);

// silhouette's rule takes |d| as 1: for d = (0, 0, -2) from (0, 0, 5) it finds
// B = -10, C = 24, so t = 10 - sqrt(100 - 24).
const float kUnitRuleT = 10.0f - std::sqrt(76.0f);

const SphereCase kCases[] = {
    {"from outside", kFull, kO, 1, {0, 0, 5}, {0, 0, -1}, 0, true, 4, {0, 0, 1}, {0, 0, 1}},
    {"from inside takes the exit", kFull, kO, 1, {0, 0, 0}, {0, 0, -1}, 0, true, 1, {0, 0, -1}, {0, 0, -1}},
    {"t scales with the direction", kFull, kO, 1, {0, 0, 5}, {0, 0, -2}, 0, true, 2, {0, 0, 1}, {0, 0, 1}},
    {"grazing", kFull, kO, 1, {1, 0, 5}, {0, 0, -1}, 0, true, 5, {1, 0, 0}, {1, 0, 0}},
    {"sphere behind the ray", kFull, kO, 1, {0, 0, 5}, {0, 0, 1}, 0, false, 0, {}, {}},
    {"line passes beside", kFull, kO, 1, {2, 0, 5}, {0, 0, -1}, 0, false, 0, {}, {}},
    {"tmin between the roots", kFull, kO, 1, {0, 0, 5}, {0, 0, -1}, 4.5f, true, 6, {0, 0, -1}, {0, 0, -1}},
    {"near root exactly at tmin", kFull, kO, 1, {0, 0, 5}, {0, 0, -1}, 4, true, 6, {0, 0, -1}, {0, 0, -1}},
    {"off-centre sphere", kFull, {1, 2, 3}, 2, {1, 2, 10}, {0, 0, -1}, 0, true, 5, {1, 2, 5}, {0, 0, 1}},

    {"smaller: from outside", kSmaller, kO, 1, {0, 0, 5}, {0, 0, -1}, 0, true, 4, {0, 0, 1}, {0, 0, 1}},
    {"smaller: from inside misses", kSmaller, kO, 1, {0, 0, 0}, {0, 0, -1}, 0, false, 0, {}, {}},
    {"smaller: t scales with the direction", kSmaller, kO, 1, {0, 0, 5}, {0, 0, -2}, 0, true, 2, {0, 0, 1},
     {0, 0, 1}},
    {"smaller: root exactly at tmin misses", kSmaller, kO, 1, {0, 0, 5}, {0, 0, -1}, 4, false, 0, {}, {}},
    {"smaller: tmin between the roots misses", kSmaller, kO, 1, {0, 0, 5}, {0, 0, -1}, 4.5f, false, 0, {}, {}},

    {"unit: from outside", kUnit, kO, 1, {0, 0, 5}, {0, 0, -1}, 0, true, 4, {0, 0, 1}, {0, 0, 1}},
    {"unit: from inside misses", kUnit, kO, 1, {0, 0, 0}, {0, 0, -1}, 0, false, 0, {}, {}},
    {"unit: direction taken as unit length", kUnit, kO, 1, {0, 0, 5}, {0, 0, -2}, 0, true, kUnitRuleT,
     {0, 0, 5 - 2 * kUnitRuleT}, {0, 0, 1}},
    {"unit: grazing", kUnit, kO, 1, {1, 0, 5}, {0, 0, -1}, 0, true, 5, {1, 0, 0}, {1, 0, 0}},
};

TEST(SphereTest, IntersectUnderEachRootRule) {
    PhongMaterial material(Vec3f(1, 0, 0));
    for (const SphereCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Sphere sphere(c.center, c.radius, &material, c.roots);
        Hit hit;
        // Ray takes the direction first and the origin second, the reverse of the row's order. A
        // wrong answer ends the whole test here, so the rows after it do not run.
        ASSERT_EQ(sphere.intersect(Ray(c.direction, c.origin), hit, c.tmin), c.hit);
        if (c.hit) {
            EXPECT_FLOAT_EQ(hit.getT(), c.t);
            expectNear(hit.getIntersectionPoint(), c.point, 1e-6f);
            expectNear(hit.getNormal(), c.normal, 1e-6f);
            EXPECT_EQ(hit.getMaterial(), &material);
        } else {
            // Compared with a new Hit rather than a literal, so the row holds whatever t an
            // untouched hit starts with.
            EXPECT_EQ(hit.getT(), Hit().getT());
            EXPECT_EQ(hit.getMaterial(), nullptr);
        }
    }
}

TEST(SphereTest, ColourFormRecordsItsOwnMaterialOfThatColour) {
    Sphere sphere(Vec3f(0, 0, 0), 1, Vec3f(0.25f, 0.5f, 1), SphereRoots::Smaller);
    Hit hit;
    ASSERT_TRUE(sphere.intersect(Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 5)), hit, 0));
    // Ends the test before the flatColor() call below could go through a null pointer.
    ASSERT_NE(hit.getMaterial(), nullptr);
    EXPECT_EQ(hit.getMaterial(), sphere.material);
    expectEqual(hit.getMaterial()->flatColor(), Vec3f(0.25f, 0.5f, 1));
}

TEST(SphereTest, BoundsAreTheCubeAroundIt) {
    // The box is centre minus and plus radius on each axis: 1 - 2, 2 - 2, 3 - 2 and 1 + 2, 2 + 2,
    // 3 + 2.
    Sphere sphere(Vec3f(1, 2, 3), 2, nullptr);
    sphere.setBounds();
    expectEqual(sphere.getBoundingBox().getMin(), Vec3f(-1, 0, 1));
    expectEqual(sphere.getBoundingBox().getMax(), Vec3f(3, 4, 5));
    EXPECT_FALSE(sphere.isGroup);
    EXPECT_FALSE(sphere.isTri);
}

TEST(SphereTest, PrintText) {
    PhongMaterial material(Vec3f(1, 1, 1));
    // A radius of one third shows that the text keeps six significant digits. The colour appears
    // only for the sphere built from one, and the root rule is not printed.
    Sphere withMaterial(Vec3f(1, 2.5f, -3), 1.0f / 3, &material);
    Sphere withColour(Vec3f(1, 2.5f, -3), 0.5f, Vec3f(1, 0, 0.25f), SphereRoots::UnitDirectionSmaller);
    EXPECT_EQ(capturedStdout([&] { withMaterial.print(); }), "Sphere: pos @(1,2.5,-3) radius = 0.333333\n");
    EXPECT_EQ(capturedStdout([&] { withColour.print(); }),
              "Sphere: pos @(1,2.5,-3) radius = 0.5 color: (1,0,0.25)\n");
}

}  // namespace
