#include "programs/render.h"

#include <gtest/gtest.h>

#include <string>

#include "accel/Grid.h"
#include "accel/Group.h"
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
    for (ImageSize size : {ImageSize{1, 1}, ImageSize{5, 1}, ImageSize{1, 5}}) {
        EXPECT_EQ(render_test::failedCheck(
                      [&] { render(PictureSettings(size, 1), scene.get(), 0, flatShading, RenderLoopSettings{}); }),
                  "std::min(width, height) >= 2");
    }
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

namespace {

void expectSamePixels(const Image& a, int ax, int ay, const Image& b, int width, int height) {
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            const Vec3f &p = a.GetPixel(ax + x, ay + y), &q = b.GetPixel(x, y);
            ASSERT_TRUE(p.x() == q.x() && p.y() == q.y() && p.z() == q.z()) << "pixel " << x << "," << y;
        }
}

// An off-centre sphere whose normals tell every ray apart, through each camera.
const char* const kCameras[] = {
    "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 3 }\n",
    "PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 25 }\n",
};
const char* kOffCentreSphere =
    "Background { color 0.3 0.5 0.7 }\n"
    "Materials { numMaterials 1 PhongMaterial { diffuseColor 1 1 1 } }\n"
    "Group { num_objects 1 MaterialIndex 0 Sphere { center 0.4 -0.3 0 radius 1.1 } }\n";

}  // namespace

// With sides differing by an even number, the longer side's middle is the
// square image of the shorter side, byte for byte, for either camera and
// either orientation; the margins see more of the scene.
TEST(Render, TheMiddleOfALongerSideIsTheSquareImage) {
    for (const char* camera : kCameras) {
        SCOPED_TRACE(camera);
        auto scene = sceneFrom(std::string(camera) + kOffCentreSphere, Stage::Voxel);
        const Image square = render(31, scene.get(), 0, normalShading, RenderLoopSettings{});
        const Image wide = render(PictureSettings(ImageSize{47, 31}, 1), scene.get(), 0, normalShading,
                                  RenderLoopSettings{3, false});
        const Image tall = render(PictureSettings(ImageSize{31, 41}, 1), scene.get(), 0, normalShading,
                                  RenderLoopSettings{2, false});
        ASSERT_EQ(wide.Width(), 47);
        ASSERT_EQ(tall.Height(), 41);
        expectSamePixels(wide, 8, 0, square, 31, 31);
        expectSamePixels(tall, 0, 5, square, 31, 31);
    }
}

TEST(Render, EveryOneOfThePixelsRaysIsCastAndCounted) {
    auto scene = sceneFrom(kCameraAndSphere, Stage::Voxel);
    RayTracingStats::Initialize(3, 3, 1, 1, 1, Vec3f(), Vec3f());
    shadingCalls = 0;
    const Image image = render(PictureSettings(ImageSize{3, 3}, 4), scene.get(), 0, rayOrigin, RenderLoopSettings{});
    EXPECT_EQ(RayTracingStats::GetNumNonShadowRays(), 9u * 16u);
    // The centre pixel's 16 rays all hit, around the image centre: their
    // origins average to the centre's. Near the sphere's rim some rays hit
    // and some miss: the shading runs for the hits alone.
    expectNear(image.GetPixel(1, 1), Vec3f(0, 0, 0));
    EXPECT_GT(shadingCalls, 16);
    EXPECT_LT(shadingCalls, 16 * 9);
}

// A view filled by one flat colour: every ray of a pixel gives the same
// colour, and the mean is that colour exactly.
TEST(Render, PixelsWhoseRaysAgreeKeepTheOneRaysColour) {
    auto scene = sceneFrom("OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 3 }\n"
                           "Background { color 0.3 0.5 0.7 }\n"
                           "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.1 0.7 0.3 } }\n"
                           "Group { num_objects 1 MaterialIndex 0 Plane { normal 0 0 1 offset 0 } }\n",
                           Stage::Voxel);
    const Image one = render(PictureSettings(ImageSize{12, 7}, 1), scene.get(), 0, flatShading, RenderLoopSettings{});
    for (int k : {2, 3, 16}) {
        SCOPED_TRACE(k);
        const Image many =
            render(PictureSettings(ImageSize{12, 7}, k), scene.get(), 0, flatShading, RenderLoopSettings{2, false});
        expectSamePixels(many, 0, 0, one, 12, 7);
    }
}

TEST(SilhouetteRenderers, ALongerSideKeepsTheSquaresDivisorAndItsMiddle) {
    auto scene = sceneFrom("OrthographicCamera { center 0 0 20 direction 0 0 -1 up 0 1 0 size 4 }\n"
                           "Background { color 0.3 0.5 0.7 }\n"
                           "Group { num_objects 1 Material { diffuseColor 0.9 0.8 0.7 }"
                           " Sphere { center 0.5 0 5 radius 1.5 } }\n",
                           Stage::Silhouette);
    const Image square = renderDepth(16, scene.get(), -1e30f, 12, 17, RenderLoopSettings{});
    const Image wide = renderDepth(PictureSettings(ImageSize{24, 16}, 1), scene.get(), -1e30f, 12, 17,
                                   RenderLoopSettings{3, false});
    expectSamePixels(wide, 4, 0, square, 16, 16);
    // Misses stay black with many samples too; a pixel inside the sphere's
    // disc keeps its shade when its rays agree closely.
    const Image smooth = renderDepth(PictureSettings(ImageSize{16, 16}, 3), scene.get(), -1e30f, 12, 17,
                                     RenderLoopSettings{});
    expectNear(smooth.GetPixel(0, 0), Vec3f(0, 0, 0));
    EXPECT_NEAR(smooth.GetPixel(10, 8).r(), square.GetPixel(10, 8).r(), 0.02f);
}
