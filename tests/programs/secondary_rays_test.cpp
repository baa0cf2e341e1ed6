// Where secondary rays start: the same model in centimetres seen from 560
// units and scaled to metres gives the same picture when its rays leave the
// surface by the bound on the hit point's rounding (an extension mesh, or
// --offset-rays); with the fixed lower bound alone the centimetre picture is
// speckled with its own shadow.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image.h"
#include "tests/preview/studio_session.h"
#include "tests/programs/program_test_support.h"
#include "tests/support/bumpy_sphere.h"

namespace {

using program_test::Bytes;
using program_test::ProgramTest;

class SecondaryRays : public ProgramTest {
protected:
    // The model (radius 100 in centimetres) seen from about 560 units, lit
    // by a point light and a directional one, with a little mirror in its
    // material; every length multiplied by `scale`.
    // With `byTransform` the mesh stays in centimetres and a Transform
    // scales it.
    void writeScene(const std::string& name, const std::string& mesh, const std::string& meshWords, double scale,
                    bool normals, bool byTransform = false) const {
        test_support::BumpySphere model;
        model.slices = 50;  // 2,000 triangles
        model.scale = byTransform ? 100 : 100 * scale;
        model.normals = normals;
        write(mesh, model.obj());
        const auto at = [&](double x, double y, double z) {
            return std::to_string(x * scale) + " " + std::to_string(y * scale) + " " + std::to_string(z * scale);
        };
        write(name, "PerspectiveCamera { center " + at(0, 150, 540) +
                        " direction 0 -0.27 -1 up 0 1 0 angle 30 }\n"
                        "Lights { numLights 2 PointLight { position " +
                        at(400, 300, 200) +
                        " color 0.7 0.7 0.6 }\n"
                        "DirectionalLight { direction -1 -0.3 -0.4 color 0.4 0.4 0.45 } }\n"
                        "Background { color 0.1 0.1 0.15 ambientLight 0.1 0.1 0.1 }\n"
                        "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.7 0.6 0.5 specularColor 0.3 "
                        "0.3 0.3 exponent 20 reflectiveColor 0.2 0.2 0.2 } }\n"
                        "Group { numObjects 1 MaterialIndex 0 " +
                        (byTransform ? "Transform { Scale { " + at(1, 1, 1) + " } " : std::string()) +
                        "TriangleMesh { obj_file " + mesh + meshWords + " }" + (byTransform ? " }" : "") + " }\n");
    }

    // The share of the pixels where the two images differ by more than 8
    // levels in any channel.
    double shareDiffering(const std::string& first, const std::string& second) const {
        const auto a = image(first), b = image(second);
        int differing = 0;
        for (int x = 0; x < a->Width(); ++x) {
            for (int y = 0; y < a->Height(); ++y) {
                const Bytes p = bytesAt(*a, x, y), q = bytesAt(*b, x, y);
                bool differs = false;
                for (int k = 0; k < 3; ++k) differs = differs || std::abs(p[k] - q[k]) > 8;
                differing += differs;
            }
        }
        return double(differing) / (a->Width() * a->Height());
    }
};

}  // namespace

TEST_F(SecondaryRays, TheCentimetreModelLooksAsTheMetreModelWhereItsRaysLeaveTheSurface) {
    const struct {
        const char* what;
        bool normals;             // vn in the mesh
        const char* meshWords;    // after the mesh's name
        std::vector<std::string> options;
        bool byTransform;         // the metre scene scales the centimetre mesh
        bool agree;               // at most 0.5 % of the pixels differ
    } cases[] = {
        {"an extension mesh", true, "", {}, false, true},
        {"an extension mesh with its own materials", true, " use_mtl", {}, false, true},
        {"an extension mesh scaled by a Transform", true, "", {}, true, true},
        {"a plain mesh with --offset-rays", false, "", {"--offset-rays"}, false, true},
        {"a plain mesh with --offset-rays, scaled by a Transform", false, "", {"--offset-rays"}, true, true},
        {"a plain mesh, started on its surface as specified", false, "", {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeScene("cm.txt", "cm.obj", c.meshWords, 1, c.normals);
        writeScene("m.txt", "m.obj", c.meshWords, 0.01, c.normals, c.byTransform);
        for (const char* scale : {"cm", "m"}) {
            std::vector<std::string> arguments = {"--size", "120"};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            arguments.push_back(std::string(scale) + ".txt");
            arguments.push_back(std::string(scale) + ".tga");
            ASSERT_EQ(run("lumen", arguments).status, 0);
        }
        const double share = shareDiffering("cm.tga", "m.tga");
        if (c.agree)
            EXPECT_LE(share, 0.005);
        else
            EXPECT_GT(share, 0.005);
    }
}

// studio's `r` render takes the option as lumen does: the same bytes.
TEST_F(SecondaryRays, StudiosRenderTakesTheOptionAsLumenDoes) {
    const std::string why = xtest::StudioSession::unavailable();
    if (!why.empty()) FAIL() << why;
    writeScene("cm.txt", "cm.obj", "", 1, false);
    ASSERT_EQ(run("lumen", {"--size", "64", "--offset-rays", "cm.txt", "offset.tga"}).status, 0);
    ASSERT_EQ(run("lumen", {"--size", "64", "cm.txt", "plain.tga"}).status, 0);
    EXPECT_NE(program_test::contentsOf(directory / "plain.tga"), program_test::contentsOf(directory / "offset.tga"));
    xtest::StudioSession studio;
    for (const char* name : {"cm.txt", "cm.obj"}) studio.write(name, program_test::contentsOf(directory / name));
    ASSERT_TRUE(studio.open({"--size", "64", "--offset-rays", "cm.txt"})) << studio.errors();
    ASSERT_TRUE(studio.render()) << studio.errors();
    EXPECT_EQ(program_test::contentsOf(studio.path("rendering.tga")), program_test::contentsOf(directory / "offset.tga"));
}

TEST_F(SecondaryRays, TheOptionIsListedByHelpWhereItIsTaken) {
    for (const char* program : {"lumen", "voxel"}) {
        const program_test::Outcome help = run(program, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("--offset-rays"), std::string::npos) << program;
    }
    for (const char* program : {"silhouette", "shapes"})
        EXPECT_EQ(run(program, {"--help"}).out.find("--offset-rays"), std::string::npos) << program;
}

TEST_F(SecondaryRays, ProgramsThatCastNoSecondaryRaysRefuseTheOption) {
    for (const char* program : {"silhouette", "shapes"})
        expectRefusedWithUsage(program, {"--offset-rays"},
                               std::string(program) + ": argument 1: --offset-rays moves where secondary rays start, and " +
                                   program + " casts none");
}
