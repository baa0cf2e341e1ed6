// Runs the built voxel (and lumen, for comparison) in a fresh temporary
// directory on scenes of its own and checks the console text, the
// statistics report and the images.

#include <gtest/gtest.h>

#include "tests/programs/program_test_support.h"

namespace {

using program_test::Bytes;

using program_test::linesOf;

class Voxel : public program_test::ProgramTest {};

// A sphere of radius 10 at the origin under a light from +z, seen from
// z = 20 through a view 4 wide (every primary ray hits it) or looking away
// from it (every primary ray misses the grid).
std::string sphereScene(const char* direction) {
    return std::string("OrthographicCamera { center 0 0 20 direction ") + direction +
           " up 0 1 0 size 4 }\n"
           "Lights { numLights 1 DirectionalLight { direction 0 0 -1 color 1 1 1 } }\n"
           "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.5 0.5 0.5 reflectiveColor 0.5 0.5 0.5 } }\n"
           "Group { num_objects 1 MaterialIndex 0 Sphere { center 0 0 0 radius 10 } }\n";
}

// The report without its two clock-dependent lines.
std::vector<std::string> report(const std::vector<std::string>& counts) {
    std::vector<std::string> lines = {"********************************************",
                                      "RAY TRACING STATISTICS",
                                      "  num pixels                 262144 (512x512)",
                                      "  scene bounds               (-10.00 -10.00 -10.00) -> (10.00 10.00 10.00)",
                                      "  num grid cells             1000000 (100x100x100)"};
    lines.insert(lines.end(), counts.begin(), counts.end());
    lines.push_back("********************************************");
    return lines;
}

std::vector<std::string> withoutClockLines(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (line.rfind("  total time", 0) != 0 && line.rfind("  rays per second", 0) != 0) kept.push_back(line);
    }
    return kept;
}

TEST_F(Voxel, PrintsAStatisticsReportWithExactCountsAfterEachImage) {
    write("toward.txt", sphereScene("0 0 -1"));
    write("away.txt", sphereScene("0 0 1"));
    write("scenelist.txt", "RENDER toward.txt toward.tga RENDER away.txt away.tga");
    const program_test::Outcome outcome = run("voxel");
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    std::vector<std::string> expected = {"--PROGRAM STARTED--", "RENDERING toward.txt --> toward.tga"};
    // Every pixel hits the sphere: one shadow ray per hit, one reflected ray
    // that leaves the sphere and hits nothing. Every ray starts inside or
    // enters the grid: two traversal counts each.
    for (const std::string& line : report({"  num non-shadow rays        524288",
                                           "  num shadow rays            262144",
                                           "  total intersections        ",  // compared as a prefix below
                                           "  total cells traversed      1572864",
                                           "  rays per pixel             3.0",
                                           "  intersections per ray      ",
                                           "  cells traversed per ray    2.0"}))
        expected.push_back(line);
    expected.push_back("RENDERING away.txt --> away.tga");
    // Every primary ray misses the grid box: one traversal count, no test.
    for (const std::string& line : report({"  num non-shadow rays        262144",
                                           "  num shadow rays            0",
                                           "  total intersections        0",
                                           "  total cells traversed      262144",
                                           "  rays per pixel             1.0",
                                           "  intersections per ray      0.0",
                                           "  cells traversed per ray    1.0"}))
        expected.push_back(line);
    expected.push_back("--PROGRAM COMPLETE--");

    const std::vector<std::string> actual = withoutClockLines(linesOf(outcome.out));
    ASSERT_EQ(actual.size(), expected.size()) << outcome.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].substr(0, expected[i].size()), expected[i]) << "line " << i;
        if (expected[i].back() != ' ') {
            EXPECT_EQ(actual[i], expected[i]) << "line " << i;
        }
    }
    // Background where nothing is hit.
    const auto away = image("away.tga");
    EXPECT_EQ(bytesAt(*away, 100, 400), (program_test::Bytes{127, 127, 127}));
}

TEST_F(Voxel, EmptyListStillPrintsStartAndCompletion) {
    write("scenelist.txt", "");
    const program_test::Outcome outcome = run("voxel");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "--PROGRAM STARTED--\n--PROGRAM COMPLETE--\n");
}

TEST_F(Voxel, EmptyGroupIsRefusedBeforeTheGridIsBuilt) {
    write("empty.txt", "OrthographicCamera { center 0 0 20 direction 0 0 -1 up 0 1 0 size 4 }\n"
                       "Group { num_objects 0 }\n");
    write("scenelist.txt", "RENDER empty.txt empty.tga");
    const program_test::Outcome outcome = run("voxel");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "--PROGRAM STARTED--\nRENDERING empty.txt --> empty.tga\n");
    EXPECT_NE(outcome.err.find("Check `group->getNumObjects() > 0' failed."), std::string::npos) << outcome.err;
}

// The grid holds a flat box for it, so no ray reaches the object to stop on
// its matrix: the image shows the background, the run succeeds, and the
// line at the transform says why the object is missing.
TEST_F(Voxel, WarnsAtATransformWhoseSingularMatrixHidesItsObject) {
    write("flat.txt", "OrthographicCamera { center 0 0 20 direction 0 0 -1 up 0 1 0 size 4 }\n"
                      "Background { color 0.2 0.4 0.6 }\n"
                      "Materials { numMaterials 1 PhongMaterial { diffuseColor 1 1 1 } }\n"
                      "Group { num_objects 1 MaterialIndex 0\n"
                      "  Transform { Scale { 0 1 1 } Sphere { center 0 0 0 radius 1 } }\n"
                      "}\n");
    write("scenelist.txt", "RENDER flat.txt flat.tga");
    const program_test::Outcome outcome = run("voxel");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "flat.txt:5:3: warning: the transform's matrix is singular: its object cannot be seen\n");
    const std::unique_ptr<Image> flat = image("flat.tga");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(bytesAt(*flat, 256, 256), (Bytes{51, 102, 153}));
}

TEST_F(Voxel, RendersTheSameImageAsLumen) {
    // Spheres, triangles, a transformed sphere and a transformed mesh, with a
    // mirror, glass and a point light: the grid changes the speed, not the picture.
    write("cube.obj",
          "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
          "f 5 6 7\nf 5 7 8\nf 1 3 2\nf 1 4 3\nf 2 3 7\nf 2 7 6\nf 1 5 8\nf 1 8 4\nf 4 8 7\nf 4 7 3\n"
          "f 1 2 6\nf 1 6 5\n");
    write("mixed.txt",
          "PerspectiveCamera { center 0 2 8 direction 0 -0.25 -1 up 0 1 -0.25 angle 40 }\n"
          "Lights { numLights 2 PointLight { position 3 5 4 color 0.8 0.8 0.8 }"
          " DirectionalLight { direction -0.3 -1 -0.2 color 0.3 0.3 0.3 } }\n"
          "Background { color 0.2 0.3 0.4 ambientLight 0.1 0.1 0.1 }\n"
          "Materials { numMaterials 4\n"
          " PhongMaterial { diffuseColor 0.7 0.7 0.7 }\n"
          " PhongMaterial { diffuseColor 0.1 0.1 0.1 reflectiveColor 0.8 0.8 0.8 specularColor 1 1 1 exponent 40 }\n"
          " PhongMaterial { diffuseColor 0 0 0 transparentColor 0.9 0.9 0.9 indexOfRefraction 1.5 }\n"
          " PhongMaterial { diffuseColor 0.8 0.3 0.2 specularColor 0.5 0.5 0.5 exponent 20 } }\n"
          "Group { num_objects 7\n"
          " MaterialIndex 0\n"
          " Triangle { vertex0 -5 -1 -5 vertex1 -5 -1 5 vertex2 5 -1 5 }\n"
          " Triangle { vertex0 -5 -1 -5 vertex1 5 -1 5 vertex2 5 -1 -5 }\n"
          " MaterialIndex 1 Sphere { center -1.5 0 -1 radius 1 }\n"
          " MaterialIndex 2 Sphere { center 0.8 -0.2 1 radius 0.8 }\n"
          " MaterialIndex 3\n"
          " Transform { Translate { 2 0 -1.5 } YRotate { 30 } Scale { 0.6 1 0.6 } TriangleMesh { obj_file cube.obj } }\n"
          " Transform { Translate { -0.5 -0.6 2 } Scale { 0.6 0.4 0.4 } Sphere { center 0 0 0 radius 1 } }\n"
          " Group { num_objects 1 Sphere { center 0.5 1.5 -3 radius 0.5 } }\n"
          "}\n");
    write("scenelist.txt", "RENDER mixed.txt voxel.tga");
    write("scene_list.txt", "RENDER mixed.txt lumen.tga");
    ASSERT_EQ(run("voxel").status, 0);
    ASSERT_EQ(run("lumen").status, 0);
    const std::string voxelBytes = program_test::contentsOf(directory / "voxel.tga");
    EXPECT_EQ(voxelBytes.size(), 18u + 512 * 512 * 3);
    EXPECT_TRUE(voxelBytes == program_test::contentsOf(directory / "lumen.tga"));
    // Not a blank picture: the mirror sphere, the glass and the floor differ.
    const auto picture = image("voxel.tga");
    EXPECT_NE(bytesAt(*picture, 150, 260), bytesAt(*picture, 300, 200));
    EXPECT_NE(bytesAt(*picture, 300, 200), bytesAt(*picture, 256, 20));
}

}  // namespace
