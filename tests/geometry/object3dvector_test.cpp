#include "geometry/object3dvector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/Sphere.h"
#include "geometry_test_support.h"

namespace {

using geometry_test::failedCheck;

// Objects to list; the vector only stores their addresses.
std::vector<Sphere*> makeSpheres(std::vector<std::unique_ptr<Sphere>>& owner, int count) {
    std::vector<Sphere*> spheres;
    for (int i = 0; i < count; ++i) {
        owner.push_back(std::make_unique<Sphere>(Vec3f(float(i), 0, 0), 1, nullptr));
        spheres.push_back(owner.back().get());
    }
    return spheres;
}

TEST(Object3DVectorTest, StartsWithTenSlotsAndDoublesWhenFull) {
    struct GrowthCase {
        int added;
        int slots;
    };
    const GrowthCase cases[] = {{0, 10}, {10, 10}, {11, 20}, {20, 20}, {21, 40}, {41, 80}};
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.added);
        std::vector<std::unique_ptr<Sphere>> owner;
        std::vector<Sphere*> spheres = makeSpheres(owner, c.added);
        Object3DVector vector;
        for (Sphere* s : spheres) vector.addObject(s);
        EXPECT_EQ(vector.getNumObjects(), c.added);
        EXPECT_EQ(vector.getMaxObjects(), c.slots);
        for (int i = 0; i < c.added; ++i) EXPECT_EQ(vector.getObject(i), spheres[i]);
    }
}

TEST(Object3DVectorTest, MovingKeepsTheList) {
    std::vector<std::unique_ptr<Sphere>> owner;
    std::vector<Sphere*> spheres = makeSpheres(owner, 12);
    Object3DVector source;
    for (Sphere* s : spheres) source.addObject(s);
    Object3DVector moved(std::move(source));
    ASSERT_EQ(moved.getNumObjects(), 12);
    EXPECT_EQ(moved.getObject(11), spheres[11]);
}

TEST(Object3DVectorTest, ChecksNameTheHeader) {
    std::vector<std::unique_ptr<Sphere>> owner;
    std::vector<Sphere*> spheres = makeSpheres(owner, 11);
    Object3DVector vector;
    for (Sphere* s : spheres) vector.addObject(s);

    geometry_test::CheckFailed nullObject = failedCheck([&] { vector.addObject(nullptr); });
    EXPECT_EQ(nullObject.expression, "o != 0");
    EXPECT_EQ(nullObject.file, "geometry/object3dvector.h");
    EXPECT_EQ(vector.getNumObjects(), 11);

    for (int index : {-1, 11, 19, 20}) {
        SCOPED_TRACE(index);
        geometry_test::CheckFailed outside = failedCheck([&] { vector.getObject(index); });
        EXPECT_EQ(outside.expression, "i >= 0 && i < num_objects");
        EXPECT_EQ(outside.file, "geometry/object3dvector.h");
    }
    Object3DVector empty;
    EXPECT_EQ(failedCheck([&] { empty.getObject(0); }).expression, "i >= 0 && i < num_objects");
}

}  // namespace
