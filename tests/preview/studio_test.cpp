// The real studio program under Xvfb, compared with the library: what it
// writes on `r` is the library's 300 x 300 trace of the scene from the
// scene's camera, and after a drag with each mouse button, from that camera
// moved by the operation the mouse mapping names.

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "camera/Camera.h"
#include "image/image.h"
#include "programs/render.h"
#include "scene/scene_parser.h"
#include "tests/preview/studio_session.h"
#include "tests/support/png_decode.h"

#include <gtest/gtest.h>

namespace {

// Small enough to trace in a moment; the checkerboard floor and the
// off-centre sphere make every camera movement show.
const std::string kLook = R"(
Background { color 0.3 0.4 0.5 ambientLight 0.2 0.2 0.2 }
Lights { numLights 1 DirectionalLight { direction -0.3 -1 -0.5 color 0.8 0.8 0.8 } }
Materials {
    numMaterials 4
    PhongMaterial { diffuseColor 0.9 0.3 0.2 specularColor 0.6 0.6 0.6 exponent 30 }
    PhongMaterial { diffuseColor 0.9 0.9 0.9 }
    PhongMaterial { diffuseColor 0.1 0.1 0.4 }
    Checkerboard { materialIndex 1 materialIndex 2 size 0.7 }
}
)";
const std::string kObjects = R"(
Group {
    num_objects 2
    MaterialIndex 3
    Plane { normal 0 1 0 offset -1 }
    MaterialIndex 0
    Sphere { center 0.8 0 -1 radius 1 }
}
)";
const std::string kScene =
    "PerspectiveCamera { center 0 1 8 direction 0 -0.1 -1 up 0 1 -0.1 angle 30 }\n" + kLook + kObjects;

// How many pixels of studio's file differ from the library's image once both
// are stored as TGA bytes.
int differingPixels(const std::string& studioFile, const Image& reference, const std::string& scratch) {
    reference.SaveTGA(scratch.c_str());
    std::unique_ptr<Image> expected = Image::LoadTGA(scratch.c_str());
    std::unique_ptr<Image> actual = Image::LoadTGA(studioFile.c_str());
    if (!actual || actual->Width() != 300 || actual->Height() != 300) return -1;
    int differing = 0;
    for (int x = 0; x < 300; x++)
        for (int y = 0; y < 300; y++) {
            Vec3f a = actual->GetPixel(x, y), e = expected->GetPixel(x, y);
            if (a.r() != e.r() || a.g() != e.g() || a.b() != e.b()) differing++;
        }
    return differing;
}

// The same scene in centimetres, seen from 8 metres: beyond the fixed far
// plane, so it is shown with --fit, whose drags move the camera by the
// box's diagonal per 400 pixels (the floor does not count).
const std::string kCentimetreScene = "PerspectiveCamera { center 0 100 800 direction 0 -0.1 -1 up 0 1 -0.1 angle 30 }\n" +
                                     kLook + "Group { num_objects 1 Transform { Scale { 100 100 100 }" + kObjects +
                                     "} }\n";

// A mesh whose file has texture coordinates lies beyond the plain OBJ
// subset, so its scene is fitted without being asked. A tetrahedron in the
// sphere's box, seen the same way.
const std::string kCentimetreMeshScene =
    "PerspectiveCamera { center 0 100 800 direction 0 -0.1 -1 up 0 1 -0.1 angle 30 }\n" + kLook +
    "Group { num_objects 2 MaterialIndex 3 Plane { normal 0 1 0 offset -100 }\n"
    "        MaterialIndex 0 TriangleMesh { obj_file tetra.obj } }\n";
const char* kTetrahedron =
    "v -20 -100 0\nv 180 -100 0\nv 80 100 -100\nv 80 0 -200\n"
    "vt 0 0\nvt 1 0\nvt 0 1\n"
    "f 1/1 2/2 3/3\nf 1/1 3/3 4/2\nf 2/2 4/1 3/3\nf 1/1 4/3 2/2\n";

struct Framed {
    const char* what;
    const std::string& scene;
    std::vector<std::string> arguments;
    bool fitted;  // truck and dolly steps from the box, or 0.01 per pixel
};

TEST(StudioWindow, EachRenderIsTheLibrarysTraceFromTheCameraTheMouseMoved) {
    std::string why = xtest::StudioSession::unavailable();
    if (!why.empty()) FAIL() << why;
    const Framed framings[] = {{"fixed", kScene, {}, false},
                               {"fitted", kCentimetreScene, {"--fit"}, true},
                               {"holding a mesh beyond the plain subset", kCentimetreMeshScene, {}, true}};
    for (const Framed& framing : framings) {
        SCOPED_TRACE(framing.what);
        xtest::StudioSession studio;
        studio.write("scene2_bunny_mesh_5k.txt", framing.scene);
        studio.write("tetra.obj", kTetrahedron);
        SceneParser reference(studio.path("scene2_bunny_mesh_5k.txt").c_str());
        Camera* camera = reference.getCamera();
        // The sphere's box, scaled by 100 (and the tetrahedron's): diagonal 200 sqrt 3, so 0.866 units per pixel.
        const double step = framing.fitted ? std::sqrt(3.0) * 200 / 400 : 0.01;
        ASSERT_TRUE(studio.open(framing.arguments)) << studio.output() << studio.errors();

        struct Step {
            const char* what;
            int button, x0, y0, x1, y1;  // no drag when button is 0
            void (*move)(Camera*, double step);
        };
        const Step steps[] = {
            {"as loaded", 0, 0, 0, 0, 0, [](Camera*, double) {}},
            // dx = mouseX - x = -40, dy = mouseY - y = 60: rotateCamera(-40 * 0.005, 60 * 0.005).
            {"left drag 40 right, 60 up", 1, 200, 200, 240, 140,
             [](Camera* c, double) { c->rotateCamera(-0.2f, 0.3f); }},
            // dy = -50: truckCamera(0, -dy * step).
            {"middle drag 50 down", 2, 200, 150, 200, 200,
             [](Camera* c, double step) { c->truckCamera(0, float(50 * step)); }},
            // dx = 100: dollyCamera(-dx * step).
            {"right drag 100 left", 3, 300, 200, 200, 200,
             [](Camera* c, double step) { c->dollyCamera(float(-100 * step)); }},
        };
        std::unique_ptr<Image> before;
        for (const Step& move : steps) {
            SCOPED_TRACE(move.what);
            if (move.button) {
                ASSERT_TRUE(studio.window.drag(move.button, move.x0, move.y0, move.x1, move.y1));
            }
            move.move(camera, step);
            ASSERT_TRUE(studio.render()) << studio.output() << studio.errors();
            auto expected = std::make_unique<Image>(render(300, &reference, 0, rayTrace, RenderLoopSettings{}));
            std::string file = studio.path("rendering.tga");
            EXPECT_EQ(differingPixels(file, *expected, studio.path("expected.tga")), 0);
            if (before) {
                EXPECT_GT(differingPixels(file, *before, studio.path("before.tga")), 1000) << "the view did not move";
            }
            before = std::move(expected);
        }
    }
}

// `r` traces lights with a size, ambient occlusion and the lens, jittered,
// as the library does.
TEST(StudioWindow, TheRenderTracesSoftLightJitteredAsTheLibraryDoes) {
    std::string why = xtest::StudioSession::unavailable();
    if (!why.empty()) FAIL() << why;
    xtest::StudioSession studio;
    studio.write("scene2_bunny_mesh_5k.txt",
                 "PerspectiveCamera { center 0 1 8 direction 0 -0.1 -1 up 0 1 -0.1 angle 30"
                 " aperture 0.2 focusDistance 8 }\n"
                 "Background { color 0.3 0.4 0.5 ambientLight 0.2 0.2 0.2"
                 " ambientOcclusion { samples 2 distance 1 } }\n"
                 "Lights { numLights 1"
                 " QuadLight { corner -1 4 -1 edge1 2 0 0 edge2 0 0 2 color 0.8 0.8 0.8 samples 2 } }\n"
                 "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.8 0.3 0.2 } }\n"
                 "Group { num_objects 2 MaterialIndex 0 Sphere { center 0 0 0 radius 1 }"
                 " Plane { normal 0 1 0 offset -1 } }\n");
    ASSERT_TRUE(studio.open({"--jitter", "--samples", "2"})) << studio.output() << studio.errors();
    ASSERT_TRUE(studio.render()) << studio.output() << studio.errors();
    SceneParser reference(studio.path("scene2_bunny_mesh_5k.txt").c_str());
    const PictureSettings picture(ImageSize{300, 300}, SamplePattern{2, true});
    const Image expected = render(picture, &reference, 0, rayTrace, RenderLoopSettings{});
    EXPECT_EQ(differingPixels(studio.path("rendering.tga"), expected, studio.path("expected.tga")), 0);
}

// `r` with --size, --samples and --output: the library's trace of the view
// at that size and those samples, written where --output says (and its
// camera where --camera-out says). A write that fails later is one line a
// file, and the window stays open for the next try.
TEST(StudioWindow, TheRenderTakesTheSizeTheSamplesAndTheOutputName) {
    std::string why = xtest::StudioSession::unavailable();
    if (!why.empty()) FAIL() << why;
    xtest::StudioSession studio;
    studio.write("scene2_bunny_mesh_5k.txt", kScene);
    std::filesystem::create_directory(studio.path("renders"));
    ASSERT_TRUE(studio.open(
        {"--size", "64x40", "--samples", "4", "--output", "renders/view.png", "--camera-out", "renders/view.txt"}))
        << studio.output() << studio.errors();
    ASSERT_TRUE(studio.render()) << studio.output() << studio.errors();
    EXPECT_FALSE(std::filesystem::exists(studio.path("rendering.tga")));

    SceneParser reference(studio.path("scene2_bunny_mesh_5k.txt").c_str());
    const PictureSettings picture(ImageSize{64, 40}, SamplePattern::grid(2));  // 4 samples: 2 x 2
    const Image expected = render(picture, &reference, 0, rayTrace, RenderLoopSettings{});
    expected.SaveTGA(studio.path("expected.tga").c_str());
    const std::unique_ptr<Image> bytes = Image::LoadTGA(studio.path("expected.tga").c_str());
    const test_support::DecodedPNG png = test_support::decodePNG(studio.path("renders/view.png"));
    ASSERT_TRUE(png.ok) << png.error;
    ASSERT_EQ(png.width, 64);
    ASSERT_EQ(png.height, 40);
    int differing = 0;
    for (int row = 0; row < 40; row++)
        for (int x = 0; x < 64; x++) {
            const Vec3f& e = bytes->GetPixel(x, 39 - row);
            const unsigned char* p = &png.rgb[(row * 64 + x) * 3];
            if (p[0] != int(e.r() * 255 + 0.5f) || p[1] != int(e.g() * 255 + 0.5f) || p[2] != int(e.b() * 255 + 0.5f))
                differing++;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(xtest::readFile(studio.path("renders/view.txt")).rfind("PerspectiveCamera {\n", 0), 0u);

    std::filesystem::remove_all(studio.path("renders"));
    ASSERT_TRUE(studio.render()) << studio.output() << studio.errors();
    EXPECT_EQ(studio.waitForExit(0.5), -1) << "the window closed after a failed write";
    for (const char* name : {"renders/view.png", "renders/view.txt"}) {
        int lines = 0;
        for (size_t at = studio.errors().find(name); at != std::string::npos; at = studio.errors().find(name, at + 1))
            lines++;
        EXPECT_EQ(lines, 1) << studio.errors();
    }
    EXPECT_NE(studio.errors().find("renders/view.txt: cannot write the camera in folder"), std::string::npos)
        << studio.errors();
    EXPECT_EQ(studio.errors().find("Check `"), std::string::npos) << studio.errors();

    std::filesystem::create_directory(studio.path("renders"));
    ASSERT_TRUE(studio.render()) << studio.output() << studio.errors();
    EXPECT_TRUE(test_support::decodePNG(studio.path("renders/view.png")).ok);
    EXPECT_EQ(xtest::readFile(studio.path("renders/view.txt")).rfind("PerspectiveCamera {\n", 0), 0u);
}

}  // namespace
