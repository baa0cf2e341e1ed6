// Runs the built shapes in a fresh temporary directory on scenes of its own
// and checks its console text and the diffuse images it writes.

#include <gtest/gtest.h>

#include "tests/programs/program_test_support.h"

namespace {

using program_test::Bytes;

class Shapes : public program_test::ProgramTest {};

// A view 4 wide onto a triangle whose normal faces the camera. Pixel (0, 0)
// is cast from (-2, -2), inside the triangle; pixel (511, 511) from (2, 2),
// which starts inside a small sphere: shapes takes the smaller root, behind
// the origin, so the pixel keeps the background.
std::string scene(const char* background) {
    return std::string(
               "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }\n"
               "Lights {\n"
               "    numLights 2\n"
               "    DirectionalLight { direction 0 -0.6 -0.8 color 1 1 1 }\n"  // d = 0.8
               "    DirectionalLight { direction 0 0 1 color 1 1 1 }\n"        // from behind: adds nothing
               "}\n"
               "Background { color ") +
           background +
           " ambientLight 0.1 0.2 0.3 }\n"
           "Group {\n"
           "    num_objects 2\n"
           "    Material { diffuseColor 0.8 0.5 0.4 }\n"
           "    Triangle { vertex0 -3 -3 0 vertex1 1 -3 0 vertex2 -3 1 0 }\n"
           "    Sphere { center 2 2 10 radius 0.5 }\n"
           "}\n";
}

TEST_F(Shapes, RendersAmbientPlusDiffuseAndKeepsTheBackgroundWhereNothingIsHit) {
    write("first.txt", scene("0.9 0.9 0.9"));
    write("second.txt", scene("0.3 0.5 0.7"));
    // The second entry overwrites the first one's image.
    write("scene_list.txt", "RENDER first.txt out.tga\nRENDER second.txt out.tga\n");
    const program_test::Outcome outcome = run("shapes");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "RENDERING first.txt --> out.tga\nRENDERING second.txt --> out.tga\n");
    const auto picture = image("out.tga");
    ASSERT_EQ(picture->Width(), 512);
    // diffuse * ambient + diffuse * 0.8 = (0.08 + 0.64, 0.1 + 0.4, 0.12 + 0.32)
    EXPECT_EQ(bytesAt(*picture, 0, 0), (Bytes{183, 127, 112}));
    EXPECT_EQ(bytesAt(*picture, 511, 511), (Bytes{76, 127, 178}));
}

TEST_F(Shapes, MissingListIsRefused) {
    const program_test::Outcome outcome = run("shapes");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("Check `file != NULL' failed."), std::string::npos) << outcome.err;
}

}  // namespace
