/*
 * Checks the triangle's ray test, the direction of its normal, its bounds and printed text, and
 * its promise that some triangles can never be hit. Fixed tables cover ordinary rays, edges,
 * corners and windings with values that float holds exactly. The last test instead draws many
 * random lines against each triangle that claims to reject everything, since a caller acting on
 * that claim would lose a hit if it were ever wrong.
 */
#include "geometry/Triangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "geometry_test_support.h"
#include "shading/PhongMaterial.h"

namespace {

using geometry_test::capturedStdout;
using geometry_test::expectEqual;

// A right triangle in the plane z = 0, counter-clockwise seen from +z, so its normal is (0, 0, 1)
// and its inside is x > 0, y > 0, x + y < 1.
const Vec3f kA(0, 0, 0), kB(1, 0, 0), kC(0, 1, 0);

struct RayCase {
    const char* name;
    Vec3f origin;
    Vec3f direction;
    float tmin;
    bool hit;
    float t;  // the point only when hit
    Vec3f point;
};

// All limits are exclusive: edges, corners and a t equal to tmin count as misses, so a ray through
// the edge shared by two triangles can pass both. The oblique row goes from (0, 0, 1) to (0.25,
// 0.5, 0) at t = 1, inside because 0.25 + 0.5 < 1. A ray lying in the plane misses even though it
// crosses the triangle's area.
const RayCase kRayCases[] = {
    {"inside", {0.25f, 0.25f, 1}, {0, 0, -1}, 0, true, 1, {0.25f, 0.25f, 0}},
    {"from the back", {0.25f, 0.25f, -1}, {0, 0, 1}, 0, true, 1, {0.25f, 0.25f, 0}},
    {"t scales with the direction", {0.25f, 0.25f, 1}, {0, 0, -2}, 0, true, 0.5f, {0.25f, 0.25f, 0}},
    {"oblique", {0, 0, 1}, {0.25f, 0.5f, -1}, 0, true, 1, {0.25f, 0.5f, 0}},
    {"t exactly at tmin", {0.25f, 0.25f, 1}, {0, 0, -1}, 1, false, 0, {}},
    {"triangle behind the ray", {0.25f, 0.25f, 1}, {0, 0, 1}, 0, false, 0, {}},
    {"edge b-c", {0.5f, 0.5f, 1}, {0, 0, -1}, 0, false, 0, {}},
    {"edge a-b", {0.5f, 0, 1}, {0, 0, -1}, 0, false, 0, {}},
    {"edge a-c", {0, 0.5f, 1}, {0, 0, -1}, 0, false, 0, {}},
    {"corner a", {0, 0, 1}, {0, 0, -1}, 0, false, 0, {}},
    {"corner b", {1, 0, 1}, {0, 0, -1}, 0, false, 0, {}},
    {"corner c", {0, 1, 1}, {0, 0, -1}, 0, false, 0, {}},
    {"outside the hypotenuse", {0.75f, 0.75f, 1}, {0, 0, -1}, 0, false, 0, {}},
    {"parallel above", {0.25f, 0.25f, 1}, {1, 0, 0}, 0, false, 0, {}},
    {"in the triangle's plane", {-1, 0.25f, 0}, {1, 0, 0}, 0, false, 0, {}},
};

TEST(TriangleTest, Intersect) {
    PhongMaterial material(Vec3f(1, 0, 0));
    Triangle triangle(kA, kB, kC, &material);
    for (const RayCase& c : kRayCases) {
        SCOPED_TRACE(c.name);
        Hit hit;
        ASSERT_EQ(triangle.intersect(Ray(c.direction, c.origin), hit, c.tmin), c.hit);
        if (c.hit) {
            EXPECT_FLOAT_EQ(hit.getT(), c.t);
            expectEqual(hit.getIntersectionPoint(), c.point);
            expectEqual(hit.getNormal(), Vec3f(0, 0, 1));  // not turned towards the ray
            EXPECT_EQ(hit.getMaterial(), &material);
        } else {
            EXPECT_EQ(hit.getT(), Hit().getT());
        }
    }
}

struct WindingCase {
    Vec3f a, b, c;
    Vec3f origin, direction;  // a ray through the inside
    Vec3f normal;
};

// The normal is (b - a) x (c - a), normalised, so swapping b and c flips it. In the last row the
// product of (0, 0, 2) and (2, 0, 0) is (0, 4, 0), which must come out as (0, 1, 0).
TEST(TriangleTest, NormalFollowsTheWinding) {
    const WindingCase cases[] = {
        {kA, kB, kC, {0.25f, 0.25f, 1}, {0, 0, -1}, {0, 0, 1}},
        {kA, kC, kB, {0.25f, 0.25f, 1}, {0, 0, -1}, {0, 0, -1}},
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0.25f, 0.25f}, {-1, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0.5f, 1, 0.5f}, {0, -1, 0}, {0, 1, 0}},  // unit length
    };
    for (const WindingCase& c : cases) {
        Triangle triangle(c.a, c.b, c.c, nullptr);
        Hit hit;
        ASSERT_TRUE(triangle.intersect(Ray(c.direction, c.origin), hit, 0));
        expectEqual(hit.getNormal(), c.normal);
    }
}

// The edges from a are parallel, so no plane is defined. The first ray passes exactly through the
// middle corner and the second beside the line. These small whole numbers cancel exactly;
// neverAccepts() makes no such promise for collinear corners, as the table further down shows.
TEST(TriangleTest, DegenerateTriangleIsNeverHit) {
    Triangle collinear(Vec3f(0, 0, 0), Vec3f(1, 1, 0), Vec3f(2, 2, 0), nullptr);
    Hit hit;
    EXPECT_FALSE(collinear.intersect(Ray(Vec3f(0, 0, -1), Vec3f(1, 1, 1)), hit, 0));
    EXPECT_FALSE(collinear.intersect(Ray(Vec3f(0, 0, -1), Vec3f(0.5f, 1, 1)), hit, 0));
}

TEST(TriangleTest, BoundsSpanTheCorners) {
    // No single corner supplies a whole extreme: the largest x comes from the first, the largest y
    // from the second and the largest z from the third.
    Triangle triangle(Vec3f(1, -2, 0), Vec3f(0, 3, 1), Vec3f(-1, 0, 2), nullptr);
    triangle.setBounds();
    expectEqual(triangle.getBoundingBox().getMin(), Vec3f(-1, -2, 0));
    expectEqual(triangle.getBoundingBox().getMax(), Vec3f(1, 3, 2));
    EXPECT_TRUE(triangle.isTri);
    EXPECT_FALSE(triangle.isGroup);
}

// The whole text is compared, so the output must keep ending right after the third corner, with
// the colour, if there is one, following directly.
TEST(TriangleTest, PrintTextHasNoClosingParenthesis) {
    Triangle withMaterial(kA, Vec3f(1.5f, 0, 0), kC, nullptr);
    Triangle withColour(kA, kB, kC, Vec3f(1, 1, 1));
    EXPECT_EQ(capturedStdout([&] { withMaterial.print(); }), "Triangle: V1=(0,0,0) V2=(1.5,0,0) V3=(0,1,0\n");
    EXPECT_EQ(capturedStdout([&] { withColour.print(); }),
              "Triangle: V1=(0,0,0) V2=(1,0,0) V3=(0,1,0 color: (1,1,1)\n");
}

}  // namespace

namespace {

// neverAccepts is the expected answer of the method of that name. False means only that no promise
// is made, not that some ray is sure to hit.
struct RepeatCase {
    const char* name;
    Vec3f a, b, c;
    bool neverAccepts;
};

// Which corner repeats decides: the test forms e1 = a - b and e2 = a - c.
const RepeatCase kRepeatCases[] = {
    {"a == b", {0.5f, 0.25f, 0}, {0.5f, 0.25f, 0}, {1, 2, 0.5f}, true},
    {"a == c", {0.5f, 0.25f, 0}, {1, 2, 0.5f}, {0.5f, 0.25f, 0}, true},
    {"all three equal", {3, -1, 2}, {3, -1, 2}, {3, -1, 2}, true},
    {"b == c (M is rounding noise there, not 0)", {0.5f, 0.25f, 0}, {1, 2, 0.5f}, {1, 2, 0.5f}, false},
    {"collinear and distinct", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, false},
    {"a plain triangle", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, false},
};

}  // namespace

// A triangle whose first corner repeats as the second or the third rejects
// every ray: lines aimed at its corners and along its segment, from near and
// far, with directions of every scale, are all rejected.
TEST(TriangleTest, NeverAcceptsOnlyWhereTheFirstCornerRepeats) {
    // The fixed seed repeats the same lines on each run of a build, so the line number in a
    // failure message can be found again. Another standard library may draw different ones.
    std::mt19937 random(3);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    for (const RepeatCase& c : kRepeatCases) {
        SCOPED_TRACE(c.name);
        Triangle triangle(c.a, c.b, c.c, nullptr);
        EXPECT_EQ(triangle.neverAccepts(), c.neverAccepts);
        // Without the promise there is nothing to disprove: the plain triangle, for one, may
        // rightly be hit.
        if (!c.neverAccepts) continue;
        // The segment from a to the other corner (zero when all three are equal).
        const Vec3f segment = (c.b - c.a) + (c.c - c.a);
        // One of the two differences in segment is zero here, so it is exactly the remaining edge,
        // or zero when all three corners coincide.
        for (int n = 0; n < 20000; ++n) {
            // The factor runs from -0.5 to 1.5, so targets also fall beyond both ends of the
            // segment.
            const Vec3f target = c.a + segment * uniform(-0.5f, 1.5f);
            const Vec3f offset = Vec3f(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) * uniform(1e-6f, 10);
            // The cast drops the fraction, giving powers of two from about 2^-29 to 2^29. Such a
            // factor changes the direction's length without adding rounding of its own.
            const float scale = std::ldexp(1.0f, static_cast<int>(uniform(-30, 30)));
            // Aimed at a point of the segment, or along the segment from beside it.
            const Vec3f origin = n % 2 == 0 ? target + offset : target + offset * 1e-6f;
            // Odd lines run parallel to the segment, where rounding matters most. With three equal
            // corners their direction is the zero vector, which must be rejected as well.
            const Vec3f direction = n % 2 == 0 ? (target - origin) * scale : segment * scale;
            Hit hit;
            // A tmin of minus infinity rules out no finite t, so a rejection has to come from the
            // triangle's shape and not from the distance.
            ASSERT_FALSE(triangle.intersect(Ray(direction, origin), hit, -std::numeric_limits<float>::infinity()))
                << "line " << n;
        }
    }
}
