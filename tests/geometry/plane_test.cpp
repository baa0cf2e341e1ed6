/*
 * Runs planes through tables of rays and normals, then checks their printed text. A plane holds
 * the points whose dot product with the unit normal equals the offset; the normal is scaled to
 * unit length but the offset is kept as given. The expected hits, reported normals and printed
 * values all follow from that, and the bounds depend on how closely the unit normal follows an
 * axis.
 */
#include "geometry/Plane.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry_test_support.h"
#include "shading/PhongMaterial.h"

namespace {

using geometry_test::capturedStdout;
using geometry_test::expectEqual;
using geometry_test::expectNear;

struct PlaneCase {
    const char* name;
    Vec3f normal;
    float offset;
    Vec3f origin;
    Vec3f direction;
    float tmin;
    bool hit;
    float t;  // the rest only when hit
    Vec3f point;
    Vec3f reportedNormal;
};

// Each non-zero component of (1,1,0) once scaled to unit length.
const float kHalfRoot2 = std::sqrt(0.5f);

// A ray counts as parallel when the dot product of its direction and the unit normal is no larger
// than 0.0001 in size. Directions are not normalised first, so (0,-0.00005,0) is refused although
// it points straight at the plane. Normal (0,2,0) with offset 1 means y = 1, not y = 0.5, so a ray
// going down from y = 3 hits at t = 2.
const PlaneCase kCases[] = {
    {"from above", {0, 1, 0}, -1, {0, 1, 0}, {0, -1, 0}, 0, true, 2, {0, -1, 0}, {0, 1, 0}},
    {"from below keeps the stored normal", {0, 1, 0}, -1, {0, -3, 0}, {0, 1, 0}, 0, true, 2, {0, -1, 0}, {0, 1, 0}},
    {"parallel", {0, 1, 0}, -1, {0, 1, 0}, {1, 0, 0}, 0, false, 0, {}, {}},
    {"at the parallel limit", {0, 1, 0}, -1, {0, 1, 0}, {1, -0.0001f, 0}, 0, false, 0, {}, {}},
    {"just beyond the parallel limit", {0, 1, 0}, -1, {0, 1, 0}, {1, -0.00011f, 0}, 0, true,
     -2.0f / -0.00011f, {18181.818f, -1, 0}, {0, 1, 0}},
    {"the limit scales with the direction", {0, 1, 0}, -1, {0, 1, 0}, {0, -0.00005f, 0}, 0, false, 0, {}, {}},
    {"plane behind the ray", {0, 1, 0}, -1, {0, 1, 0}, {0, 1, 0}, 0, false, 0, {}, {}},
    {"t exactly at tmin", {0, 1, 0}, -1, {0, 1, 0}, {0, -1, 0}, 2, false, 0, {}, {}},
    {"offset not rescaled with the normal", {0, 2, 0}, 1, {0, 3, 0}, {0, -1, 0}, 0, true, 2, {0, 1, 0}, {0, 1, 0}},
    {"tilted", {1, 1, 0}, 1, {0, 0, 0}, {1, 0, 0}, 0, true, 1 / kHalfRoot2, {1 / kHalfRoot2, 0, 0},
     {kHalfRoot2, kHalfRoot2, 0}},
};

TEST(PlaneTest, Intersect) {
    PhongMaterial material(Vec3f(1, 0, 0));
    for (const PlaneCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Plane plane(c.normal, c.offset, &material);
        Hit hit;
        // A wrong answer ends the test here, before hit details that may never have been set are
        // read.
        ASSERT_EQ(plane.intersect(Ray(c.direction, c.origin), hit, c.tmin), c.hit);
        if (c.hit) {
            EXPECT_FLOAT_EQ(hit.getT(), c.t);
            // The tolerance is set by the case just beyond the parallel limit: near 18181.8
            // neighbouring floats are about 0.00195 apart.
            expectNear(hit.getIntersectionPoint(), c.point, 2e-3f);
            expectNear(hit.getNormal(), c.reportedNormal, 1e-6f);
            EXPECT_EQ(hit.getMaterial(), &material);
        } else {
            // A miss must leave the record as a newly made one.
            EXPECT_EQ(hit.getT(), Hit().getT());
        }
    }
}

struct BoundsCase {
    Vec3f normal;
    float offset;
    Vec3f min, max;
};

TEST(PlaneTest, BoundsAreFlatOnTheFirstAxisTheNormalFollows) {
    // The sign and length of the normal do not matter, only its unit form. (0.005,1,0) has a unit
    // y of about 0.9999875, close enough to 1 for a flat box; (0.02,1,0) has about 0.9998 and gets
    // the full cube.
    const BoundsCase cases[] = {
        {{0, 1, 0}, 7, {-1000, 0, -1000}, {1000, 0, 1000}},
        {{0, 0, -1}, 0, {-1000, -1000, 0}, {1000, 1000, 0}},
        {{-3, 0, 0}, 2, {0, -1000, -1000}, {0, 1000, 1000}},
        {{1, 1, 0}, 0, {-1000, -1000, -1000}, {1000, 1000, 1000}},
        {{0.005f, 1, 0}, 0, {-1000, 0, -1000}, {1000, 0, 1000}},        // within 0.0001 of the axis
        {{0.02f, 1, 0}, 0, {-1000, -1000, -1000}, {1000, 1000, 1000}},  // 0.0002 away
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.normal.x() << "," << c.normal.y() << "," << c.normal.z());
        Plane plane(c.normal, c.offset, nullptr);
        plane.setBounds();
        expectEqual(plane.getBoundingBox().getMin(), c.min);
        expectEqual(plane.getBoundingBox().getMax(), c.max);
    }
}

TEST(PlaneTest, PrintText) {
    Plane withMaterial(Vec3f(0, 2, 0), -1.5f, nullptr);
    Plane withColour(Vec3f(0, 0, 1), 3, Vec3f(0.5f, 0.5f, 1));
    // The normal prints in unit form, 0,1,0 for the given 0,2,0, while the offset stays -1.5. With
    // a null material no colour is printed.
    EXPECT_EQ(capturedStdout([&] { withMaterial.print(); }), "Plane: offset =-1.5 normal = 0,1,0\n");
    EXPECT_EQ(capturedStdout([&] { withColour.print(); }), "Plane: offset =3 normal = 0,0,1 color: (0.5,0.5,1)\n");
    expectEqual(withColour.material->flatColor(), Vec3f(0.5f, 0.5f, 1));
}

}  // namespace
