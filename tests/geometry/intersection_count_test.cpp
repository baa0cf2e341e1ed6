// Every primitive intersect counts one test in the statistics, hit or miss,
// and intersectionTestCount predicts what one call on a subtree adds.

#include <gtest/gtest.h>

#include "accel/Group.h"
#include "geometry/Plane.h"
#include "geometry/Sphere.h"
#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "stats/raytracing_stats.h"

namespace {

// Ray takes the direction first. This one runs down from z = 5 at x = y = 0.25, which lies inside
// the triangle and within the radius of both spheres, the shifted one included.
const Ray kHitting(Vec3f(0, 0, -1), Vec3f(0.25f, 0.25f, 5));
const Ray kMissing(Vec3f(0, 0, 1), Vec3f(0.25f, 0.25f, 5));  // everything lies behind it

// The statistics are a running total shared by all tests, so only the difference around the call
// says what this object added.
unsigned long long testsCountedBy(Object3D& object, const Ray& ray) {
    unsigned long long before = RayTracingStats::GetNumIntersections();
    Hit hit;
    object.intersect(ray, hit, 0);
    return RayTracingStats::GetNumIntersections() - before;
}

// A subtree whose count depends on the ray, like a grid.
class VaryingObject : public Object3D {
public:
    bool intersect(const Ray&, Hit&, float) override { return false; }
    void setBounds() override {}
    void print() override {}
#ifdef RT_PREVIEW
    void paint() override {}
#endif
    // -1 stands for a count that cannot be told before the ray is known.
    int intersectionTestCount() const override { return -1; }
};

TEST(IntersectionCountTest, EachPrimitiveCountsOneTestHitOrMiss) {
    Sphere sphere(Vec3f(0, 0, 0), 1, nullptr);
    Plane plane(Vec3f(0, 0, 1), 0, nullptr);
    Triangle triangle(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), nullptr);
    Sphere inner(Vec3f(0, 0, 0), 1, nullptr);
    // The transform passes the ray on to its inner sphere and adds no test of its own, so the pair
    // counts as one.
    Transform transform(Matrix::MakeTranslation(Vec3f(0, 0, -1)), &inner);
    Object3D* objects[] = {&sphere, &plane, &triangle, &transform};
    for (Object3D* object : objects) {
        EXPECT_EQ(testsCountedBy(*object, kHitting), 1u);
        EXPECT_EQ(testsCountedBy(*object, kMissing), 1u);
        EXPECT_EQ(object->intersectionTestCount(), 1);
    }
}

TEST(IntersectionCountTest, GroupCountsEveryMemberBelowIt) {
    Sphere sphere(Vec3f(0, 0, 0), 1, nullptr);
    Plane plane(Vec3f(0, 0, 1), 0, nullptr);
    Triangle triangle(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), nullptr);
    Group three(3);
    three.addObject(&sphere);
    three.addObject(&plane);
    three.addObject(&triangle);
    // The missing ray still costs three tests: the group asks each member whatever the others
    // answered.
    EXPECT_EQ(testsCountedBy(three, kMissing), 3u);
    EXPECT_EQ(three.intersectionTestCount(), 3);

    Transform around(Matrix::MakeScale(Vec3f(2, 2, 2)), &three);
    Group nested(2);
    nested.addObject(&around);
    nested.addObject(&sphere);
    // Three tests through the transform and one for the sphere added directly make 4; the sphere
    // sits in both places and is counted in each.
    EXPECT_EQ(testsCountedBy(nested, kHitting), 4u);
    EXPECT_EQ(nested.intersectionTestCount(), 4);

    VaryingObject varying;
    Group withVarying(2);
    withVarying.addObject(&sphere);
    withVarying.addObject(&varying);
    // The unknown count takes over the whole sum. Plain addition would give 1 + -1 = 0, which
    // means an empty group, as the next check shows.
    EXPECT_EQ(withVarying.intersectionTestCount(), -1);
    EXPECT_EQ(Group(0).intersectionTestCount(), 0);
}

}  // namespace
