// Lights with a size and ambient occlusion in the tracer: a light of zero
// size is a point light bit for bit; samples are counted as shadow rays; a
// light's shape is seen by camera and mirror rays but blocks no shadow ray;
// occlusion scales the ambient term by the share of open rays.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "camera/image_plane.h"
#include "programs/render.h"
#include "tests/render/render_test_support.h"

using render_test::expectNear;
using render_test::sceneFrom;
using render_test::Trace;
using render_test::tracePrimary;

namespace {

// The down ray reaches the floor z = 0 at the origin; a material with
// diffuse and specular parts, ambient 0.1.
std::string floorScene(const std::string& lights, const std::string& more = "", int moreObjects = 0,
                       const std::string& background = "") {
    return "Lights { " + lights + " }\n"
           "Background { color 0.3 0.5 0.7 ambientLight 0.1 0.1 0.1 " + background + " }\n"
           "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.6 0.5 0.4 specularColor 0.3 0.3 0.3"
           " exponent 10 } }\n"
           "Group { num_objects " + std::to_string(1 + moreObjects) +
           " MaterialIndex 0 Plane { normal 0 0 1 offset 0 } " + more + " }\n";
}

// A sphere between the origin and (1, 0.5, 3): its shadow falls on the origin.
const char* const kBlocker = "Sphere { center 0.5 0.25 1.5 radius 0.3 }";

void expectSameColor(const Vec3f& actual, const Vec3f& expected) {
    EXPECT_EQ(actual.r(), expected.r());
    EXPECT_EQ(actual.g(), expected.g());
    EXPECT_EQ(actual.b(), expected.b());
}

TEST(SoftLight, ALightOfZeroSizeWithOneSampleIsThePointLightBitForBit) {
    const std::string point = "PointLight { position 1 0.5 3 color 0.9 0.8 0.7 }";
    const char* const zeroSized[] = {
        "QuadLight { corner 1 0.5 3 edge1 0 0 0 edge2 0 0 0 color 0.9 0.8 0.7 samples 1 }",
        "SphereLight { center 1 0.5 3 radius 0 color 0.9 0.8 0.7 samples 1 }",
    };
    for (const char* light : zeroSized) {
        for (bool blocked : {false, true}) {
            SCOPED_TRACE(std::string(light) + (blocked ? " behind a sphere" : ""));
            const std::string more = blocked ? kBlocker : "";
            const Trace expected = tracePrimary(floorScene("numLights 1 " + point, more, blocked));
            const Trace actual = tracePrimary(floorScene(std::string("numLights 1 ") + light, more, blocked));
            expectSameColor(actual.color, expected.color);
            EXPECT_EQ(actual.shadowRays, expected.shadowRays);
            EXPECT_EQ(actual.nonShadowRays, expected.nonShadowRays);
        }
    }
}

// k x k samples of a zero-size light at one point add up to the point light
// (each of 1 / k^2 of its colour), each sample a shadow ray.
TEST(SoftLight, TheSamplesOfALightShareItsColour) {
    const Vec3f point = tracePrimary(floorScene("numLights 1 PointLight { position 1 0.5 3 color 0.9 0.8 0.7 }")).color;
    for (int k : {2, 3, 16}) {
        SCOPED_TRACE(k);
        const Trace trace = tracePrimary(floorScene("numLights 1 SphereLight { center 1 0.5 3 radius 0 color 0.9 0.8 "
                                                    "0.7 samples " + std::to_string(k) + " }"));
        expectNear(trace.color, point, 1e-5);
        EXPECT_EQ(trace.shadowRays, static_cast<unsigned long long>(k * k));
    }
}

// Lights whose every sample lies behind the surface's side or beyond it.
TEST(SoftLight, AQuadLightFacingAwayLightsNothingAndCastsNoShadowRay) {
    const Vec3f ambientOnly(0.06f, 0.05f, 0.04f);
    const char* const away[] = {
        // Above the floor, emitting upwards (edge1 x edge2 = +z).
        "QuadLight { corner -1 -1 3 edge1 2 0 0 edge2 0 2 0 color 1 1 1 samples 3 }",
        // Below the floor, emitting downwards: the floor faces away from it.
        "QuadLight { corner -1 -1 -3 edge1 0 2 0 edge2 2 0 0 color 1 1 1 samples 3 }",
    };
    for (const char* light : away) {
        SCOPED_TRACE(light);
        const Trace trace = tracePrimary(floorScene(std::string("numLights 1 ") + light));
        expectNear(trace.color, ambientOnly);
        EXPECT_EQ(trace.shadowRays, 0u);
    }
    // Turned over, the first lights the floor: 9 shadow rays, more than ambient.
    const Trace facing =
        tracePrimary(floorScene("numLights 1 QuadLight { corner -1 -1 3 edge1 0 2 0 edge2 2 0 0 color 1 1 1 "
                                "samples 3 }"));
    EXPECT_EQ(facing.shadowRays, 9u);
    EXPECT_GT(facing.color.r(), ambientOnly.r() + 0.1f);
}

// An occluder over the half x < 0 of the plane z = 2, and the floor point
// (0.5, 0, 0): the shadow ray of a light sample at x crosses z = 2 at
// (x + 0.5) / 2, so exactly the samples with x < -0.5 (the first of the
// light's four rows along x) are blocked: a quarter.
TEST(SoftLight, AnEdgeOfAnOccluderGivesAPenumbra) {
    const std::string light = "numLights 1 QuadLight { corner -1 -1 4 edge1 0 2 0 edge2 2 0 0 color 1 1 1 samples 4 }";
    const std::string halfCover = "Triangle { vertex0 0 -100 2 vertex1 0 100 2 vertex2 -100 0 2 }";
    const Ray ray(Vec3f(0, 0, -1), Vec3f(0.5f, 0, 5));
    const Vec3f ambient(0.06f, 0.05f, 0.04f);
    const Trace open = tracePrimary(floorScene(light), true, ray);
    const Trace covered = tracePrimary(floorScene(light, halfCover, 1), true, ray);
    EXPECT_EQ(covered.shadowRays, 16u);
    const Vec3f full = open.color - ambient, lit = covered.color - ambient;
    // The blocked row is the farthest: it brings a little less than a quarter.
    for (const auto& [litPart, fullPart] : {std::pair(lit.r(), full.r()), std::pair(lit.b(), full.b())}) {
        EXPECT_NEAR(litPart, fullPart * 0.75f, fullPart * 0.12f);
        EXPECT_LT(litPart, fullPart);
    }
}

TEST(SoftLight, ALightsShapeBlocksNoShadowRay) {
    const std::string point = "PointLight { position 0 0 6 color 0.9 0.8 0.7 }";
    // A black ball of light and a black quad straight between the floor point and the point light.
    const char* const shapes[] = {
        "SphereLight { center 0 0 3 radius 1 color 0 0 0 samples 2 }",
        "QuadLight { corner -1 -1 3 edge1 0 2 0 edge2 2 0 0 color 0 0 0 samples 2 }",
    };
    const Trace alone = tracePrimary(floorScene("numLights 1 " + point), true, Ray(Vec3f(-1, 0, -1), Vec3f(3, 0, 3)));
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        const Trace both = tracePrimary(floorScene("numLights 2 " + point + " " + shape), true,
                                        Ray(Vec3f(-1, 0, -1), Vec3f(3, 0, 3)));
        expectSameColor(both.color, alone.color);
    }
}

// A black mirror floor: what it shows is the reflective colour times what
// the reflected ray (straight up) meets first.
TEST(SoftLight, MirrorAndRefractedRaysSeeTheLightsShapeInItsColourFromTheSideItLights) {
    const auto mirror = [](const std::string& lights, const std::string& more = "", int moreObjects = 0) {
        return "Lights { " + lights + " }\nBackground { color 0.3 0.5 0.7 }\n"
               "Materials { numMaterials 1 PhongMaterial { diffuseColor 0 0 0 reflectiveColor 0.5 0.5 0.5 } }\n"
               "Group { num_objects " + std::to_string(1 + moreObjects) +
               " MaterialIndex 0 Plane { normal 0 0 1 offset 0 } " + more + " }\n";
    };
    const struct {
        std::string scene;
        Vec3f seen;
    } cases[] = {
        // Above the floor, facing down: seen, unclamped.
        {mirror("numLights 1 QuadLight { corner -1 -1 3 edge1 0 2 0 edge2 2 0 0 color 3 2 1 samples 1 }"),
         Vec3f(1.5f, 1, 0.5f)},
        {mirror("numLights 1 SphereLight { center 0 0 3 radius 1 color 3 2 1 samples 1 }"), Vec3f(1.5f, 1, 0.5f)},
        // Facing up: the ray passes it from behind and sees the background.
        {mirror("numLights 1 QuadLight { corner -1 -1 3 edge1 2 0 0 edge2 0 2 0 color 3 2 1 samples 1 }"),
         Vec3f(0.15f, 0.25f, 0.35f)},
        // Beside the ray, and of zero size: not met.
        {mirror("numLights 2 QuadLight { corner 2 2 3 edge1 0 1 0 edge2 1 0 0 color 3 2 1 samples 1 }"
                " QuadLight { corner 0 0 3 edge1 0 0 0 edge2 0 0 0 color 3 2 1 samples 1 }"),
         Vec3f(0.15f, 0.25f, 0.35f)},
        // An object before the light hides it (the sphere is diffuse black).
        {mirror("numLights 1 SphereLight { center 0 0 3 radius 1 color 3 2 1 samples 1 }",
                "Sphere { center 0 0 1.5 radius 0.2 }", 1),
         Vec3f(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        expectNear(tracePrimary(c.scene, true, Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 0.5f))).color, c.seen);
    }
    // Glass sees it too: through a black floor of index 1 that lets half the
    // light through, the refracted ray (straight on down) meets a quad below
    // that lights upwards.
    const std::string glass =
        "Lights { numLights 1 QuadLight { corner -1 -1 -3 edge1 2 0 0 edge2 0 2 0 color 3 2 1 samples 1 } }\n"
        "Background { color 0.3 0.5 0.7 }\n"
        "Materials { numMaterials 1 PhongMaterial { diffuseColor 0 0 0 transparentColor 0.5 0.5 0.5 "
        "indexOfRefraction 1 } }\n"
        "Group { num_objects 1 MaterialIndex 0 Plane { normal 0 0 1 offset 0 } }\n";
    expectNear(tracePrimary(glass, true, Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 0.5f))).color, Vec3f(1.5f, 1, 0.5f));
}

TEST(SoftLight, CameraRaysSeeTheLightsShapeInItsColour) {
    // An orthographic view straight down at a quad light over a floor,
    // emitting upwards (so the floor gets ambient light only); the light
    // fills the middle pixel.
    const auto scene = sceneFrom("OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }\n" +
                                     floorScene("numLights 1 QuadLight { corner -0.5 -0.5 3 edge1 1 0 0 edge2 0 1 0 "
                                                "color 3 2 1 samples 1 }"),
                                 Stage::Voxel);
    const Image image = render(PictureSettings(ImageSize{5, 5}, SamplePattern::grid(1)), scene.get(), 0, rayTrace,
                               RenderLoopSettings{});
    expectNear(image.GetPixel(2, 2), Vec3f(3, 2, 1));
    // The corner pixels see the floor.
    expectNear(image.GetPixel(0, 0), Vec3f(0.06f, 0.05f, 0.04f));
}

// The floor point at the origin under a ceiling z = 1, seen from between
// the two: an occlusion ray making angle a with the normal meets the
// ceiling at distance 1 / cos a.
std::string caveScene(const std::string& occlusion) {
    return "Background { color 0.3 0.5 0.7 ambientLight 0.5 0.5 0.5 " + occlusion + " }\n"
           "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.8 0.6 0.4 } }\n"
           "Group { num_objects 2 MaterialIndex 0 Plane { normal 0 0 1 offset 0 }"
           " Plane { normal 0 0 -1 offset -1 } }\n";
}

TEST(AmbientOcclusion, ScalesTheAmbientTermByTheShareOfOpenRays) {
    const Ray between(Vec3f(0, 0, -1), Vec3f(0, 0, 0.5f));
    const Vec3f ambient(0.4f, 0.3f, 0.2f);
    const struct {
        const char* occlusion;
        float share, tolerance;
        unsigned long long shadowRays;
    } cases[] = {
        {"", 1, 0, 0},
        // Distance 0: nothing lies within it, and no ray is cast.
        {"ambientOcclusion { samples 16 distance 0 }", 1, 0, 0},
        // Every ray reaches the ceiling from 1 on: none is blocked.
        {"ambientOcclusion { samples 16 distance 0.999 }", 1, 0, 16},
        // Blocked within 2 where cos a > 1/2; cosine-weighted, the share
        // with cos a <= 1/2 (sin^2 a >= 3/4) is 1/4.
        {"ambientOcclusion { samples 256 distance 2 }", 0.25f, 0.03f, 256},
        // Non-square counts too.
        {"ambientOcclusion { samples 255 distance 2 }", 0.25f, 0.03f, 255},
        {"ambientOcclusion { samples 64 distance 1e6 }", 0, 0, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.occlusion);
        const Trace trace = tracePrimary(caveScene(c.occlusion), true, between);
        expectNear(trace.color, ambient * c.share, c.tolerance * 0.4f + 1e-6);
        EXPECT_EQ(trace.shadowRays, c.shadowRays);
    }
    // Without occlusion and with occlusion at distance 0, the same bits.
    expectSameColor(tracePrimary(caveScene("ambientOcclusion { samples 4 distance 0 }"), true, between).color,
                    tracePrimary(caveScene(""), true, between).color);
}

// Hit from below, the rays go over the side the ray comes from: the floor's
// underside, open below.
TEST(AmbientOcclusion, RaysGoOverTheSideTheRayArrivesFrom) {
    const Trace trace = tracePrimary(caveScene("ambientOcclusion { samples 16 distance 100 }"), true,
                                     Ray(Vec3f(0, 0, 1), Vec3f(0, 0, -5)));
    expectNear(trace.color, Vec3f(0.4f, 0.3f, 0.2f));
}

// Other samples draw other numbers: the penumbra of sample 0 and of sample 1 differ.
TEST(SoftLight, EachSubSampleDrawsItsOwnPoints) {
    const std::string text =
        floorScene("numLights 1 QuadLight { corner -1 -1 4 edge1 0 2 0 edge2 2 0 0 color 1 1 1 samples 2 }");
    const Trace first = tracePrimary(text, true, Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 5)), 0);
    const Trace again = tracePrimary(text, true, Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 5)), 0);
    const Trace second = tracePrimary(text, true, Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 5)), 1);
    expectSameColor(again.color, first.color);
    EXPECT_NE(second.color.r(), first.color.r());
}

}  // namespace
