// Runs the built silhouette in a fresh temporary directory on scenes of its
// own and checks its console text and the depth image it writes.

#include <gtest/gtest.h>

#include "tests/programs/program_test_support.h"

namespace {

using program_test::Bytes;

class Silhouette : public program_test::ProgramTest {};

// Camera at z = 20 looking down -z with a view 8 wide: pixel i is cast
// through i / 512, from x = (i / 512 - 0.5) * 8, so pixels 96, 256 and 416
// start at -2.5, 0 and 2.5. On a sphere's axis the ray meets it at
// t = 20 - (centre z) - radius.
const char* const kScene =
    "OrthographicCamera {\n"
    "    center 0 0 20\n"
    "    direction 0 0 -2\n"
    "    up 0 1 0\n"
    "    size 8\n"
    "}\n"
    "Background { color 0.3 0.5 0.7 }\n"
    "Group {\n"
    "    num_objects 5\n"
    "    Sphere { center 0 0 4.5 radius 1 }\n"     // t = 14.5: grey 0.5
    "    Sphere { center -2.5 0 7 radius 1 }\n"    // t = 12: on the window's edge, black
    "    Material { diffuseColor 0.2 0.4 0.6 }\n"
    "    Sphere { center 2.5 0 6 radius 1 }\n"     // t = 13: grey 0.8
    "    Sphere { center 0 2.5 22 radius 1 }\n"    // behind the camera: t = -3 hides the next one
    "    Sphere { center 0 2.5 5 radius 1 }\n"     // t = 14 if it were not hidden
    "}\n";

TEST_F(Silhouette, PrintsTheSceneAndWritesDepthGreysInTheOpenWindow) {
    write("scene4.txt", kScene);
    const program_test::Outcome outcome = run("silhouette");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "Orthographic Camera: \n"
              "\tCentered at: 0, 0, 20\n"
              "\tDirection : 0, 0, -1\n"
              "\tUp: 0, 1, 0\n"
              "\tSize: 8\n"
              "Background R: 0.3, G: 0.5, B: 0.7\n"
              "--Group [5]--\n"
              "\t0)Sphere: pos @(0,0,4.5) radius = 1 color: (1,1,1)\n"
              "\t1)Sphere: pos @(-2.5,0,7) radius = 1 color: (1,1,1)\n"
              "\t2)Sphere: pos @(2.5,0,6) radius = 1 color: (0.2,0.4,0.6)\n"
              "\t3)Sphere: pos @(0,2.5,22) radius = 1 color: (0.2,0.4,0.6)\n"
              "\t4)Sphere: pos @(0,2.5,5) radius = 1 color: (0.2,0.4,0.6)\n");
    const auto depth = image("scene4_depth.tga");
    ASSERT_EQ(depth->Width(), 512);
    ASSERT_EQ(depth->Height(), 512);
    const struct {
        int x, y;
        Bytes bytes;
    } pixels[] = {
        {256, 256, {127, 127, 127}},  // 0.5 * 255 = 127.5, truncated
        {96, 256, {0, 0, 0}},
        {416, 256, {204, 204, 204}},
        {256, 416, {0, 0, 0}},
        {0, 0, {0, 0, 0}},  // no hit: black, not the background
    };
    for (const auto& p : pixels) EXPECT_EQ(bytesAt(*depth, p.x, p.y), p.bytes) << p.x << "," << p.y;
}

TEST_F(Silhouette, EmptyGroupGivesABlackImage) {
    write("scene4.txt", "OrthographicCamera { center 0 0 0 direction 0 0 -1 up 0 1 0 size 1 }\n"
                        "Group { num_objects 0 }\n");
    const program_test::Outcome outcome = run("silhouette");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("Background R: 0.5, G: 0.5, B: 0.5\n--Group [0]--\n"), std::string::npos)
        << outcome.out;
    const auto depth = image("scene4_depth.tga");
    for (int x = 0; x < 512; x += 73)
        for (int y = 0; y < 512; y += 59) EXPECT_EQ(bytesAt(*depth, x, y), (Bytes{0, 0, 0}));
}

TEST_F(Silhouette, SceneWithoutCameraIsRefusedBeforeAnythingIsPrinted) {
    write("scene4.txt", "Group { num_objects 0 }\n");
    const program_test::Outcome outcome = run("silhouette");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("Check `theScene->getCamera() != nullptr' failed."), std::string::npos)
        << outcome.err;
    EXPECT_FALSE(program_test::fs::exists(directory / "scene4_depth.tga"));
}

// The block of a keyword silhouette knows but does not read stops it at its
// "{", and the line says what silhouette reads instead.
TEST_F(Silhouette, SaysItReadsOnlyOrthographicCamerasAtAPerspectiveCamerasBlock) {
    const struct {
        const char* scene;
        const char* line;
    } cases[] = {
        {"PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 }\n",
         "scene4.txt:1:19: expected a section keyword in the scene, found \"{\" (silhouette reads only "
         "OrthographicCamera: the PerspectiveCamera block is not read)\n"},
        {"Lights\n{ numLights 0 }\n",
         "scene4.txt:2:1: expected a section keyword in the scene, found \"{\" (silhouette reads no lights: the "
         "Lights block is not read)\n"},
        // Only right after the keyword: elsewhere a "{" is just an unknown word.
        {"Background { } {\n", "scene4.txt:1:16: expected a section keyword in the scene, found \"{\"\n"},
    };
    for (const auto& c : cases) {
        write("scene4.txt", c.scene);
        const program_test::Outcome outcome = run("silhouette");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "Unknown token in parseFile: '{'\n");
        EXPECT_EQ(outcome.err, c.line);
    }
}

}  // namespace
