/*
 * Checks how a group picks a hit among its members, hands them out in order, prints them and
 * merges their boxes. The intersection tests send one fixed ray down the z axis at planes and
 * spheres, so each expected t follows by hand. Shapes live on the test's stack and the group is
 * given only their addresses; the fixture's two materials show which shape a hit came from.
 */
#include "accel/Group.h"

#include <gtest/gtest.h>

#include "geometry/Plane.h"
#include "geometry/Sphere.h"
#include "geometry/Triangle.h"
#include "tests/geometry/geometry_test_support.h"
#include "shading/PhongMaterial.h"
#include "stats/raytracing_stats.h"

namespace {

using geometry_test::capturedStdout;
using geometry_test::expectEqual;
using geometry_test::failedCheck;

// Ray takes the direction first, then the origin. The direction has unit length, so t is a
// distance and the ray is at z = 5 - t.
const Ray kDownZ(Vec3f(0, 0, -1), Vec3f(0, 0, 5));

class GroupTest : public testing::Test {
protected:
    PhongMaterial first{Vec3f(1, 0, 0)};
    PhongMaterial second{Vec3f(0, 1, 0)};
};

TEST_F(GroupTest, IntersectionAtExactlyTminIsRejected) {
    Plane plane(Vec3f(0, 0, 1), 1, &first);  // t = 4 on kDownZ
    Group group(1);
    group.addObject(&plane);
    Hit hit;
    EXPECT_FALSE(group.intersect(kDownZ, hit, 4));
    // A rejected hit leaves the record as a fresh one, so the same object can serve the next
    // query.
    EXPECT_EQ(hit.getT(), Hit().getT());
    EXPECT_TRUE(group.intersect(kDownZ, hit, 3.99f));
    EXPECT_EQ(hit.getT(), 4);
}

TEST_F(GroupTest, OfCoincidingSurfacesTheOneAskedFirstKeepsTheHit) {
    Plane a(Vec3f(0, 0, 1), 1, &first);
    Plane b(Vec3f(0, 0, 1), 1, &second);
    for (bool aFirst : {true, false}) {
        Group group(2);
        group.addObject(aFirst ? &a : &b);
        group.addObject(aFirst ? &b : &a);
        Hit hit;
        ASSERT_TRUE(group.intersect(kDownZ, hit, 0));
        // Both planes give t = 4, so only the material tells which one was kept: an equal t does
        // not replace an earlier hit.
        EXPECT_EQ(hit.getMaterial(), aFirst ? &first : &second);
    }
}

TEST_F(GroupTest, NearestMemberWinsWhateverTheOrderAndEveryMemberIsAsked) {
    // The nearer sphere's top is at z = 1, so t = 4; the farther one's is at z = -4, so t = 9.
    Sphere nearer(Vec3f(0, 0, 0), 1, &first);
    Sphere farther(Vec3f(0, 0, -5), 1, &second);
    for (bool nearerFirst : {true, false}) {
        Group group(2);
        group.addObject(nearerFirst ? &nearer : &farther);
        group.addObject(nearerFirst ? &farther : &nearer);
        Hit hit;
        // The counter is a running total shared by the whole program, so only the difference
        // belongs to this query.
        unsigned long long before = RayTracingStats::GetNumIntersections();
        ASSERT_TRUE(group.intersect(kDownZ, hit, 0));
        EXPECT_EQ(RayTracingStats::GetNumIntersections() - before, 2u);
        EXPECT_EQ(hit.getMaterial(), &first);
        EXPECT_EQ(hit.getT(), 4);
    }
}

TEST_F(GroupTest, AnswersFalseAndKeepsAnEarlierNearerHit) {
    Sphere behind(Vec3f(0, 0, -5), 1, &second);
    Group group(1);
    group.addObject(&behind);
    Plane wall(Vec3f(0, 0, 1), 1, &first);
    Hit hit;
    ASSERT_TRUE(wall.intersect(kDownZ, hit, 0));
    // The sphere is met at t = 9, behind the wall's t = 4. False therefore means that nothing
    // nearer was found, not that the ray misses the group.
    EXPECT_FALSE(group.intersect(kDownZ, hit, 0));
    EXPECT_EQ(hit.getT(), 4);
    EXPECT_EQ(hit.getMaterial(), &first);
}

TEST_F(GroupTest, EmptyGroupIsNeverHit) {
    Group group(0);
    Hit hit;
    EXPECT_FALSE(group.intersect(kDownZ, hit, 0));
    EXPECT_TRUE(group.isGroup);
    EXPECT_FALSE(group.isTri);
    EXPECT_EQ(group.material, nullptr);
}

TEST_F(GroupTest, FullGroupDropsFurtherObjects) {
    Sphere a(Vec3f(0, 0, 0), 1, &first), b(Vec3f(1, 0, 0), 1, &first), c(Vec3f(2, 0, 0), 1, &first);
    Group group(2);
    group.addObject(&a);
    group.addObject(&b);
    group.addObject(&c);
    // The third add is ignored without an error, so the count stays at the capacity.
    EXPECT_EQ(group.getNumObjects(), 2);
    EXPECT_EQ(group.firstObject(), &a);
    EXPECT_EQ(group.nextObject(), &b);
    EXPECT_EQ(group.nextObject(), nullptr);
}

TEST_F(GroupTest, IterationStaysAtNullAndRestarts) {
    Sphere a(Vec3f(0, 0, 0), 1, &first), b(Vec3f(1, 0, 0), 1, &first);
    Group group(3);
    group.addObject(&a);
    group.addObject(&b);
    EXPECT_EQ(group.firstObject(), &a);
    EXPECT_EQ(group.nextObject(), &b);
    EXPECT_EQ(group.nextObject(), nullptr);
    EXPECT_EQ(group.nextObject(), nullptr);
    EXPECT_EQ(group.firstObject(), &a);
    EXPECT_EQ(group.nextObject(), &b);

    Group empty(0);
    EXPECT_EQ(empty.firstObject(), nullptr);
    EXPECT_EQ(empty.nextObject(), nullptr);
}

TEST_F(GroupTest, PrintShowsTheCapacityThenNumberedMembers) {
    Sphere a(Vec3f(0, 0, 0), 1, &first), b(Vec3f(1, 0, 0), 2, &first), c(Vec3f(2, 0, 0), 3, &first);
    Group three(3);
    three.addObject(&a);
    three.addObject(&b);
    // The header gives the capacity of 3 although only two members were added.
    EXPECT_EQ(capturedStdout([&] { three.print(); }),
              "--Group [3]--\n"
              "\t0)Sphere: pos @(0,0,0) radius = 1\n"
              "\t1)Sphere: pos @(1,0,0) radius = 2\n");

    Group two(2);
    Group inner(1);
    inner.addObject(&c);
    two.addObject(&inner);
    two.addObject(&a);
    two.addObject(&b);  // dropped
    // An inner group prints its own header after its number, then restarts numbering at 0 without
    // deeper indentation.
    EXPECT_EQ(capturedStdout([&] { two.print(); }),
              "--Group [2]--\n"
              "\t0)--Group [1]--\n"
              "\t0)Sphere: pos @(2,0,0) radius = 3\n"
              "\t1)Sphere: pos @(0,0,0) radius = 1\n");
}

TEST_F(GroupTest, SetBoundsMergesTheWholeSubtree) {
    Sphere sphere(Vec3f(0, 0, 0), 1, &first);
    Triangle triangle(Vec3f(2, 0, 0), Vec3f(3, 4, 0), Vec3f(2, 0, -6), &first);
    Group inner(1);
    inner.addObject(&triangle);
    Group outer(2);
    outer.addObject(&sphere);
    outer.addObject(&inner);
    // One call on the outer group is enough: it also fills the inner group's box, checked first
    // below.
    outer.setBounds();
    expectEqual(inner.getBoundingBox().getMin(), Vec3f(2, 0, -6));
    expectEqual(inner.getBoundingBox().getMax(), Vec3f(3, 4, 0));
    // The sphere supplies x = y = -1 and the triangle z = -6; for the maximum, the triangle gives
    // 3 and 4 and the sphere z = 1.
    expectEqual(outer.getBoundingBox().getMin(), Vec3f(-1, -1, -6));
    expectEqual(outer.getBoundingBox().getMax(), Vec3f(3, 4, 1));
}

TEST_F(GroupTest, RejectsEmptyBoundsAndNegativeCapacity) {
    Group empty(0);
    // A capacity of 0 is allowed, but bounds need at least one member.
    EXPECT_EQ(failedCheck([&] { empty.setBounds(); }).expression, "n > 0");
    EXPECT_EQ(failedCheck([] { Group negative(-1); }).expression, "maxN >= 0");
}

}  // namespace
