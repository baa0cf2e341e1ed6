// The programs on cut-out meshes: a decal whose PNG is transparent over most
// of its texels shows what lies behind it there, in every program that reads
// use_mtl and with either engine (Embree, which traces such meshes unless
// --exact is given, and the triangles' own test), and a cut-out leaf casts a
// shadow of its own shape, not of its quad. The pictures are written here,
// through libpng.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/programs/program_test_support.h"
#include "tests/support/texture_files.h"

namespace {

using program_test::Bytes;

class CutOuts : public program_test::ProgramTest {
protected:
    std::unique_ptr<Image> render(const std::string& program, const std::string& scene,
                                  const std::vector<std::string>& options = {}) {
        write("scene.txt", scene);
        write(program == "voxel" ? "scenelist.txt" : "scene_list.txt", "RENDER scene.txt out.tga\n");
        const program_test::Outcome outcome = run(program, options);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        return outcome.status == 0 ? image("out.tga") : nullptr;
    }
};

// A view 4 wide straight down -z onto [-2, 2]^2: pixel x looks at world
// x = (x / 511 - 0.5) * 4, and row y at y the same way.
const char* const kTopCamera = "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }\n";
int pixelOf(float world) { return int(std::lround((world / 4 + 0.5f) * 511)); }
float worldOf(int pixel) { return (pixel / 511.0f - 0.5f) * 4; }

// The decal's 4 x 4 texels, top row first: an L of opaque white (alpha 255)
// down the left column and along the bottom row, the other nine texels
// transparent (alpha 0, and red, which must not show).
const bool kLetter[4][4] = {
    {true, false, false, false},
    {true, false, false, false},
    {true, false, false, false},
    {true, true, true, true},
};

void writeDecal(const std::filesystem::path& directory) {
    test_support::Texels rgb, alpha;
    for (const auto& row : kLetter) {
        for (bool opaque : row) {
            const unsigned char other = opaque ? 255 : 0;
            rgb.insert(rgb.end(), {255, other, other});
            alpha.push_back(opaque ? 255 : 0);
        }
    }
    test_support::writePng(directory / "decal.png", 4, 4, rgb, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, alpha);
}

// The cake's top, a square over [-2, 2]^2 at height 0, and above it at 0.5
// the decal over [-1, 1]^2, its texture's bottom row at y = -1: one mesh, so
// that a ray through a hole must go on to a face of the same mesh.
const char* const kCakeObj =
    "mtllib cake.mtl\nv -2 -2 0\nv 2 -2 0\nv 2 2 0\nv -2 2 0\n"
    "v -1 -1 0.5\nv 1 -1 0.5\nv 1 1 0.5\nv -1 1 0.5\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "usemtl cake\nf 1 2 3 4\nusemtl decal\nf 5/1 6/2 7/3 8/4\n";

TEST_F(CutOuts, TheDecalsTransparentTexelsShowTheCakeBehindThemInEveryProgramThatReadsUseMtl) {
    writeDecal(directory);
    write("cake.mtl", "newmtl cake\nKd 0.2 0.4 0.8\nnewmtl decal\nKd 1 0.8 0.2\nmap_Kd decal.png\n");
    write("cake.obj", kCakeObj);
    // Ambient light 1 and no lights: each face shows its colour, the decal
    // the texel times Kd.
    const std::string lit = std::string(kTopCamera) + "Background { color 0 0 0 ambientLight 1 1 1 }\n";
    const std::string withMaterials =
        lit +
        "Materials { numMaterials 1 PhongMaterial { diffuseColor 1 1 1 } }\n"
        "Group { num_objects 1 MaterialIndex 0 TriangleMesh { obj_file cake.obj use_mtl } }\n";
    const std::string withColours =
        lit + "Group { num_objects 1 Material { diffuseColor 1 1 1 } TriangleMesh { obj_file cake.obj use_mtl } }\n";
    const Bytes cake = {51, 102, 204};
    const struct {
        const char* program;
        std::vector<std::string> options;
        const std::string& scene;
        Bytes decal;  // an opaque texel
    } runs[] = {
        {"lumen", {}, withMaterials, {255, 204, 51}},
        {"lumen", {"--exact"}, withMaterials, {255, 204, 51}},
        {"voxel", {}, withMaterials, {255, 204, 51}},
        {"shapes", {}, withColours, {255, 204, 51}},  // Kd alone
        {"shapes", {"--exact"}, withColours, {255, 204, 51}},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(testing::Message() << r.program << (r.options.empty() ? "" : " " + r.options[0]));
        const auto picture = render(r.program, r.scene, r.options);
        ASSERT_NE(picture, nullptr);
        // Near each texel's centre (one pixel to the right, off the quad's
        // diagonal, which no ray hits) the filtered coverage is nearly the
        // texel's alpha; the colour there mixes in 2 % of the next texel.
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                SCOPED_TRACE(testing::Message() << "texel " << column << " of row " << row << " from the top");
                const float x = -1 + (column + 0.5f) * 0.5f, y = 1 - (row + 0.5f) * 0.5f;
                const Bytes shown = bytesAt(*picture, pixelOf(x) + 1, pixelOf(y));
                const Bytes& expected = kLetter[row][column] ? r.decal : cake;
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(shown[k], expected[k], 6) << "component " << k;
            }
        }
        // Beside the decal, the cake.
        EXPECT_EQ(bytesAt(*picture, pixelOf(1.5f), pixelOf(0)), cake);
    }
}

// A leaf: a quad over x in [0.4, 1.9], y in [-0.75, 0.75] at height 1, whose
// 16 x 16 green texture is opaque inside the diamond |i - 7.5| + |j - 7.5|
// <= 7 and transparent outside it. The light shines along (-1.5, -0.1, -1),
// so the leaf's point (x, y, 1) shadows the floor's (x - 1.5, y - 0.1, 0).
TEST_F(CutOuts, ACutOutLeafCastsALeafShapedShadow) {
    test_support::Texels rgb, alpha;
    for (int j = 0; j < 16; ++j) {
        for (int i = 0; i < 16; ++i) {
            rgb.insert(rgb.end(), {40, 160, 40});
            alpha.push_back(std::abs(i - 7.5) + std::abs(j - 7.5) <= 7 ? 255 : 0);
        }
    }
    test_support::writePng(directory / "leaf.png", 16, 16, rgb, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, alpha);
    write("leaf.mtl", "newmtl leaf\nKd 1 1 1\nmap_Kd leaf.png\n");
    write("leaf.obj",
          "mtllib leaf.mtl\nv 0.4 -0.75 1\nv 1.9 -0.75 1\nv 1.9 0.75 1\nv 0.4 0.75 1\n"
          "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl leaf\nf 1/1 2/2 3/3 4/4\n");
    const std::string scene = std::string(kTopCamera) +
                              "Lights { numLights 1 DirectionalLight { direction -1.5 -0.1 -1 color 1 1 1 } }\n"
                              "Background { color 0 0 0 ambientLight 0.2 0.2 0.2 }\n"
                              "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.5 0.5 0.5 } }\n"
                              "Group { num_objects 2 MaterialIndex 0 Plane { normal 0 0 1 offset 0 }\n"
                              "  TriangleMesh { obj_file leaf.obj use_mtl } }\n";
    const struct {
        const char* program;
        std::vector<std::string> options;
    } runs[] = {{"lumen", {}}, {"lumen", {"--exact"}}, {"voxel", {}}};
    for (const auto& r : runs) {
        SCOPED_TRACE(testing::Message() << r.program << (r.options.empty() ? "" : " " + r.options[0]));
        const auto picture = render(r.program, scene, r.options);
        ASSERT_NE(picture, nullptr);
        // The floor under the leaf's square, at (u, v) of the leaf: lit it
        // shows ambient plus light, 0.5 * (0.2 + 0.5539) (byte 96); shadowed,
        // ambient only (byte 25). Texel centres lie within 1/8 of a point
        // in |u - 0.5| + |v - 0.5|, so all four texels a point's coverage is
        // filtered from are opaque below 7/16 - 1/8 and transparent beyond
        // 8/16 + 1/8.
        int shadowed = 0, lit = 0;
        for (int py = pixelOf(-0.84f); py <= pixelOf(0.64f); ++py) {
            for (int px = pixelOf(-1.09f); px <= pixelOf(0.39f); ++px) {
                const float u = (worldOf(px) + 1.5f - 0.4f) / 1.5f, v = (worldOf(py) + 0.1f + 0.75f) / 1.5f;
                const float diamond = std::abs(u - 0.5f) + std::abs(v - 0.5f);
                if (diamond > 0.3125f && diamond < 0.625f) continue;
                const bool inside = diamond <= 0.3125f;
                EXPECT_EQ(bytesAt(*picture, px, py)[0], inside ? 25 : 96) << "floor pixel " << px << ", " << py;
                (inside ? shadowed : lit) += 1;
                if (HasFailure()) return;
            }
        }
        EXPECT_GT(shadowed, 5000);
        EXPECT_GT(lit, 7000);
        // The leaf itself: its texel times (0.2 + 0.5539) where opaque, the
        // lit floor through its transparent corner.
        EXPECT_EQ(bytesAt(*picture, pixelOf(1.15f), pixelOf(0)), (Bytes{30, 120, 30}));
        EXPECT_EQ(bytesAt(*picture, pixelOf(0.45f), pixelOf(0.7f))[0], 96);
    }
}

}  // namespace
