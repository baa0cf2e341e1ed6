// The lights with a size against values worked out by hand: the points
// their samples stand for, the side a quad lights, where rays meet their
// shapes, and how they look to everything that takes them for point lights.

#include "shading/area_light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/check_capture.h"
#include "tests/support/vec3f_expect.h"

using test_support::expectEqual;
using test_support::expectNear;

namespace {

constexpr float kNever = std::numeric_limits<float>::infinity();

// Corner (1, 2, 3), edges 2 along x and 4 along y: normal +z (8 long).
const QuadLight kQuad(Vec3f(1, 2, 3), Vec3f(2, 0, 0), Vec3f(0, 4, 0), Vec3f(0.8f, 0.4f, 0.2f), 2);

TEST(QuadLight, APlaceOfTheSquareIsThatPointOfTheParallelogram) {
    const struct {
        Vec2f place;
        Vec3f point;
    } cases[] = {
        {Vec2f(0, 0), Vec3f(1, 2, 3)},
        {Vec2f(1, 1), Vec3f(3, 6, 3)},
        {Vec2f(0.5f, 0.25f), Vec3f(2, 3, 3)},
    };
    for (const auto& c : cases) {
        Vec3f onLight;
        EXPECT_TRUE(kQuad.pointFor(Vec3f(0, 0, 10), c.place, onLight));
        expectEqual(onLight, c.point);
    }
}

TEST(QuadLight, LightsOnlyTheSideItsNormalFaces) {
    const struct {
        Vec3f p;
        bool lit;
    } cases[] = {
        {Vec3f(2, 4, 10), true},   // above: the side of +z
        {Vec3f(2, 4, -1), false},  // below
        {Vec3f(9, 9, 3), false},   // in its plane
    };
    Vec3f onLight;
    for (const auto& c : cases) EXPECT_EQ(kQuad.pointFor(c.p, Vec2f(0.5f, 0.5f), onLight), c.lit);
}

// Without a normal a quad has no side: a point (zero edges) or a segment.
TEST(QuadLight, WithoutANormalItLightsEverySide) {
    const QuadLight point(Vec3f(1, 2, 3), Vec3f(0, 0, 0), Vec3f(0, 0, 0), Vec3f(1, 1, 1), 1);
    const QuadLight segment(Vec3f(1, 2, 3), Vec3f(2, 0, 0), Vec3f(4, 0, 0), Vec3f(1, 1, 1), 1);
    for (const Vec3f& p : {Vec3f(0, 0, 10), Vec3f(0, 0, -10), Vec3f(5, 2, 3)}) {
        Vec3f onLight;
        EXPECT_TRUE(point.pointFor(p, Vec2f(0.3f, 0.9f), onLight));
        expectEqual(onLight, Vec3f(1, 2, 3));
        EXPECT_TRUE(segment.pointFor(p, Vec2f(0.5f, 0.5f), onLight));
        expectEqual(onLight, Vec3f(4, 2, 3));
    }
    // Neither is ever seen.
    EXPECT_EQ(point.shapeHit(Ray(Vec3f(0, 0, -1), Vec3f(1, 2, 10)), 0), kNever);
    EXPECT_EQ(segment.shapeHit(Ray(Vec3f(0, 0, -1), Vec3f(2, 2, 10)), 0), kNever);
}

TEST(QuadLight, RaysMeetItsShapeFromTheSideItLightsAndWithinItsEdges) {
    const struct {
        Ray ray;
        float t;
    } cases[] = {
        {Ray(Vec3f(0, 0, -1), Vec3f(2, 4, 10)), 7},          // from above, straight down
        {Ray(Vec3f(0, 0, 1), Vec3f(2, 4, 0)), kNever},       // from below: its back is not seen
        {Ray(Vec3f(0, 0, -1), Vec3f(0.9f, 4, 10)), kNever},  // beside the first edge
        {Ray(Vec3f(0, 0, -1), Vec3f(2, 6.1f, 10)), kNever},  // beyond the far edge
        {Ray(Vec3f(0, 0, -1), Vec3f(3, 6, 10)), 7},          // the far corner counts
        {Ray(Vec3f(0, 0, 1), Vec3f(2, 4, 5)), kNever},       // going away
    };
    for (const auto& c : cases) EXPECT_EQ(kQuad.shapeHit(c.ray, 0.0001f), c.t);
    // Not before tmin.
    EXPECT_EQ(kQuad.shapeHit(Ray(Vec3f(0, 0, -1), Vec3f(2, 4, 10)), 7.5f), kNever);
}

TEST(SphereLight, SamplesSpreadOverTheDiskFacingThePoint) {
    const SphereLight ball(Vec3f(0, 0, 5), 2, Vec3f(1, 1, 1), 4);
    for (const Vec3f& p : {Vec3f(0, 0, 0), Vec3f(3, 1, 5), Vec3f(-2, 7, 1)}) {
        for (const Vec2f& place : {Vec2f(0.5f, 0.5f), Vec2f(0, 0), Vec2f(1, 0.5f), Vec2f(0.1f, 0.8f)}) {
            Vec3f onLight;
            EXPECT_TRUE(ball.pointFor(p, place, onLight));
            const Vec3f fromCentre = onLight - Vec3f(0, 0, 5);
            Vec3f towardsP = p - Vec3f(0, 0, 5);
            towardsP.Normalize();
            EXPECT_NEAR(fromCentre.Dot3(towardsP), 0, 1e-5);  // across the line to p
            EXPECT_LE(fromCentre.Length(), 2 + 1e-5);
        }
        Vec3f centre;
        ball.pointFor(p, Vec2f(0.5f, 0.5f), centre);
        expectEqual(centre, Vec3f(0, 0, 5));
        Vec3f rim;
        ball.pointFor(p, Vec2f(1, 0.5f), rim);
        EXPECT_NEAR((rim - Vec3f(0, 0, 5)).Length(), 2, 1e-5);
    }
    // Radius 0: its centre, always.
    const SphereLight dot(Vec3f(1, 2, 3), 0, Vec3f(1, 1, 1), 1);
    Vec3f onLight;
    EXPECT_TRUE(dot.pointFor(Vec3f(9, 9, 9), Vec2f(0.1f, 0.2f), onLight));
    expectEqual(onLight, Vec3f(1, 2, 3));
}

TEST(SphereLight, RaysMeetItsShapeAtTheNearerRootBeyondTmin) {
    const SphereLight ball(Vec3f(0, 0, 5), 2, Vec3f(1, 1, 1), 1);
    const struct {
        Ray ray;
        float tmin, t;
    } cases[] = {
        {Ray(Vec3f(0, 0, 1), Vec3f(0, 0, 0)), 0, 3},        // from outside: the near side
        {Ray(Vec3f(0, 0, 1), Vec3f(0, 0, 5)), 0, 2},        // from inside: the far side
        {Ray(Vec3f(0, 0, 1), Vec3f(0, 0, 0)), 3.5f, 7},     // tmin past the near side
        {Ray(Vec3f(0, 0, 1), Vec3f(2.5f, 0, 0)), 0, kNever},  // beside it
        {Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 0)), 0, kNever},  // away from it
    };
    for (const auto& c : cases) {
        const float t = ball.shapeHit(c.ray, c.tmin);
        if (c.t == kNever)
            EXPECT_EQ(t, kNever);
        else
            EXPECT_NEAR(t, c.t, 1e-5);
    }
    EXPECT_EQ(SphereLight(Vec3f(0, 0, 5), 0, Vec3f(1, 1, 1), 1).shapeHit(Ray(Vec3f(0, 0, 1), Vec3f(0, 0, 0)), 0),
              kNever);
}

TEST(AreaLight, EachSampleHasItsShareOfTheColourAndTheShapeAllOfIt) {
    for (int k : {1, 2, 3, 16}) {
        const SphereLight ball(Vec3f(0, 0, 0), 1, Vec3f(0.9f, 0.6f, 3), k);
        expectNear(ball.sampleColor(), Vec3f(0.9f, 0.6f, 3) * (1.0f / float(k * k)));
        expectEqual(ball.shapeColor(), Vec3f(0.9f, 0.6f, 3));
        EXPECT_EQ(ball.samplesPerSide(), k);
    }
    expectEqual(SphereLight(Vec3f(0, 0, 0), 1, Vec3f(0.9f, 0.6f, 3), 1).sampleColor(), Vec3f(0.9f, 0.6f, 3));
    EXPECT_NE(test_support::failedCheck([] { SphereLight(Vec3f(0, 0, 0), 1, Vec3f(1, 1, 1), 0); }), "");
    EXPECT_NE(test_support::failedCheck([] { SphereLight(Vec3f(0, 0, 0), 1, Vec3f(1, 1, 1), 17); }), "");
}

// To the shading without shadows, a point light of the full colour at the centre.
TEST(AreaLight, ElsewhereItIsAPointLightAtItsCentre) {
    Vec3f dir, col;
    float distance;
    kQuad.getIllumination(Vec3f(2, 4, 7), dir, col, distance);
    expectEqual(dir, Vec3f(0, 0, -1));
    EXPECT_EQ(distance, 4);
    expectEqual(col, Vec3f(0.8f, 0.4f, 0.2f));
    EXPECT_EQ(kQuad.asAreaLight(), &kQuad);
    const PointLight point(Vec3f(0, 0, 0), Vec3f(1, 1, 1));
    EXPECT_EQ(point.asAreaLight(), nullptr);
}

TEST(AreaLight, TheFirstShapeMetIsTheNearestBeforeTheLimit) {
    const SphereLight nearer(Vec3f(0, 0, 3), 1, Vec3f(1, 0, 0), 1);
    const SphereLight farther(Vec3f(0, 0, 8), 1, Vec3f(0, 1, 0), 1);
    const std::vector<const AreaLight*> lights = {&farther, &nearer};
    const Ray up(Vec3f(0, 0, 1), Vec3f(0, 0, 0));
    EXPECT_EQ(firstShapeMet(lights, up, 0, kNever), &nearer);
    EXPECT_EQ(firstShapeMet(lights, up, 4.5f, kNever), &farther);  // past the nearer one's far side
    EXPECT_EQ(firstShapeMet(lights, up, 0, 1.5f), nullptr);         // an object before both
    EXPECT_EQ(firstShapeMet({}, up, 0, kNever), nullptr);
}

// The ball holds every point of the shape; a shape never seen has none.
TEST(AreaLight, TheBoundingBallHoldsTheShapeWhereItCanBeSeen) {
    const QuadLight skewed(Vec3f(-1, 5, 2), Vec3f(3, 1, 0), Vec3f(-2, 0, 4), Vec3f(1, 1, 1), 1);
    const QuadLight segment(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(2, 0, 0), Vec3f(1, 1, 1), 1);
    const SphereLight ball(Vec3f(1, 2, 3), 0.5f, Vec3f(1, 1, 1), 1);
    const SphereLight point(Vec3f(1, 2, 3), 0, Vec3f(1, 1, 1), 1);
    for (const QuadLight* quad : {&kQuad, &skewed}) {
        Vec3f centre;
        double radius;
        ASSERT_TRUE(quad->boundingBall(centre, radius));
        for (float a = 0; a <= 1; a += 0.125f)
            for (float b = 0; b <= 1; b += 0.125f) {
                Vec3f onLight;
                quad->pointFor(centre + Vec3f(0, 0, 100), Vec2f(a, b), onLight);
                EXPECT_LE((onLight - centre).Length(), radius) << a << " " << b;
            }
    }
    Vec3f centre;
    double radius;
    ASSERT_TRUE(ball.boundingBall(centre, radius));
    expectEqual(centre, Vec3f(1, 2, 3));
    EXPECT_EQ(radius, 0.5);
    EXPECT_FALSE(segment.boundingBall(centre, radius));  // parallel edges: never seen
    EXPECT_FALSE(point.boundingBall(centre, radius));
}

}  // namespace
