// A triangle with corner normals and texture coordinates: the hit carries
// the face normal as before, and beside it the corners' values
// interpolated with the triangle test's own beta and gamma (a weighs
// 1 - beta - gamma, b beta, c gamma); t and the accepted hits do not change,
// except where a cut-out leaves a hole.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "image/texture.h"
#include "stats/raytracing_stats.h"
#include "geometry_test_support.h"
#include "math/matrix.h"
#include "shading/PhongMaterial.h"

namespace {

using geometry_test::expectEqual;

const Vec3f kA(0, 0, 0), kB(1, 0, 0), kC(0, 1, 0);

Vec3f unit(Vec3f v) {
    v.Normalize();
    return v;
}

TEST(TriangleCorners, TheHitCarriesTheInterpolatedNormalAndCoordinatesBesideTheFaceNormal) {
    PhongMaterial material(Vec3f(1, 1, 1));
    Triangle triangle(kA, kB, kC, &material);
    TriangleCorners corners;
    corners.normals[0] = Vec3f(0, 0, 1);
    corners.normals[1] = Vec3f(1, 0, 0);
    corners.normals[2] = Vec3f(0, 1, 0);
    corners.hasNormals = true;
    corners.coordinates[0] = Vec2f(0, 0);
    corners.coordinates[1] = Vec2f(4, 0);
    corners.coordinates[2] = Vec2f(0, 8);
    corners.hasCoordinates = true;
    triangle.setCorners(&corners);

    // At (0.25, 0.5): beta (towards b) 0.25, gamma (towards c) 0.5, a's weight 0.25.
    const Ray ray(Vec3f(0, 0, -1), Vec3f(0.25f, 0.5f, 2));
    Hit hit;
    ASSERT_TRUE(triangle.intersect(ray, hit, 0));
    EXPECT_EQ(hit.getT(), 2);
    expectEqual(hit.getNormal(), Vec3f(0, 0, 1));
    ASSERT_TRUE(hit.hasShadingNormal());
    const Vec3f shading = hit.getShadingNormal();
    const Vec3f expected = unit(Vec3f(0.25f, 0.5f, 0.25f));
    EXPECT_NEAR(shading.x(), expected.x(), 1e-6);
    EXPECT_NEAR(shading.y(), expected.y(), 1e-6);
    EXPECT_NEAR(shading.z(), expected.z(), 1e-6);
    ASSERT_TRUE(hit.hasTextureCoordinates());
    EXPECT_NEAR(hit.getTextureCoordinates().x(), 1, 1e-6);
    EXPECT_NEAR(hit.getTextureCoordinates().y(), 4, 1e-6);
}

TEST(TriangleCorners, AZeroOrNonFiniteInterpolatedNormalLeavesTheFaceNormal) {
    PhongMaterial material(Vec3f(1, 1, 1));
    Triangle triangle(kA, kB, kC, &material);
    TriangleCorners opposite;
    opposite.normals[0] = Vec3f(0, 0, 1);
    opposite.normals[1] = Vec3f(0, 0, -1);
    opposite.normals[2] = Vec3f(0, 0, 0);
    opposite.hasNormals = true;
    TriangleCorners notFinite = opposite;
    notFinite.normals[2] = Vec3f(std::numeric_limits<float>::quiet_NaN(), 0, 0);
    for (const TriangleCorners* corners : {&opposite, &notFinite}) {
        triangle.setCorners(corners);
        // beta 0.25, gamma 0.5: a and b weigh 0.25 each and cancel; c's normal is zero (or NaN).
        Hit hit;
        ASSERT_TRUE(triangle.intersect(Ray(Vec3f(0, 0, -1), Vec3f(0.25f, 0.5f, 1)), hit, 0));
        EXPECT_FALSE(hit.hasShadingNormal());
        expectEqual(hit.getShadingNormal(), Vec3f(0, 0, 1));
    }
}

TEST(TriangleCorners, AShadingNormalOnTheOtherSideIsTurnedToTheFaceNormalsSide) {
    Hit hit;
    hit.set(1, nullptr, Vec3f(0, 0, 1), Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 2)));
    hit.setShadingNormal(unit(Vec3f(0.6f, 0, -0.8f)));
    const Vec3f turned = hit.getShadingNormal();
    EXPECT_FLOAT_EQ(turned.x(), -0.6f);
    EXPECT_FLOAT_EQ(turned.z(), 0.8f);
    // A later set() belongs to another surface: nothing of the corners stays.
    hit.setTextureCoordinates(Vec2f(1, 1));
    hit.set(0.5f, nullptr, Vec3f(1, 0, 0), Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 2)));
    EXPECT_FALSE(hit.hasShadingNormal());
    EXPECT_FALSE(hit.hasTextureCoordinates());
}

TEST(TriangleCorners, ATransformMapsTheShadingNormalAsTheFaceNormalAndKeepsTheCoordinates) {
    PhongMaterial material(Vec3f(1, 1, 1));
    Triangle triangle(kA, kB, kC, &material);
    TriangleCorners corners;
    for (Vec3f& n : corners.normals) n = unit(Vec3f(1, 0, 1));
    corners.hasNormals = true;
    for (Vec2f& uv : corners.coordinates) uv = Vec2f(0.5f, 0.25f);
    corners.hasCoordinates = true;
    triangle.setCorners(&corners);
    // Scaling x by 2 maps the normal (1, 0, 1) to (1/2, 0, 1), normalised.
    Transform scaled(Matrix::MakeScale(Vec3f(2, 1, 1)), &triangle);
    Hit hit;
    ASSERT_TRUE(scaled.intersect(Ray(Vec3f(0, 0, -1), Vec3f(0.5f, 0.25f, 3)), hit, 0));
    EXPECT_EQ(hit.getT(), 3);
    expectEqual(hit.getNormal(), Vec3f(0, 0, 1));
    const Vec3f expected = unit(Vec3f(0.5f, 0, 1));
    EXPECT_NEAR(hit.getShadingNormal().x(), expected.x(), 1e-6);
    EXPECT_NEAR(hit.getShadingNormal().z(), expected.z(), 1e-6);
    EXPECT_EQ(hit.getTextureCoordinates().x(), 0.5f);
    EXPECT_EQ(hit.getTextureCoordinates().y(), 0.25f);
    expectEqual(hit.getIntersectionPoint(), Vec3f(0.5f, 0.25f, 0));
}

// A 2 x 1 texture of alpha 0 (left) and 200 (right) over the unit right
// triangle, u = x and v = y. Filtered bilinearly between the centres at u =
// 0.25 and 0.75, the coverage reaches one half at u = 0.569 (0.6375 of 200).
struct HalfCutOut {
    HalfCutOut() {
        for (int v = 0; v < 3; ++v) corners.coordinates[v] = Vec2f(v == 1 ? 1 : 0, v == 2 ? 1 : 0);
        corners.hasCoordinates = true;
        corners.cutout = &mask;
    }
    Texture mask{2, 1, {255, 255, 255, 255, 255, 255}, {0, 200}};
    TriangleCorners corners;
};

TEST(TriangleCorners, ACutOutFaceIsNotHitWhereItsCoverageIsBelowOneHalfAndTheTestStillCounts) {
    const struct {
        const char* where;
        float x, y;
        bool hit;
    } cases[] = {
        {"at the transparent texel's centre", 0.25f, 0.2f, false},
        {"in the opaque texel, filtered coverage 112 / 255", 0.53f, 0.2f, false},
        {"filtered coverage 140 / 255", 0.6f, 0.2f, true},
        {"filtered coverage 180 / 255, mixed with the left texel repeated", 0.8f, 0.1f, true},
    };
    PhongMaterial material(Vec3f(1, 1, 1));
    HalfCutOut cut;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const Ray ray(Vec3f(0, 0, -1), Vec3f(c.x, c.y, 2));
        Triangle triangle(kA, kB, kC, &material);
        triangle.setCorners(&cut.corners);
        Hit hit;
        const unsigned long long before = RayTracingStats::GetNumIntersections();
        EXPECT_EQ(triangle.intersect(ray, hit, 0), c.hit);
        EXPECT_EQ(RayTracingStats::GetNumIntersections() - before, 1u);
        EXPECT_EQ(hit.getT(), c.hit ? 2 : std::numeric_limits<float>::infinity());
        // Without the cut-out the face is hit everywhere.
        TriangleCorners solid = cut.corners;
        solid.cutout = nullptr;
        triangle.setCorners(&solid);
        Hit whole;
        EXPECT_TRUE(triangle.intersect(ray, whole, 0));
    }
}

TEST(TriangleCorners, AFaceWithoutTextureCoordinatesIsSolidWhateverItsCutOut) {
    PhongMaterial material(Vec3f(1, 1, 1));
    HalfCutOut cut;
    cut.corners.hasCoordinates = false;
    Triangle triangle(kA, kB, kC, &material);
    triangle.setCorners(&cut.corners);
    Hit hit;
    EXPECT_TRUE(triangle.intersect(Ray(Vec3f(0, 0, -1), Vec3f(0.1f, 0.2f, 2)), hit, 0));
}

}  // namespace
