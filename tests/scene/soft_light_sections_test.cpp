// The scene words of lights with a size, ambient occlusion and the thin
// lens: what each reads, which programs read them, and the refusals, each
// at the word that is wrong.

#include <gtest/gtest.h>

#include <string>

#include "camera/PerspectiveCamera.h"
#include "shading/area_light.h"
#include "tests/scene/scene_test_support.h"
#include "tests/support/stdout_capture.h"

namespace {

// Written with samples 3, which is a count per side, so this light stands for 3 x 3 = 9 points.
// The value differs from the default, so a parser that ignored the word would be noticed.
const char* const kQuad = "QuadLight { corner 1 2 3 edge1 2 0 0 edge2 0 4 0 color 0.5 0.5 0.5 samples 3 }";
// Leaves samples out on purpose: the optional word's default is checked through this light.
const char* const kBall = "SphereLight { center 0 5 0 radius 0.5 color 1 1 1 }";

TEST(SceneSoftLight, ReadsQuadAndSphereLightsBesideTheOthersInFileOrder) {
    // The point light sits between the two lights with a size, so an index among all lights (0, 1,
    // 2) differs from an index among the area lights (0, 1). The std::string around the first
    // literal is needed because two char pointers cannot be added.
    const auto scene = acceptedScene(std::string("Lights { numLights 3 ") + kQuad +
                                     " PointLight { position 0 1 0 color 1 1 1 } " + kBall + " }");
    ASSERT_EQ(scene->getNumLights(), 3);
    ASSERT_EQ(scene->getAreaLights().size(), 2u);
    // Compares addresses, not values: the area light list must refer to the same objects as the
    // full list, in the same order. The ball is light 2 but area light 1, as the point light is
    // skipped.
    EXPECT_EQ(scene->getAreaLights()[0], scene->getLight(0)->asAreaLight());
    EXPECT_EQ(scene->getAreaLights()[1], scene->getLight(2)->asAreaLight());
    EXPECT_EQ(scene->getAreaLights()[0]->samplesPerSide(), 3);
    EXPECT_EQ(scene->getAreaLights()[1]->samplesPerSide(), AreaLight::DEFAULT_SAMPLES_PER_SIDE);
    // Printing shows the values that have no getter used here: corner, edges and colour as they
    // were read.
    EXPECT_EQ(test_support::capturedStdout([&] { scene->getLight(0)->print(); }),
              "Quad Light: corner=(1,2,3) edge1=(2,0,0) edge2=(0,4,0) color=(0.5,0.5,0.5) samples=3\n");
    EXPECT_EQ(test_support::capturedStdout([&] { scene->getLight(2)->print(); }),
              "Sphere Light: center=(0,5,0) radius=0.5 color=(1,1,1) samples=4\n");
    // A later section replaces the lights with a size too.
    const auto replaced = acceptedScene(std::string("Lights { numLights 1 ") + kQuad +
                                        " } Lights { numLights 1 PointLight { position 0 1 0 color 1 1 1 } }");
    // The first section's quad must leave this list as well as the list of all lights; otherwise
    // it would still be sampled after being replaced.
    EXPECT_TRUE(replaced->getAreaLights().empty());
}

TEST(SceneSoftLight, ReadsAmbientOcclusionInTheBackground) {
    // The nested block stands between two ordinary background words, so the parser has to carry on
    // after the inner closing brace and still read ambientLight.
    const auto scene = acceptedScene("Background { color 0 0 0 ambientOcclusion { samples 12 distance 0.75 } "
                                     "ambientLight 0.2 0.2 0.2 }");
    EXPECT_EQ(scene->getAmbientOcclusion().samples, 12);
    // Exact equality is fine here because 0.75 has an exact float value.
    EXPECT_EQ(scene->getAmbientOcclusion().distance, 0.75f);
    // With no block the count stays 0, a value that cannot be written in a scene since the
    // accepted range starts at 1. Zero therefore tells an absent block from a present one.
    EXPECT_EQ(acceptedScene("Background { color 0 0 0 }")->getAmbientOcclusion().samples, 0);
}

TEST(SceneSoftLight, ReadsTheLensOfAPerspectiveCamera) {
    const auto scene = acceptedScene(
        "PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 aperture 0.5 focusDistance 8 }");
    EXPECT_TRUE(scene->getCamera()->hasAperture());
    // An aperture of 0 is legal and means no lens, yet the focus distance must still follow it and
    // be above 0.
    const auto closed = acceptedScene(
        "PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 aperture 0 focusDistance 8 }");
    EXPECT_FALSE(closed->getCamera()->hasAperture());
}

TEST(SceneSoftLight, OnlyTheProgramsWithTheTracerReadTheLightsWithASize) {
    // Shapes is left out of this list and serves below as the stage that must refuse the same
    // words.
    for (Stage stage : {Stage::Lumen, Stage::Voxel, Stage::Studio}) {
        acceptedScene(std::string("Lights { numLights 1 ") + kBall + " }", stage);
        acceptedScene("Background { ambientOcclusion { samples 1 distance 1 } }", stage);
    }
    // This is the ball accepted just above, written out, so the refusal is due to the stage and
    // not to the entry.
    expectRefused({"Lights { numLights 1 SphereLight { center 0 5 0 radius 0.5 color 1 1 1 } }", "",
                   "Unknown token in parseLights: 'SphereLight'\n"},
                  Stage::Shapes);
    expectRefused({"Background { ambientOcclusion { samples 1 distance 1 } }", "0",
                   "Unknown token in parseBackground: 'ambientOcclusion'\n"},
                  Stage::Shapes);
    // The lens is read wherever the perspective camera is.
    acceptedScene("PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 aperture 1 focusDistance 2 }",
                  Stage::Shapes);
}

// The column depends on the check. A bad sample count is reported at the number itself: in the
// quad with samples 0, the word starts at column 83 and its value at 91. A bad radius is reported
// at the word SphereLight (22), and a bad distance, aperture or focus distance at its own word.
TEST(SceneSoftLight, RefusesEveryMalformedEntryWhereItIsWrong) {
    // Each row gives the scene, the text of the condition that fails, the printed output and the
    // located message; rows may stop early. The condition is compared as text, so rewording a
    // check in the parser means changing it here too.
    const RefusedScene cases[] = {
        {"Lights { numLights 1 QuadLight { corner 0 0 0 edge2 1 0 0 edge1 0 1 0 color 1 1 1 } }",
         "!strcmp(token, \"edge1\")"},
        {"Lights { numLights 1 QuadLight { corner 0 0 0 edge1 1 0 0 edge2 0 1 0 color 1 1 1 samples 0 } }",
         "samples >= 1 && samples <= AreaLight::MAX_SAMPLES_PER_SIDE", "",
         "scene.txt:1:91: a light's samples must be from 1 to 16 (per side: k x k points)\n"},
        {"Lights { numLights 1 SphereLight { center 0 0 0 radius 1 color 1 1 1 samples 17 } }",
         "samples >= 1 && samples <= AreaLight::MAX_SAMPLES_PER_SIDE"},
        {"Lights { numLights 1 SphereLight { center 0 0 0 radius 1 color 1 1 1 seed 3 } }", "!strcmp(token, \"}\")",
         "", "scene.txt:1:70: expected \"samples\" or \"}\" in SphereLight, found \"seed\"\n"},
        {"Lights { numLights 1 SphereLight { center 0 0 0 radius -1 color 1 1 1 } }",
         "std::isfinite(radius) && radius >= 0", "",
         "scene.txt:1:22: the light's radius must be a number of at least 0\n"},
        {"Lights { numLights 1 QuadLight { corner 0 0 0 edge1 inf 0 0 edge2 0 1 0 color 1 1 1 } }",
         "isFinite(corner) && isFinite(edge1) && isFinite(edge2)"},
        {"Background { ambientOcclusion { samples 0 distance 1 } }",
         "samples >= 1 && samples <= AmbientOcclusion::MAX_SAMPLES", "",
         "scene.txt:1:41: ambient occlusion takes from 1 to 256 samples\n"},
        {"Background { ambientOcclusion { samples 257 distance 1 } }",
         "samples >= 1 && samples <= AmbientOcclusion::MAX_SAMPLES"},
        {"Background { ambientOcclusion { samples 4 distance -0.5 } }",
         "std::isfinite(distance) && distance >= 0", "",
         "scene.txt:1:43: the ambient occlusion distance must be a number of at least 0\n"},
        {"Background { ambientOcclusion { distance 1 samples 4 } }", "!strcmp(token, \"samples\")"},
        {"PerspectiveCamera { center 0 0 1 direction 0 0 -1 up 0 1 0 angle 30 aperture -1 focusDistance 2 }",
         "std::isfinite(lens.aperture) && lens.aperture >= 0", "",
         "scene.txt:1:69: the aperture must be a number of at least 0\n"},
        {"PerspectiveCamera { center 0 0 1 direction 0 0 -1 up 0 1 0 angle 30 aperture 1 focusDistance 0 }",
         "std::isfinite(lens.focusDistance) && lens.focusDistance > 0", "",
         "scene.txt:1:80: the focus distance must be a number above 0\n"},
        // Both or neither.
        {"PerspectiveCamera { center 0 0 1 direction 0 0 -1 up 0 1 0 angle 30 aperture 1 }",
         "!strcmp(token, \"focusDistance\")"},
        {"PerspectiveCamera { center 0 0 1 direction 0 0 -1 up 0 1 0 angle 30 focusDistance 2 }",
         "!strcmp(token, \"}\")", "",
         "scene.txt:1:69: expected \"aperture\" or \"}\" in PerspectiveCamera, found \"focusDistance\"\n"},
    };
    // No stage is passed, so the default one applies. It has to be a stage that reads lights with
    // a size, or these scenes would be refused at the light's name before reaching the faulty
    // word.
    for (const RefusedScene& c : cases) expectRefused(c);
}

}  // namespace
