/*
 * Checks an axis-aligned box against values worked out by hand: where a ray enters it, which
 * points it contains, and how it merges with a box or grows to take in a point. The ray cases form
 * a table that one loop runs against a shared unit cube. That cube is const, so the test that
 * grows a box works on a copy.
 */
#include "geometry/BoundingBox.h"

#include <gtest/gtest.h>

#include <limits>

#include "geometry_test_support.h"

namespace {

using geometry_test::expectEqual;

// Negated as a tMin, it lets an entry at any parameter count, even one behind the origin.
constexpr float kInf = std::numeric_limits<float>::infinity();
const BoundingBox kUnitBox(Vec3f(0, 0, 0), Vec3f(1, 1, 1));

struct SlabCase {
    const char* name;
    Vec3f origin;
    Vec3f direction;
    float tMin;
    bool hit;
    // The ray parameter of the entry, in units of the direction's length: a face 1 away met with
    // direction (2,0,0) gives 0.5.
    float tVal;  // when hit
};

// A hit needs one parameter inside all three slabs. The edge case is in x for t 1 to 2 and in y
// for t 0 to 1, so they share just t = 1 and it hits. The ray passing beside is in x for 1 to 2
// but reaches y = 1 only at t = 4, so it misses.
const SlabCase kSlabCases[] = {
    {"through a face", {-1, 0.5f, 0.5f}, {1, 0, 0}, 0, true, 1},
    {"parameters, not distances", {-1, 0.5f, 0.5f}, {2, 0, 0}, 0, true, 0.5f},
    {"from the far side", {2, 0.5f, 0.5f}, {-1, 0, 0}, 0, true, 1},
    {"entry exactly at tMin is refused", {-1, 0.5f, 0.5f}, {1, 0, 0}, 1, false, 0},
    {"origin inside with tMin 0", {0.5f, 0.5f, 0.5f}, {1, 0, 0}, 0, false, 0},
    {"origin inside reports the entry behind it", {0.5f, 0.5f, 0.5f}, {1, 0, 0}, -kInf, true, -0.5f},
    {"touching only along an edge", {-1, 0, 0.5f}, {1, 1, 0}, 0, true, 1},
    {"parallel above the box", {-1, 2, 0.5f}, {1, 0, 0}, 0, false, 0},
    {"parallel with a negative zero component", {-1, 0.5f, 0.5f}, {1, -0.0f, 0}, 0, true, 1},
    {"box behind the ray", {2, 0.5f, 0.5f}, {1, 0, 0}, 0, false, 0},
    {"passing beside the box", {-1, 2, 0.5f}, {1, -0.25f, 0}, 0, false, 0},
    // Running inside a face plane: the faces belong to the box, on every axis.
    {"inside the low x face", {0, 0.5f, -1}, {0, 0, 1}, 0, true, 1},
    {"inside the high x face", {1, 0.5f, -1}, {0, 0, 1}, 0, true, 1},
    {"inside the low y face", {0.5f, 0, -1}, {0, 0, 1}, 0, true, 1},
    {"inside the high y face", {0.5f, 1, -1}, {0, 0, 1}, 0, true, 1},
    {"inside the low z face", {-1, 0.5f, 0}, {1, 0, 0}, 0, true, 1},
    {"inside the high z face", {-1, 0.5f, 1}, {2, 0, 0}, 0, true, 0.5f},
    {"along an edge", {1, 1, 3}, {0, 0, -1}, 0, true, 2},
    {"inside a face plane but beside the box", {0, 2, -1}, {0, 0, 1}, 0, false, 0},
};

TEST(BoundingBoxTest, SlabTest) {
    for (const SlabCase& c : kSlabCases) {
        SCOPED_TRACE(c.name);
        // No case expects this value, so a miss that wrote to its argument would show.
        float tVal = 42;
        EXPECT_EQ(kUnitBox.intersect(Ray(c.direction, c.origin), tVal, c.tMin), c.hit);
        EXPECT_EQ(tVal, c.hit ? c.tVal : 42.0f);  // written only on a hit
    }
}

struct PointCase {
    Vec3f point;
    bool inside;
};

TEST(BoundingBoxTest, FacesEdgesAndCornersAreInside) {
    const PointCase cases[] = {
        {{1, 1, 1}, true},          {{0, 0, 0}, true},         {{0.5f, 0, 0.5f}, true},
        {{0.5f, 0.5f, 0.5f}, true}, {{1.0001f, 1, 1}, false},  {{0.5f, -0.0001f, 0.5f}, false},
        {{0.5f, 0.5f, 2}, false},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y() << "," << c.point.z());
        EXPECT_EQ(kUnitBox.isInside(c.point), c.inside);
    }
}

TEST(BoundingBoxTest, MergeBoxTakesTheOuterCornersAndChangesNeither) {
    // Its z range of 2 to 4 does not meet the unit box, so the merged box also covers the gap
    // between 1 and 2.
    BoundingBox other(Vec3f(-1, 0.5f, 2), Vec3f(0, 3, 4));
    BoundingBox merged = kUnitBox.mergeBox(other);
    expectEqual(merged.getMin(), Vec3f(-1, 0, 0));
    expectEqual(merged.getMax(), Vec3f(1, 3, 4));
    expectEqual(other.getMin(), Vec3f(-1, 0.5f, 2));
    expectEqual(other.getMax(), Vec3f(0, 3, 4));
}

TEST(BoundingBoxTest, IncludePointGrowsOnlyTheAxesItLeaves) {
    BoundingBox box = kUnitBox;
    // x = 2 raises the maximum and y = -1 lowers the minimum, while z = 0.5 already lies inside
    // and moves neither.
    box.includePoint(Vec3f(2, -1, 0.5f));
    expectEqual(box.getMin(), Vec3f(0, -1, 0));
    expectEqual(box.getMax(), Vec3f(2, 1, 1));
}

TEST(BoundingBoxTest, DefaultBoxIsTheOrigin) {
    BoundingBox box;
    expectEqual(box.getMin(), Vec3f(0, 0, 0));
    expectEqual(box.getMax(), Vec3f(0, 0, 0));
}

}  // namespace
