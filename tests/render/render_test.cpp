#include "programs/render.h"

#include <gtest/gtest.h>

#include <string>

#include "accel/Grid.h"
#include "geometry/Group.h"
#include "programs/depth.h"
#include "stats/raytracing_stats.h"
#include "tests/render/render_test_support.h"

using render_test::expectNear;
using render_test::sceneFrom;

namespace {

int shadingCalls = 0;

// Shows where the primary ray started, so the image tells which image point
// each pixel was cast through.
Vec3f rayOrigin(const Ray& r, Hit*, SceneParser*, float) {
    ++shadingCalls;
    return r.getOrigin() + Vec3f(0, 0, -10);
}

// An orthographic view of size 2 centred on the z axis, onto a unit-radius
// sphere whose rays through the image corners miss.
const char* kCameraAndSphere =
    "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 2 }\n"
    "Background { color 0.3 0.5 0.7 }\n"
    "Materials { numMaterials 1 PhongMaterial { diffuseColor 1 1 1 } }\n"
    "Group { num_objects 1 MaterialIndex 0 Sphere { center 0 0 0 radius 1.2 } }\n";

Hit hitAt(float t, Material* material, const Vec3f& normal) {
    Hit hit;
    hit.set(t, material, normal, Ray(Vec3f(0, 0, -1), Vec3f(0, 0, t)));
    return hit;
}

}  // namespace

TEST(Render, CastsTheFirstAndLastPixelsThroughTheImageEdgesAndShadesOnlyHits) {
    auto scene = sceneFrom(kCameraAndSphere, Stage::Voxel);
    RayTracingStats::Initialize(3, 3, 1, 1, 1, Vec3f(), Vec3f());
    shadingCalls = 0;
    const Image image = render(3, scene.get(), 0, rayOrigin, RenderLoopSettings{});
    // Pixels 0, 1, 2 go through the image points 0, 0.5 and 1: origins -1, 0, 1.
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            const bool corner = x != 1 && y != 1;
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            expectNear(image.GetPixel(x, y), corner ? Vec3f(0.3f, 0.5f, 0.7f) : Vec3f(x - 1.0f, y - 1.0f, 0));
        }
    }
    EXPECT_EQ(shadingCalls, 5);
    EXPECT_EQ(RayTracingStats::GetNumNonShadowRays(), 9u);
}

TEST(Render, GridTakesThePlaceOfTheRootGroup) {
    auto scene = sceneFrom(kCameraAndSphere, Stage::Voxel);
    auto empty = sceneFrom("Group { num_objects 0 }", Stage::Voxel);
    // The grid argument is asked instead of the scene's (here empty) root.
    Group* sphereGroup = scene->getGroup();
    scene->setGroup(empty->getGroup());
    const std::unique_ptr<Grid> grid(Grid::make(sphereGroup, 4, 4, 4));
    shadingCalls = 0;
    render(3, scene.get(), 0, rayOrigin, RenderLoopSettings{}, grid.get());
    EXPECT_EQ(shadingCalls, 5);
}

TEST(Render, ChecksTheResolutionAndThatTheSceneCanBeRendered) {
    auto scene = sceneFrom(kCameraAndSphere, Stage::Voxel);
    EXPECT_EQ(render_test::failedCheck([&] { render(1, scene.get(), 0, flatShading, RenderLoopSettings{}); }), "resolution >= 2");
    auto noCamera = sceneFrom("Group { num_objects 0 }", Stage::Voxel);
    EXPECT_EQ(render_test::failedCheck([&] { checkRenderable(noCamera.get()); }),
              "theScene->getCamera() != nullptr");
    auto noGroup = sceneFrom("OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 2 }", Stage::Voxel);
    EXPECT_EQ(render_test::failedCheck([&] { checkRenderable(noGroup.get()); }), "theScene->getGroup() != nullptr");
}

TEST(DepthShading, UsesTheStagesWindowUnclamped) {
    const struct {
        Stage stage;
        float t, grey;
    } cases[] = {
        {Stage::Voxel, 11, 1}, {Stage::Voxel, 13, 0.5f}, {Stage::Voxel, 15, 0}, {Stage::Voxel, 17, -0.5f},
        {Stage::Voxel, 9, 1.5f}, {Stage::Studio, 13, 0.5f}, {Stage::Lumen, 14.5f, 0.5f}, {Stage::Shapes, 12, 1},
    };
    for (const auto& c : cases) {
        auto scene = sceneFrom("", c.stage);
        Hit hit = hitAt(c.t, nullptr, Vec3f(0, 0, 1));
        SCOPED_TRACE(testing::Message() << traitsOf(c.stage).name << " t = " << c.t);
        expectNear(depthShading(Ray(), &hit, scene.get(), 0), Vec3f(c.grey, c.grey, c.grey));
    }
}

TEST(Shading, FlatAndNormal) {
    auto scene = sceneFrom("Materials { numMaterials 1 PhongMaterial { diffuseColor 0.1 0.2 0.3 } }", Stage::Lumen);
    Hit hit = hitAt(1, scene->getMaterials()[0], Vec3f(0.6f, 0, -0.8f));
    expectNear(flatShading(Ray(), &hit, scene.get(), 0), Vec3f(0.1f, 0.2f, 0.3f));
    expectNear(normalShading(Ray(), &hit, scene.get(), 0), Vec3f(0.6f, 0, 0.8f));
}

TEST(Shading, DiffuseAddsOnlyLightsFacingTheSurfaceAndPhongAddsEvery) {
    // Normal (0, 0, 1); the first light arrives at d = 0.8, the second from
    // exactly behind the surface.
    const std::string text =
        "Lights { numLights 2 DirectionalLight { direction 0 -0.6 -0.8 color 0.5 1 1 }"
        " DirectionalLight { direction 0 0 1 color 1 1 0.5 } }\n"
        "Background { ambientLight 0.5 0.25 1 }\n"
        "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.8 0.4 0.2 } }\n";
    auto scene = sceneFrom(text, Stage::Lumen);
    Hit hit = hitAt(1, scene->getMaterials()[0], Vec3f(0, 0, 1));
    const Ray ray(Vec3f(0, 0, -1), Vec3f(0, 0, 1));
    const Vec3f ambient(0.4f, 0.1f, 0.2f);
    const Vec3f front(0.8f * 0.5f * 0.8f, 0.4f * 0.8f, 0.2f * 0.8f);
    const Vec3f behind(-0.8f, -0.4f, -0.1f);
    expectNear(diffuseShading(ray, &hit, scene.get(), 0), ambient + front);
    expectNear(phongShading(ray, &hit, scene.get(), 0), ambient + front + behind);
}

TEST(Shading, WithoutLightsDiffuseIsAmbientTimesDiffuse) {
    auto scene = sceneFrom("Background { ambientLight 0.5 0.5 0.5 }\n"
                           "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.8 0.4 0.2 } }", Stage::Lumen);
    Hit hit = hitAt(1, scene->getMaterials()[0], Vec3f(0, 0, 1));
    expectNear(diffuseShading(Ray(), &hit, scene.get(), 0), Vec3f(0.4f, 0.2f, 0.1f));
}

TEST(SilhouetteRenderers, DivideBySizeAndKeepTheDepthWindowOpen) {
    // Camera at z = 20 looking down; pixel i of 4 goes through i / 4, so the
    // centre pixel (2, 2) is cast through (0.5, 0.5). Spheres on the axis
    // give the centre ray t = 20 - (centre z) - radius.
    const struct {
        const char* sphereCentreZ;
        float grey;
    } cases[] = {{"4.5", 0.5f}, {"7", 0}, {"2", 0}, {"6", 0.8f}};
    for (const auto& c : cases) {
        const std::string text = std::string(
                                     "OrthographicCamera { center 0 0 20 direction 0 0 -1 up 0 1 0 size 4 }\n"
                                     "Background { color 0.3 0.5 0.7 }\n"
                                     "Group { num_objects 1 Material { diffuseColor 0.9 0.8 0.7 }"
                                     " Sphere { center 0 0 ") + c.sphereCentreZ + " radius 1 } }\n";
        auto scene = sceneFrom(text, Stage::Silhouette);
        SCOPED_TRACE(c.sphereCentreZ);
        const Image depth = renderDepth(4, scene.get(), -1e30f, 12, 17, RenderLoopSettings{});
        expectNear(depth.GetPixel(2, 2), Vec3f(c.grey, c.grey, c.grey));
        expectNear(depth.GetPixel(0, 0), Vec3f(0, 0, 0));  // misses: black, not the background
        const Image color = renderColor(4, scene.get(), -1e30f, RenderLoopSettings{});
        expectNear(color.GetPixel(2, 2), Vec3f(0.9f, 0.8f, 0.7f));
        expectNear(color.GetPixel(0, 0), Vec3f(0.3f, 0.5f, 0.7f));
    }
}
