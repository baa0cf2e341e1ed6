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

TEST_F(Lumen, EmptyListRendersNothingButCompletes) {
    write("scene_list.txt", "no entries here\n");
    const program_test::Outcome outcome = run("lumen");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "RENDERING COMPLETE\n");
}

}  // namespace
