#include "programs/RayTracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "accel/Group.h"
#include "geometry/Plane.h"
#include "geometry/Triangle.h"
#include "stats/raytracing_stats.h"
#include "tests/render/render_test_support.h"

using render_test::expectNear;
using render_test::sceneFrom;

namespace {

// The ray from (0, 0, 5) straight down -z, the one every scene below is hit by.
const Ray downRay(Vec3f(0, 0, -1), Vec3f(0, 0, 5));

// A ray reaching the floor z = 0 at the origin from above at 45 degrees,
// passing beside everything placed on the z axis above the floor.
const Ray slantedRay(Vec3f(-1, 0, -1), Vec3f(3, 0, 3));

// What tracing one primary ray gives: its colour and the rays it cast.
struct Trace {
    Vec3f color;
    unsigned long long nonShadowRays, shadowRays;
};

// Reads the scene in the voxel dialect, intersects the ray with it and
// traces the hit as a primary ray, with at most 5 bounces and the minimum
// weight 0.01.
Trace tracePrimary(const std::string& sceneText, bool castShadows = true, const Ray& ray = downRay) {
    const auto scene = sceneFrom(sceneText, Stage::Voxel);
    RayTracingStats::Initialize(1, 1, 1, 1, 1, Vec3f(), Vec3f());
    Hit hit;
    EXPECT_TRUE(scene->getGroup()->intersect(ray, hit, 0));
    const RayTracer tracer(scene.get(), 5, 0.01f, castShadows);
    const Vec3f color = tracer.traceRay(ray, 0, 1.0f, 1.0f, hit);
    return {color, RayTracingStats::GetNumNonShadowRays(), RayTracingStats::GetNumShadowRays()};
}

std::string mirrorScene(const std::string& reflective, const std::string& ambient, bool facingMirror) {
    return "Background { color 0.3 0.5 0.7 ambientLight " + ambient + " }\n"
           "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.4 0.4 0.4 reflectiveColor " +
           reflective + " } }\n" + "Group { num_objects " + (facingMirror ? "2" : "1") +
           " MaterialIndex 0 Plane { normal 0 0 1 offset 0 }" +
           (facingMirror ? " Plane { normal 0 0 -1 offset -10 }" : "") + " }\n";
}

}  // namespace

TEST(Transmission, FollowsSnellsLawAndReportsTotalInternalReflection) {
    const struct {
        Vec3f incoming, normal;
        float ratio;
        Vec3f expected;
    } cases[] = {
        // Head-on: straight through, whatever the ratio.
        {Vec3f(0, 0, 1), Vec3f(0, 0, 1), 1.5f, Vec3f(0, 0, -1)},
        {Vec3f(0, 0, 1), Vec3f(0, 0, 1), 1 / 1.5f, Vec3f(0, 0, -1)},
        // Ratio 1: undeflected, the incoming direction reversed.
        {Vec3f(0.6f, 0, 0.8f), Vec3f(0, 0, 1), 1.0f, Vec3f(-0.6f, 0, -0.8f)},
        // Entering glass, ratio 2/3: sin of the refracted angle 2/3 * 0.6 = 0.4.
        {Vec3f(0.6f, 0, 0.8f), Vec3f(0, 0, 1), 2 / 3.0f, Vec3f(-0.4f, 0, -std::sqrt(0.84f))},
        // d = 0.2, ratio 1.5: k = 1 - 0.96 * 2.25 < 0.
        {Vec3f(std::sqrt(0.96f), 0, 0.2f), Vec3f(0, 0, 1), 1.5f, Vec3f(0, 0, 0)},
    };
    for (const auto& c : cases) expectNear(RayTracer::transmission(c.incoming, c.normal, c.ratio), c.expected);
}

TEST(RayTracer, WithoutLightsAndMirrorsGivesAmbientTimesDiffuse) {
    expectNear(tracePrimary(mirrorScene("0 0 0", "0.5 0.25 1", false)).color, Vec3f(0.2f, 0.1f, 0.4f));
}

TEST(RayTracer, ReflectsOnlyAboveTheMinimumWeight) {
    // A reflective colour of 0.01 has reflectWeight 0.01, equal to minWeight:
    // no reflected ray. At 0.02 the ray misses everything and brings the
    // background times the reflective colour.
    const struct {
        const char* reflective;
        unsigned long long reflectedRays;
        Vec3f color;
    } cases[] = {
        {"0.01 0.01 0.01", 0, Vec3f(0, 0, 0)},
        {"0.02 0.02 0.02", 1, Vec3f(0.3f * 0.02f, 0.5f * 0.02f, 0.7f * 0.02f)},
    };
    for (const auto& c : cases) {
        const Trace trace = tracePrimary(mirrorScene(c.reflective, "0 0 0", false));
        expectNear(trace.color, c.color);
        EXPECT_EQ(trace.nonShadowRays, c.reflectedRays) << c.reflective;
    }
}

TEST(RayTracer, FacingMirrorsStopAtTheWeightOrTheBounceLimit) {
    // Ambient 1 and diffuse 0.4: every traced hit adds 0.4, filtered by the
    // reflective colour once per reflection above it.
    const struct {
        const char* reflective;
        unsigned long long reflectedRays;
        float color;
    } cases[] = {
        // Weights 1, 0.0625, 0.00390625: the third hit is shaded but spawns nothing.
        {"0.0625 0.0625 0.0625", 2, 0.4f + 0.0625f * (0.4f + 0.0625f * 0.4f)},
        // Weights halve down to 1/32 > 0.01: the bounce limit stops after five reflections.
        {"0.5 0.5 0.5", 5, 0.4f * (1 + 0.5f + 0.25f + 0.125f + 0.0625f + 0.03125f)},
    };
    for (const auto& c : cases) {
        const Trace trace = tracePrimary(mirrorScene(c.reflective, "1 1 1", true));
        expectNear(trace.color, Vec3f(c.color, c.color, c.color));
        EXPECT_EQ(trace.nonShadowRays, c.reflectedRays) << c.reflective;
    }
}

TEST(RayTracer, CountsShadowRaysPerLightAlsoWithShadowsOff) {
    // Two lights straight above the floor, both blocked by a sphere above the origin.
    const std::string text =
        "Lights { numLights 2 DirectionalLight { direction 0 0 -1 color 0.5 0.5 0.5 }"
        " DirectionalLight { direction 0 0 -1 color 0.25 0.25 0.25 } }\n"
        "Background { ambientLight 0.1 0.1 0.1 }\n"
        "Materials { numMaterials 1 PhongMaterial { diffuseColor 1 1 1 } }\n"
        "Group { num_objects 2 MaterialIndex 0 Plane { normal 0 0 1 offset 0 }"
        " Sphere { center 0 0 3 radius 0.5 } }\n";
    const struct {
        bool castShadows;
        float color;
    } cases[] = {{true, 0.1f}, {false, 0.1f + 0.5f + 0.25f}};
    for (const auto& c : cases) {
        const Trace trace = tracePrimary(text, c.castShadows, slantedRay);
        expectNear(trace.color, Vec3f(c.color, c.color, c.color));
        EXPECT_EQ(trace.shadowRays, 2u);
        // The floor's material spawns nothing, so the counter shows whether
        // any secondary ray was cast.
        EXPECT_EQ(trace.nonShadowRays, 0u);
    }
}

TEST(RayTracer, PointLightIsBlockedOnlyByObjectsCloserThanIt) {
    // The floor point (0, 0, 0) is lit from straight above: a point light at
    // height 2 or a directional light, with a small sphere at height 1 or 4.
    const struct {
        const char* light;
        const char* occluderHeight;
        bool blocked;
    } cases[] = {
        {"PointLight { position 0 0 2 color 1 1 1 }", "1", true},
        {"PointLight { position 0 0 2 color 1 1 1 }", "4", false},
        {"DirectionalLight { direction 0 0 -1 color 1 1 1 }", "4", true},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("Lights { numLights 1 ") + c.light + " }\n" +
                                 "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.5 0.5 0.5 } }\n"
                                 "Group { num_objects 2 MaterialIndex 0 Plane { normal 0 0 1 offset 0 }"
                                 " Sphere { center 0 0 " + c.occluderHeight + " radius 0.25 } }\n";
        SCOPED_TRACE(std::string(c.light) + ", occluder at height " + c.occluderHeight);
        // Unblocked, the diffuse term 0.5 * d with d = 1 (no ambient light).
        const float lit = c.blocked ? 0.0f : 0.5f;
        expectNear(tracePrimary(text, true, slantedRay).color, Vec3f(lit, lit, lit));
    }
}

TEST(RayTracer, RefractedRayCarriesTheMaterialIndexSoItLeavesGlassUndeflected) {
    // A ray parallel to the axis of a unit sphere of index 1.5, at height
    // 0.5, bends towards the axis on entering (ratio 1/1.5). Inside it carries
    // index 1.5, so on leaving the ratio is 1.5/1.5 and it keeps its inner
    // direction, reaching the backdrop z = -3 at x = -0.22 (a ray that still
    // carried index 1 would bend again and land at x = -0.62). The backdrop
    // covers only x > -0.4; its ambient colour comes through filtered twice.
    const std::string text =
        "Background { color 1 1 1 ambientLight 1 1 1 }\n"
        "Materials { numMaterials 2 PhongMaterial { diffuseColor 0 0 0 transparentColor 0.5 0.5 0.5"
        " indexOfRefraction 1.5 } PhongMaterial { diffuseColor 0.2 0.6 0.4 } }\n"
        "Group { num_objects 2 MaterialIndex 0 Sphere { center 0 0 0 radius 1 } MaterialIndex 1"
        " Triangle { vertex0 -0.4 -10 -3 vertex1 20 0 -3 vertex2 -0.4 10 -3 } }\n";
    const Trace trace = tracePrimary(text, true, Ray(Vec3f(0, 0, -1), Vec3f(0.5f, 0, 5)));
    expectNear(trace.color, Vec3f(0.2f * 0.25f, 0.6f * 0.25f, 0.4f * 0.25f));
    EXPECT_EQ(trace.nonShadowRays, 2u);
}

namespace {

// A floor triangle in z = 0 around the origin, face normal +z, whose corners
// all carry the normal `cornerNormal` (none where it is zero).
struct SmoothFloor {
    explicit SmoothFloor(Material* material, const Vec3f& cornerNormal)
        : triangle(Vec3f(-10, -10, 0), Vec3f(20, -10, 0), Vec3f(-10, 20, 0), material) {
        Vec3f n = cornerNormal;
        n.Normalize();
        for (Vec3f& corner : corners.normals) corner = n;
        corners.hasNormals = n.Length() > 0;
        triangle.setCorners(&corners);
    }
    TriangleCorners corners;
    Triangle triangle;
};

Vec3f traceWithRoot(SceneParser& scene, Group& root, const Ray& ray) {
    scene.setGroup(&root);
    RayTracingStats::Initialize(1, 1, 1, 1, 1, Vec3f(), Vec3f());
    Hit hit;
    EXPECT_TRUE(root.intersect(ray, hit, 0));
    const RayTracer tracer(&scene, 5, 0.01f, true);
    return tracer.traceRay(ray, 0, 1.0f, 1.0f, hit);
}

TEST(RayTracer, LightIsShadedWithTheCornersNormalAndTheFaceNormalWithout) {
    const auto scene = sceneFrom(
        "Background { color 0 0 0 ambientLight 0 0 0 }\n"
        "Lights { numLights 1 DirectionalLight { direction 0 0 -1 color 1 1 1 } }\n"
        "Materials { numMaterials 1 PhongMaterial { diffuseColor 1 1 1 } }\n"
        "Group { num_objects 0 }\n",
        Stage::Voxel);
    // L = (0, 0, 1): the diffuse term is L . N, 0.8 for the tilted normal (0.6, 0, 0.8).
    SmoothFloor tilted(scene->getMaterials()[0], Vec3f(0.6f, 0, 0.8f));
    SmoothFloor flat(scene->getMaterials()[0], Vec3f(0, 0, 0));
    SmoothFloor underneath(scene->getMaterials()[0], Vec3f(-0.6f, 0, -0.8f));  // turned to +z first
    Group tiltedRoot(1), flatRoot(1), underneathRoot(1);
    tiltedRoot.addObject(&tilted.triangle);
    flatRoot.addObject(&flat.triangle);
    underneathRoot.addObject(&underneath.triangle);
    expectNear(traceWithRoot(*scene, tiltedRoot, downRay), Vec3f(0.8f, 0.8f, 0.8f));
    expectNear(traceWithRoot(*scene, flatRoot, downRay), Vec3f(1, 1, 1));
    expectNear(traceWithRoot(*scene, underneathRoot, downRay), Vec3f(0.8f, 0.8f, 0.8f));
}

TEST(RayTracer, TheReflectedRayLeavesAboutTheShadingNormalOnTheSideTheFaceNormalGives) {
    const auto scene = sceneFrom(
        "Background { color 0.3 0.5 0.7 ambientLight 1 1 1 }\n"
        "Materials { numMaterials 2\n"
        "  PhongMaterial { diffuseColor 0 0 0 reflectiveColor 1 1 1 }\n"
        "  PhongMaterial { diffuseColor 1 0 0 } }\n"
        "Group { num_objects 0 }\n",
        Stage::Voxel);
    // A red wall x = 5. Straight down onto the floor, the ray mirrored about
    // +z goes straight up beside the wall, to the background; mirrored about
    // (0.6, 0, 0.8) it leaves along (0.96, 0, 0.28) and meets the wall.
    Plane wall(Vec3f(-1, 0, 0), -5, scene->getMaterials()[1]);
    SmoothFloor tilted(scene->getMaterials()[0], Vec3f(0.6f, 0, 0.8f));
    SmoothFloor flat(scene->getMaterials()[0], Vec3f(0, 0, 0));
    Group tiltedRoot(2), flatRoot(2);
    tiltedRoot.addObject(&tilted.triangle);
    tiltedRoot.addObject(&wall);
    flatRoot.addObject(&flat.triangle);
    flatRoot.addObject(&wall);
    expectNear(traceWithRoot(*scene, tiltedRoot, downRay), Vec3f(1, 0, 0));
    expectNear(traceWithRoot(*scene, flatRoot, downRay), Vec3f(0.3f, 0.5f, 0.7f));
    // From below the face normal says the ray arrives from inside: the
    // shading normal is turned with it, to (-0.6, 0, -0.8), and the ray
    // mirrored down and towards -x, away from the wall.
    const Ray upRay(Vec3f(0, 0, 1), Vec3f(0, 0, -5));
    expectNear(traceWithRoot(*scene, tiltedRoot, upRay), Vec3f(0.3f, 0.5f, 0.7f));
}

}  // namespace

TEST(SecondaryRay, APlainHitStartsItAtItsPoint) {
    Triangle triangle(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(1, 1, 1));
    const Ray ray(Vec3f(0, 0, -1), Vec3f(0.25f, 0.3f, 2));
    Hit hit;
    ASSERT_TRUE(triangle.intersect(ray, hit, 0));
    for (const auto purpose : {RayTracer::Purpose::Visibility, RayTracer::Purpose::Scattered}) {
        const Ray secondary = RayTracer::secondaryRay(hit, Vec3f(0.6f, 0, 0.8f), purpose);
        expectNear(secondary.getOrigin(), hit.getIntersectionPoint(), 0);
        expectNear(secondary.getDirection(), Vec3f(0.6f, 0, 0.8f), 0);
    }
}

// Rays from a viewer 560 sizes away onto a triangle of that size at a
// distance from the origin; from each hit, rays leave on both sides. Started
// beyond the hit's bound, none meets the triangle again (asked with the lower
// bound 0, stricter than the tracer's); started on the point with the fixed
// lower bound, as a plain hit's are, some rays meet it again (the fault the
// fixture shows, surely at the large scales).
TEST(SecondaryRay, ABoundedHitsRaysNeverMeetTheirOwnSurfaceAtAnyScale) {
    const double scales[] = {0.01, 1, 100, 1e4};
    std::mt19937 generator(7);
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(generator); };
    for (const double scale : scales) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const float s = float(scale);
        const Vec3f centre(3 * s, -2 * s, s);
        Triangle bounded(centre, centre + Vec3f(s, 0.1f * s, 0), centre + Vec3f(0.2f * s, s, 0.3f * s), Vec3f(1, 1, 1));
        bounded.setBoundsItsHits();
        Triangle plain(bounded.corner(0), bounded.corner(1), bounded.corner(2), Vec3f(1, 1, 1));
        int restarts = 0, plainRestarts = 0, tried = 0;
        for (int i = 0; i < 2000; ++i) {
            const float beta = float(uniform(0.05, 0.45)), gamma = float(uniform(0.05, 0.45));
            const Vec3f target = bounded.corner(0) * (1 - beta - gamma) + bounded.corner(1) * beta + bounded.corner(2) * gamma;
            const Vec3f eye = target + Vec3f(float(uniform(-1, 1)), float(uniform(-1, 1)), 1) * (560 * s);
            const Ray ray(target - eye, eye);
            Hit hit, plainHit;
            if (!bounded.intersect(ray, hit, 0) || !plain.intersect(ray, plainHit, 0)) continue;
            ASSERT_TRUE(hit.hasPointError());
            ASSERT_FALSE(plainHit.hasPointError());
            ++tried;
            Vec3f direction(float(uniform(-1, 1)), float(uniform(-1, 1)), float(uniform(-1, 1)));
            direction.Normalize();
            for (const float side : {1.0f, -1.0f}) {
                const Vec3f leaving = direction * side;
                Hit again, plainAgain;
                restarts += bounded.intersect(RayTracer::secondaryRay(hit, leaving, RayTracer::Purpose::Scattered), again, 0);
                plainRestarts += plain.intersect(RayTracer::secondaryRay(plainHit, leaving, RayTracer::Purpose::Scattered),
                                                 plainAgain, RayTracer::SECONDARY_TMIN);
            }
        }
        EXPECT_GT(tried, 1000);
        EXPECT_EQ(restarts, 0);
        if (scale >= 100) {
            EXPECT_GT(plainRestarts, 0);
        }
    }
}
