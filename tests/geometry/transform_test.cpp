/*
 * Checks an object wrapped in a matrix: rays given in world space must yield world-space t, point
 * and normal, whether the wrapped object is a sphere, a group or another transform. Expected
 * values are worked out by hand, except for nesting, where two equivalent trees are compared with
 * each other. The remaining tests cover the box around the transformed object, the printed text,
 * and a matrix without an inverse, which may be built and bounded but stops the program's check
 * once a ray arrives. Matrices act on column vectors, so in a product the right-hand factor
 * applies first.
 */
#include "geometry/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "accel/Group.h"
#include "geometry/Plane.h"
#include "geometry/Sphere.h"
#include "geometry_test_support.h"
#include "shading/PhongMaterial.h"

namespace {

using geometry_test::capturedStdout;
using geometry_test::expectEqual;
using geometry_test::expectNear;
using geometry_test::failedCheck;

const float kRoot2 = std::sqrt(2.0f);
const float kRoot5 = std::sqrt(5.0f);
// Rounded to float, so the sine and cosine of its fractions are slightly off; rows with rotations
// need a tolerance.
const float kPi = 3.14159265358979f;

// One world-space ray against a unit sphere at the object's origin; t, point and normal are
// expected in world space too.
struct TransformCase {
    const char* name;
    Matrix matrix;
    Vec3f origin, direction;
    float t;
    Vec3f point, normal;
};

// t must be the same in both spaces, which requires that the direction is not normalised on the
// way in. Under the scale by 2 the object ray starts at (0, 0, 2.5) with direction (0, 0, -0.5)
// and reaches z = 1 at t = 3, just as the world ray reaches z = 2. In the rotation row the sphere
// first moves to (2, 0, 0) and then turns to (0, 2, 0), so its top is at y = 3 and t = 5 - 3 = 2.
TEST(TransformTest, HitsAreCarriedBackToTheWorld) {
    const TransformCase cases[] = {
        {"translation", Matrix::MakeTranslation(Vec3f(0, 0, -5)), {0, 0, 5}, {0, 0, -1}, 9, {0, 0, -4}, {0, 0, 1}},
        {"uniform scale", Matrix::MakeScale(Vec3f(2, 2, 2)), {0, 0, 5}, {0, 0, -1}, 3, {0, 0, 2}, {0, 0, 1}},
        // Perpendicular to the ellipsoid x^2/4 + y^2 + z^2 = 1: (x/4, y, z) ~ (1, 2, 0).
        {"ellipsoid normal is the inverse transpose", Matrix::MakeScale(Vec3f(2, 1, 1)), {kRoot2, 5, 0},
         {0, -1, 0}, 5 - kRoot2 / 2, {kRoot2, kRoot2 / 2, 0}, Vec3f(1 / kRoot5, 2 / kRoot5, 0)},
        {"normal stays unit length under a scale", Matrix::MakeScale(Vec3f(3, 3, 3)), {5, 0, 0}, {-1, 0, 0}, 2,
         {3, 0, 0}, {1, 0, 0}},
        {"rotation", Matrix::MakeZRotation(kPi / 2) * Matrix::MakeTranslation(Vec3f(2, 0, 0)), {0, 5, 0},
         {0, -1, 0}, 2, {0, 3, 0}, {0, 1, 0}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sphere sphere(Vec3f(0, 0, 0), 1, nullptr);
        Transform transform(c.matrix, &sphere);
        Hit hit;
        ASSERT_TRUE(transform.intersect(Ray(c.direction, c.origin), hit, 0));
        EXPECT_NEAR(hit.getT(), c.t, 1e-5f);
        expectNear(hit.getIntersectionPoint(), c.point, 1e-5f);
        expectNear(hit.getNormal(), c.normal, 1e-6f);
        EXPECT_NEAR(hit.getNormal().Length(), 1, 1e-6f);
    }
}

TEST(TransformTest, MissLeavesTheHitAlone) {
    Sphere sphere(Vec3f(0, 0, 0), 1, nullptr);
    Transform transform(Matrix::MakeTranslation(Vec3f(0, 0, -5)), &sphere);
    Hit hit;
    // The ray runs down x = 3, well clear of the sphere of radius 1 now centred at (0, 0, -5).
    EXPECT_FALSE(transform.intersect(Ray(Vec3f(0, 0, -1), Vec3f(3, 0, 5)), hit, 0));
    EXPECT_EQ(hit.getT(), Hit().getT());
}

TEST(TransformTest, NestedTransformsMatchTheProductMatrix) {
    Matrix translation = Matrix::MakeTranslation(Vec3f(1, -2, 0.5f));
    Matrix scale = Matrix::MakeScale(Vec3f(2, 0.5f, 1.5f));
    Sphere sphere(Vec3f(0.25f, 0, 0), 1, nullptr);
    Transform inner(scale, &sphere);
    Transform nested(translation, &inner);
    // The inner transform's matrix stands on the right because it applies first: the centre goes
    // from (0.25, 0, 0) to (0.5, 0, 0), then to (1.5, -2, 0.5). Swapping the factors would scale
    // the translation as well and put it at (2.5, -1, 0.75).
    Transform product(translation * scale, &sphere);
    const Ray rays[] = {
        Ray(Vec3f(0, 0, -1), Vec3f(1.5f, -2, 5)),
        Ray(Vec3f(-1, 0.1f, 0), Vec3f(6, -2.2f, 0.7f)),
        Ray(Vec3f(0.3f, 1, -0.2f), Vec3f(1, -5, 1)),
    };
    for (const Ray& ray : rays) {
        Hit viaNested, viaProduct;
        ASSERT_TRUE(nested.intersect(ray, viaNested, 0));
        ASSERT_TRUE(product.intersect(ray, viaProduct, 0));
        // A tolerance is needed since the two trees round differently: one goes through two
        // matrices in turn, the other through their product.
        EXPECT_NEAR(viaNested.getT(), viaProduct.getT(), 1e-5f);
        expectNear(viaNested.getIntersectionPoint(), viaProduct.getIntersectionPoint(), 1e-5f);
        expectNear(viaNested.getNormal(), viaProduct.getNormal(), 1e-5f);
    }
}

TEST(TransformTest, GroupInsideTakesTheNearestMemberButNotBeyondAnEarlierHit) {
    PhongMaterial nearMaterial(Vec3f(1, 0, 0)), farMaterial(Vec3f(0, 1, 0)), planeMaterial(Vec3f(0, 0, 1));
    // Object space: spheres at z = 0 and z = 3; the transform doubles and moves them by -10 in z.
    Sphere far(Vec3f(0, 0, 0), 1, &farMaterial);
    Sphere nearer(Vec3f(0, 0, 3), 1, &nearMaterial);
    Group members(2);
    // The farther sphere goes in first, so its hit at t = 18 has to be replaced by the nearer one
    // at t = 12, not merely kept.
    members.addObject(&far);
    members.addObject(&nearer);
    Transform transform(Matrix::MakeTranslation(Vec3f(0, 0, -10)) * Matrix::MakeScale(Vec3f(2, 2, 2)), &members);

    Ray ray(Vec3f(0, 0, -1), Vec3f(0, 0, 10));
    Hit hit;
    ASSERT_TRUE(transform.intersect(ray, hit, 0));
    EXPECT_EQ(hit.getMaterial(), &nearMaterial);
    EXPECT_NEAR(hit.getT(), 12, 1e-5f);  // world sphere centred at z = -4, radius 2
    expectNear(hit.getIntersectionPoint(), Vec3f(0, 0, -2), 1e-5f);
    expectNear(hit.getNormal(), Vec3f(0, 0, 1), 1e-6f);

    Plane wall(Vec3f(0, 0, 1), 0, &planeMaterial);  // at t = 10 on the same ray
    // The wall is asked first and records t = 10; the transform's own hit at t = 12 must then
    // leave that record in place.
    Group scene(2);
    scene.addObject(&wall);
    scene.addObject(&transform);
    Hit first;
    ASSERT_TRUE(scene.intersect(ray, first, 0));
    EXPECT_EQ(first.getMaterial(), &planeMaterial);
    EXPECT_EQ(first.getT(), 10);
}

// Each row reaches its extremes at a single pair of opposite corners of the
// unit sphere's box, so six of the eight corners each set one face.
const float kShearRows[16] = {1, -1, -1, 0, -1, 1, -1, 0, -1, -1, 1, 0, 0, 0, 0, 1};

// The expected box surrounds the child's transformed box, not the tighter transformed sphere: at
// 45 degrees the corner (1, -1) lands on (kRoot2, 0), though the sphere itself still reaches only
// 1. The mirror row turns the smallest x into the largest, so minimum and maximum must be taken
// anew after mapping. In the shear row x becomes x - y - z, which is 3 at (1, -1, -1) and -3 at
// the opposite corner.
TEST(TransformTest, BoundsEncloseTheTransformedCorners) {
    struct BoundsCase {
        const char* name;
        Matrix matrix;
        Vec3f min, max;
    };
    const BoundsCase cases[] = {
        {"translation", Matrix::MakeTranslation(Vec3f(1, 2, 3)), {0, 1, 2}, {2, 3, 4}},
        {"rotation by 45 degrees", Matrix::MakeZRotation(kPi / 4), {-kRoot2, -kRoot2, -1}, {kRoot2, kRoot2, 1}},
        {"mirror", Matrix::MakeScale(Vec3f(-1, 2, 1)), {-1, -2, -1}, {1, 2, 1}},
        {"shear", Matrix(kShearRows), {-3, -3, -3}, {3, 3, 3}},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sphere sphere(Vec3f(0, 0, 0), 1, nullptr);
        Transform transform(c.matrix, &sphere);
        // Nothing here calls setBounds() on the sphere, so this one call has to be enough.
        transform.setBounds();
        expectNear(transform.getBoundingBox().getMin(), c.min, 1e-6f);
        expectNear(transform.getBoundingBox().getMax(), c.max, 1e-6f);
    }
}

TEST(TransformTest, SingularMatrixStopsOnlyWhenARayReachesIt) {
    Sphere sphere(Vec3f(0, 0, 0), 1, nullptr);
    Transform flat(Matrix::MakeScale(Vec3f(0, 1, 1)), &sphere);
    flat.setBounds();  // building and bounding it stop nothing
    // The failed check is caught inside the capture, so the message printed before it is still
    // returned for the comparison below.
    std::string output = capturedStdout([&] {
        geometry_test::CheckFailed failure = failedCheck([&] {
            Hit hit;
            flat.intersect(Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 5)), hit, 0);
        });
        EXPECT_FALSE(failure.expression.empty()) << "the first ray did not stop";
    });
    EXPECT_EQ(output, "Matrix::Inverse --- singular matrix, can't invert!\n");
}

TEST(TransformTest, PrintTextShowsTheMatrixThenTheObject) {
    Sphere sphere(Vec3f(0, 0, 0), 1, nullptr);
    Transform transform(Matrix::MakeTranslation(Vec3f(1, -2, 3.5f)), &sphere);
    // The translation shows in the last column. The object's own text follows the four rows
    // directly.
    EXPECT_EQ(capturedStdout([&] { transform.print(); }),
              "Transform: \n"
              "    1.000000     0.000000     0.000000     1.000000 \n"
              "    0.000000     1.000000     0.000000    -2.000000 \n"
              "    0.000000     0.000000     1.000000     3.500000 \n"
              "    0.000000     0.000000     0.000000     1.000000 \n"
              "Sphere: pos @(0,0,0) radius = 1\n");
}

TEST(TransformTest, IsNeitherGroupNorTriangleAndHasNoMaterial) {
    Sphere sphere(Vec3f(0, 0, 0), 1, nullptr);
    Transform transform(Matrix::MakeScale(Vec3f(1, 1, 1)), &sphere);
    EXPECT_FALSE(transform.isGroup);
    EXPECT_FALSE(transform.isTri);
    // A hit therefore takes its material from the object inside, as the group test above relies
    // on.
    EXPECT_EQ(transform.material, nullptr);
}

}  // namespace
