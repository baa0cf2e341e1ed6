// Runs the built lumen in a fresh temporary directory on a scene of its own
// and checks its console text and the ray-traced image it writes.

#include <gtest/gtest.h>

#include "tests/programs/program_test_support.h"

namespace {

using program_test::Bytes;

class Lumen : public program_test::ProgramTest {};

// A view 4 wide straight down onto a floor lit at 45 degrees, pixel x cast
// from x = (x / 511 - 0.5) * 4. A sphere above (1, 0) shadows the floor
// around the origin; a mirror triangle at height 0.5 faces the camera.
const char* const kScene =
    "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }\n"
    "Lights { numLights 1 DirectionalLight { direction -1 0 -1 color 1 1 1 } }\n"
    "Background { color 0.3 0.5 0.7 ambientLight 0.2 0.2 0.2 }\n"
    "Materials {\n"
    "    numMaterials 2\n"
    "    PhongMaterial { diffuseColor 0.6 0.4 0.2 }\n"
    "    PhongMaterial { diffuseColor 0 0 0 reflectiveColor 0.8 0.6 0.4 }\n"
    "}\n"
    "Group {\n"
    "    num_objects 3\n"
    "    MaterialIndex 0\n"
    "    Plane { normal 0 0 1 offset 0 }\n"
    "    Sphere { center 1 0 1 radius 0.5 }\n"
    "    MaterialIndex 1\n"
    "    Triangle { vertex0 0.8 0.8 0.5 vertex1 2.5 0.8 0.5 vertex2 0.8 2.5 0.5 }\n"
    "}\n";

TEST_F(Lumen, ShadowsAndMirrorsFollowTheTracer) {
    write("floor.txt", kScene);
    write("scene_list.txt", "RENDER floor.txt floor.tga\n");
    const program_test::Outcome outcome = run("lumen");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "RENDERING floor.txt --> floor.tga\nRENDERING COMPLETE\n");
    const auto picture = image("floor.tga");
    const struct {
        const char* what;
        int x, y;
        Bytes bytes;
    } pixels[] = {
        // (-1.5, -1.5): ambient plus the light at d = cos 45: diffuse * 0.9071.
        {"unshadowed floor", 64, 64, {138, 92, 46}},
        // (0, 0): the shadow ray meets the sphere; ambient only, diffuse * 0.2.
        {"shadowed floor", 255, 255, {30, 20, 10}},
        // (1.2, 1.2): black mirror; the reflected ray leaves the scene and brings
        // the background times the reflective colour (0.24, 0.3, 0.28).
        {"mirror", 409, 409, {61, 76, 71}},
    };
    for (const auto& p : pixels) EXPECT_EQ(bytesAt(*picture, p.x, p.y), p.bytes) << p.what;
}

// A square of two faces seen straight from above, its shared diagonal
// through pixel centres: pixel x is cast from x = (x / 63 - 0.5) * 3.
std::string squareScene(const char* objFile) {
    return std::string("OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 3 }\n"
                       "Lights { numLights 1 DirectionalLight { direction 0 0 -1 color 1 1 1 } }\n"
                       "Background { color 0 0 1 ambientLight 0.2 0.2 0.2 }\n"
                       "Materials { numMaterials 1 PhongMaterial { diffuseColor 1 0 0 } }\n"
                       "Group { num_objects 1 MaterialIndex 0 TriangleMesh { obj_file ") +
           objFile + " } }\n";
}

// The plain file's triangles are traced exactly, the same triangles with
// texture coordinates (an extension mesh) by Embree; --exact and --fast
// choose one engine for both. Embree's image leaves no gap along the shared
// diagonal, and is the same for any thread count.
TEST_F(Lumen, MeshEnginesTraceTheTrianglesAsChosen) {
    const char* const corners = "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n";
    write("plain.obj", std::string(corners) + "f 1 2 3\nf 1 3 4\n");
    write("textured.obj", std::string(corners) + "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3\nf 1/1 3/3 4/4\n");
    write("plain.txt", squareScene("plain.obj"));
    write("textured.txt", squareScene("textured.obj"));
    const auto render = [&](std::vector<std::string> arguments, const char* image,
                            const std::vector<std::string>& environment = {}) {
        arguments.insert(arguments.begin(), {"--size", "64"});
        arguments.push_back(image);
        const program_test::Outcome outcome = run("lumen", arguments, environment);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return program_test::contentsOf(directory / image);
    };
    const std::string exact = render({"plain.txt"}, "exact.tga");
    EXPECT_EQ(render({"--exact", "textured.txt"}, "textured_exact.tga"), exact);
    const std::string fast = render({"textured.txt"}, "textured.tga");
    EXPECT_EQ(render({"--fast", "plain.txt"}, "plain_fast.tga"), fast);
    EXPECT_NE(fast, exact);
    for (const char* threads : {"RT_THREADS=1", "RT_THREADS=7"})
        EXPECT_EQ(render({"textured.txt"}, "threads.tga", {threads}), fast) << threads;

    // Inside the square (|x|, |y| < 1: pixels 11 to 52) every pixel of
    // Embree's image is the lit face; the exact one leaves some of the
    // diagonal's pixels to the background.
    const auto embree = image("textured.tga");
    const auto plain = image("exact.tga");
    const Bytes face = bytesAt(*embree, 20, 40);
    int gaps = 0;
    for (int x = 11; x <= 52; ++x) {
        for (int y = 11; y <= 52; ++y) EXPECT_EQ(bytesAt(*embree, x, y), face) << x << ", " << y;
        gaps += bytesAt(*plain, x, x) != face;
    }
    EXPECT_GT(gaps, 0);
}

TEST_F(Lumen, EmptyListRendersNothingButCompletes) {
    write("scene_list.txt", "no entries here\n");
    const program_test::Outcome outcome = run("lumen");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "RENDERING COMPLETE\n");
}

}  // namespace
