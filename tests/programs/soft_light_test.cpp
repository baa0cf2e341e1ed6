// Lights with a size, ambient occlusion and the thin lens through the built
// programs: a light of zero size is the point light's image byte for byte;
// the new features give the same bytes for any thread count; voxel counts
// occlusion rays as shadow rays, walking its grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "tests/programs/program_test_support.h"

namespace {

class SoftLight : public program_test::ProgramTest {
protected:
    // The image a program writes for the scene text, with the arguments before the names.
    std::string imageOf(const char* program, const std::string& scene, std::vector<std::string> arguments = {},
                        const std::vector<std::string>& environment = {}) {
        write("scene.txt", scene);
        arguments.insert(arguments.end(), {"scene.txt", "out.tga"});
        last = run(program, arguments, environment);
        EXPECT_EQ(last.status, 0) << last.err;
        return program_test::contentsOf(directory / "out.tga");
    }

    // The voxel statistics line that starts with `label`, its number.
    unsigned long long counted(const std::string& label) const {
        for (const std::string& line : program_test::linesOf(last.out))
            if (line.rfind("  " + label, 0) == 0) return std::stoull(line.substr(line.find_last_of(' ') + 1));
        ADD_FAILURE() << label << " not in " << last.out;
        return 0;
    }

    program_test::Outcome last;
};

// A red ball on a grey floor, lit by `light`, under a camera with `lens`.
std::string ballScene(const std::string& light, const std::string& background = "", const std::string& lens = "") {
    return "PerspectiveCamera { center 0 2 8 direction 0 -0.25 -1 up 0 1 0 angle 40 " + lens + " }\n"
           "Lights { numLights 1 " + light + " }\n"
           "Background { color 0.2 0.2 0.3 ambientLight 0.3 0.3 0.3 " + background + " }\n"
           "Materials { numMaterials 2 PhongMaterial { diffuseColor 0.7 0.3 0.3 specularColor 0.3 0.3 0.3 "
           "exponent 20 } PhongMaterial { diffuseColor 0.6 0.6 0.6 reflectiveColor 0.2 0.2 0.2 } }\n"
           "Group { num_objects 2 MaterialIndex 0 Sphere { center 0 1 0 radius 1 } "
           "MaterialIndex 1 Plane { normal 0 1 0 offset 0 } }\n";
}

TEST_F(SoftLight, ALightOfZeroSizeWithOneSampleIsThePointLightsImage) {
    const std::string point = "PointLight { position 1 5 2 color 0.8 0.8 0.8 }";
    const char* const zeroSized[] = {
        "QuadLight { corner 1 5 2 edge1 0 0 0 edge2 0 0 0 color 0.8 0.8 0.8 samples 1 }",
        "SphereLight { center 1 5 2 radius 0 color 0.8 0.8 0.8 samples 1 }",
    };
    for (const char* program : {"lumen", "voxel"}) {
        const std::string expected = imageOf(program, ballScene(point), {"--size", "64x48"});
        const std::string expectedOut = last.out;
        for (const char* light : zeroSized) {
            SCOPED_TRACE(std::string(program) + ": " + light);
            EXPECT_EQ(imageOf(program, ballScene(light), {"--size", "64x48"}), expected);
            if (std::string(program) == "voxel") {
                // The same counts, line for line (the clock lines aside).
                const auto withoutClock = [](const std::string& text) {
                    std::string kept;
                    for (const std::string& line : program_test::linesOf(text))
                        if (line.find("total time") == std::string::npos &&
                            line.find("rays per second") == std::string::npos)
                            kept += line + "\n";
                    return kept;
                };
                EXPECT_EQ(withoutClock(last.out), withoutClock(expectedOut));
            }
        }
    }
}

TEST_F(SoftLight, AnApertureOfZeroIsTheCameraWithoutALens) {
    const std::string light = "PointLight { position 1 5 2 color 0.8 0.8 0.8 }";
    const std::string plain = imageOf("lumen", ballScene(light), {"--size", "40"});
    EXPECT_EQ(imageOf("lumen", ballScene(light, "", "aperture 0 focusDistance 3"), {"--size", "40"}), plain);
    EXPECT_NE(imageOf("lumen", ballScene(light, "", "aperture 0.5 focusDistance 3"), {"--size", "40"}), plain);
}

// Every new feature at once, jittered with a count that is no square.
TEST_F(SoftLight, TheBytesAreTheSameForAnyThreadCount) {
    const std::string scene =
        ballScene("QuadLight { corner -1 5 1 edge1 2 0 0 edge2 0 0 -2 color 0.8 0.8 0.8 samples 3 }",
                  "ambientOcclusion { samples 5 distance 1.5 }", "aperture 0.3 focusDistance 8");
    for (const char* program : {"lumen", "voxel"}) {
        SCOPED_TRACE(program);
        const std::string all = imageOf(program, scene, {"--jitter", "--samples", "3", "--size", "48x40"});
        // The test's own count (RT_TEST_THREADS) above; one, seven and every CPU here.
        const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
        for (const std::string& threads : {std::string("RT_THREADS=1"), std::string("RT_THREADS=7"),
                                           "RT_THREADS=" + std::to_string(cpus)})
            EXPECT_EQ(imageOf(program, scene, {"--jitter", "--samples", "3", "--size", "48x40"}, {threads}), all)
                << threads;
    }
}

// One point light and no mirror: one shadow ray per hit without occlusion,
// five with four occlusion rays; the occlusion rays walk the grid.
TEST_F(SoftLight, VoxelCountsOcclusionRaysAsShadowRaysWithTheirIntersectionsAndCells) {
    const std::string light = "PointLight { position 1 5 2 color 0.8 0.8 0.8 }";
    const std::string noMirror = "PhongMaterial { diffuseColor 0.6 0.6 0.6 reflectiveColor 0.2 0.2 0.2 }";
    std::string plainScene = ballScene(light);
    std::string occludedScene = ballScene(light, "ambientOcclusion { samples 4 distance 2 }");
    for (std::string* scene : {&plainScene, &occludedScene})
        scene->replace(scene->find(noMirror), noMirror.size(), "PhongMaterial { diffuseColor 0.6 0.6 0.6 }");
    imageOf("voxel", plainScene, {"--size", "32"});
    const unsigned long long hits = counted("num shadow rays");
    const unsigned long long intersections = counted("total intersections");
    const unsigned long long cells = counted("total cells traversed");
    ASSERT_GT(hits, 0u);
    imageOf("voxel", occludedScene, {"--size", "32"});
    EXPECT_EQ(counted("num shadow rays"), 5 * hits);
    EXPECT_EQ(counted("num non-shadow rays"), 32u * 32u);
    EXPECT_GT(counted("total intersections"), intersections);
    EXPECT_GT(counted("total cells traversed"), cells);
}

}  // namespace
