// The programs on meshes with their own normals, materials and textures:
// small fixtures of our own that show each rule (a textured quad, a cube of
// usemtl groups, a tessellated sphere with normals), the real exported
// models in tests/scene/fixtures, and the mistakes such files bring.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/programs/program_test_support.h"
#include "tests/support/texture_files.h"

namespace {

using program_test::Bytes;
namespace fs = std::filesystem;

Bytes bytesOf(const Image& picture, int x, int y) {
    const Vec3f& c = picture.GetPixel(x, y);
    return {int(std::lround(c.r() * 255)), int(std::lround(c.g() * 255)), int(std::lround(c.b() * 255))};
}

class Materials : public program_test::ProgramTest {
protected:
    // Renders one scene with `program` and returns its image; the run must succeed.
    std::unique_ptr<Image> render(const std::string& program, const std::string& scene) {
        write("scene.txt", scene);
        write(program == "voxel" ? "scenelist.txt" : "scene_list.txt", "RENDER scene.txt out.tga\n");
        last = run(program);
        EXPECT_EQ(last.status, 0) << last.err;
        return last.status == 0 ? image("out.tga") : nullptr;
    }
    program_test::Outcome last;
};

// A view 4 wide straight down -z onto the square [-2, 2]^2; pixel x looks at
// x = (x / 511 - 0.5) * 4, and row y at y the same way.
std::string topView(const std::string& mesh, const std::string& background = "0 0 0") {
    return "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }\n"
           "Background { color " + background + " ambientLight 1 1 1 }\n"
           "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.5 0.5 0.5 } }\n"
           "Group { num_objects 1 MaterialIndex 0 TriangleMesh { obj_file " + mesh + " } }\n";
}

// The pixel that looks at world (x, y) in the top view.
int pixelOf(float world) { return int(std::lround((world / 4 + 0.5f) * 511)); }

void expectNearBytes(const Bytes& actual, const Bytes& expected, int tolerance, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", component " << i;
}

TEST_F(Materials, EachTexelOfATwoByTwoTextureLandsInItsQuadrantTimesKd) {
    // The picture's top row blue, white; its bottom row red, green. v = 0 is
    // the bottom row, so red lands at the quad's lower left.
    test_support::writePng(directory / "quad.png", 2, 2, {0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0});
    write("quad.mtl", "newmtl painted\nKd 1 0.5 1\nmap_Kd quad.png\n");
    write("quad.obj",
          "mtllib quad.mtl\nv -2 -2 0\nv 2 -2 0\nv 2 2 0\nv -2 2 0\n"
          "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl painted\nf 1/1 2/2 3/3 4/4\n");
    const auto picture = render("lumen", topView("quad.obj use_mtl"));
    ASSERT_NE(picture, nullptr);
    // Ambient light 1 and no lights: the texel times Kd, near each texel's
    // centre (just beside it, off the quad's diagonal, which no ray hits:
    // 1% of the neighbours is mixed in there).
    const struct {
        const char* what;
        float x, y;
        Bytes bytes;
    } quadrants[] = {
        {"red, lower left", -1.02f, -0.98f, {255, 0, 0}},
        {"green, lower right", 1.02f, -0.98f, {0, 127, 0}},
        {"blue, upper left", -1.02f, 0.98f, {0, 0, 255}},
        {"white, upper right", 1.02f, 0.98f, {255, 127, 255}},
    };
    for (const auto& q : quadrants)
        expectNearBytes(bytesAt(*picture, pixelOf(q.x), pixelOf(q.y)), q.bytes, 6, q.what);
    // Without use_mtl the quad takes the scene's material, as before.
    const auto plain = render("lumen", topView("quad.obj"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(bytesAt(*plain, pixelOf(-1.02f), pixelOf(-0.98f)), (Bytes{127, 127, 127}));
}

// A cube [-1, 1]^3 seen from (1, 1, 1) far off: the faces +x, +y and +z show.
// +y comes before any usemtl, +z is red, +x blue, and the hidden faces name
// a material no library defines, twice.
const char* const kCube =
    "mtllib cube.mtl\n"
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "f 4 8 7 3\n"
    "usemtl red\nf 5 6 7 8\n"
    "usemtl blue\nf 2 3 7 6\n"
    "usemtl nosuch\nf 1 4 3 2\nf 1 5 8 4\n"
    "usemtl nosuch\nf 1 2 6 5\n";

std::string cubeView(const char* useMtl) {
    return std::string("OrthographicCamera { center 10 10 10 direction -1 -1 -1 up 0 1 0 size 4 }\n"
                       "Background { color 0 0 0 ambientLight 1 1 1 }\n"
                       "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.5 0.5 0.5 } }\n"
                       "Group { num_objects 1 MaterialIndex 0 TriangleMesh { obj_file cube.obj") +
           useMtl + " } }\n";
}

// The pixels whose bytes, as written, are these.
int countOf(const Image& picture, const Bytes& bytes) {
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) count += bytesOf(picture, x, y) == bytes;
    return count;
}

TEST_F(Materials, UsemtlGroupsTakeTheirMaterialsAndTheRestTheScenesWithOneWarningPerMissingName) {
    write("cube.obj", kCube);
    write("cube.mtl", "newmtl red\nKd 0.8 0.1 0.1\nnewmtl blue\nKd 0.1 0.2 0.9\n");
    const auto picture = render("lumen", cubeView(" use_mtl"));
    ASSERT_NE(picture, nullptr);
    // Flat colours under ambient light 1: bytes of Kd * 255, truncated.
    const int red = countOf(*picture, {204, 25, 25});
    const int blue = countOf(*picture, {25, 51, 229});
    const int grey = countOf(*picture, {127, 127, 127});
    EXPECT_GT(red, 10000);
    EXPECT_GT(blue, 10000);
    EXPECT_GT(grey, 10000);
    // The three faces are seen alike from (1, 1, 1).
    EXPECT_NEAR(red, blue, red / 20);
    EXPECT_NEAR(red, grey, red / 20);
    EXPECT_EQ(last.err, "cube.obj:15:8: no material \"nosuch\" in \"cube.mtl\"\n");

    // shapes colours each face with Kd, the others with the current colour.
    const auto coloured = render("shapes",
                                 "OrthographicCamera { center 10 10 10 direction -1 -1 -1 up 0 1 0 size 4 }\n"
                                 "Background { color 0 0 0 ambientLight 1 1 1 }\n"
                                 "Group { num_objects 1 Material { diffuseColor 0.5 0.5 0.5 }\n"
                                 "  TriangleMesh { obj_file cube.obj use_mtl } }\n");
    ASSERT_NE(coloured, nullptr);
    EXPECT_NEAR(countOf(*coloured, {204, 25, 25}), red, red / 50);
    EXPECT_NEAR(countOf(*coloured, {25, 51, 229}), blue, blue / 50);
    EXPECT_NEAR(countOf(*coloured, {127, 127, 127}), grey, grey / 50);

    // Without use_mtl every face is the scene's.
    const auto plain = render("lumen", cubeView(""));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(countOf(*plain, {204, 25, 25}), 0);
    EXPECT_NEAR(countOf(*plain, {127, 127, 127}), red + blue + grey, red / 50);
    EXPECT_EQ(last.err, "");
}


// A UV sphere of radius 1: `bands` rings of latitude, `sectors` of
// longitude, with the exact normals at its vertices where `normals`.
std::string tessellatedSphere(int bands, int sectors, bool normals) {
    std::string obj;
    const double pi = 3.14159265358979323846;
    const auto put = [&](double phi, double theta) {
        const double x = std::cos(phi) * std::cos(theta), y = std::sin(phi), z = std::cos(phi) * std::sin(theta);
        obj += "v " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\n";
        if (normals) obj += "vn " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\n";
    };
    for (int i = 0; i <= bands; ++i)
        for (int j = 0; j < sectors; ++j) put(i * pi / bands - pi / 2, j * 2 * pi / sectors);
    const auto corner = [&](int i, int j) {
        const std::string n = std::to_string(i * sectors + j % sectors + 1);
        return normals ? n + "//" + n : n;
    };
    for (int i = 0; i < bands; ++i)
        for (int j = 0; j < sectors; ++j)
            obj += "f " + corner(i, j) + " " + corner(i + 1, j) + " " + corner(i + 1, j + 1) + " " + corner(i, j + 1) +
                   "\n";
    return obj;
}

std::string sphereView(const std::string& object) {
    return "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 2.5 }\n"
           "Lights { numLights 1 DirectionalLight { direction -0.5 -0.4 -1 color 1 1 1 } }\n"
           "Background { color 0 0 1 ambientLight 0.1 0.1 0.1 }\n"
           "Materials { numMaterials 1\n"
           "  PhongMaterial { diffuseColor 0.8 0.8 0.8 specularColor 0.3 0.3 0.3 exponent 10 } }\n"
           "Group { num_objects 1 MaterialIndex 0 " + object + " }\n";
}

TEST_F(Materials, ASphereMeshWithNormalsLooksTwiceAsCloseToTheTrueSphereAsTheFlatOne) {
    write("flat.obj", tessellatedSphere(8, 16, false));
    write("smooth.obj", tessellatedSphere(8, 16, true));
    const auto analytic = render("lumen", sphereView("Sphere { center 0 0 0 radius 1 }"));
    const auto flat = render("lumen", sphereView("TriangleMesh { obj_file flat.obj }"));
    const auto smooth = render("lumen", sphereView("TriangleMesh { obj_file smooth.obj }"));
    ASSERT_TRUE(analytic && flat && smooth);
    const Vec3f background(0, 0, 1);
    const auto shows = [&](const Image& picture, int x, int y) {
        const Vec3f& c = picture.GetPixel(x, y);
        return !(c.r() == background.r() && c.g() == background.g() && c.b() == background.b());
    };
    double flatSum = 0, smoothSum = 0;
    long pixels = 0;
    for (int y = 0; y < analytic->Height(); ++y)
        for (int x = 0; x < analytic->Width(); ++x) {
            if (!shows(*analytic, x, y) || !shows(*flat, x, y) || !shows(*smooth, x, y)) continue;
            const Bytes truth = bytesAt(*analytic, x, y), f = bytesAt(*flat, x, y), s = bytesAt(*smooth, x, y);
            for (int i = 0; i < 3; ++i) {
                flatSum += std::abs(f[i] - truth[i]);
                smoothSum += std::abs(s[i] - truth[i]);
            }
            ++pixels;
        }
    ASSERT_GT(pixels, 100000);
    const double flatMean = flatSum / (3.0 * pixels), smoothMean = smoothSum / (3.0 * pixels);
    EXPECT_LE(smoothMean, flatMean / 2) << "flat " << flatMean << ", smooth " << smoothMean;
    EXPECT_GT(flatMean, 2);  // the facets show
}

const fs::path kFixtures = fs::path(RT_SOURCE_DIR) / "tests" / "scene" / "fixtures";

// Pixels whose channels differ by more than 30 bytes: coloured, not grey.
int colouredPixels(const Image& picture) {
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const Bytes b = bytesOf(picture, x, y);
            count += std::max({b[0], b[1], b[2]}) - std::min({b[0], b[1], b[2]}) > 30;
        }
    return count;
}

TEST_F(Materials, TheExportedSpiderShowsItsTexturesFoundBesideTheFilesThatNameThem) {
    // Run from the folder above the scene: the mesh is found beside the
    // scene, the library beside the mesh, and its textures (".\\SpiderTex.jpg")
    // beside the library with the backslash read as a folder.
    fs::create_directories(directory / "mine");
    fs::copy(kFixtures / "spider", directory / "mine" / "spider");
    const std::string scene =
        "PerspectiveCamera { center 120 160 220 direction -0.45 -0.55 -0.85 up 0 1 0 angle 45 }\n"
        "Lights { numLights 1 DirectionalLight { direction -0.3 -1 -0.5 color 0.8 0.8 0.8 } }\n"
        "Background { color 0.2 0.25 0.3 ambientLight 0.3 0.3 0.3 }\n"
        "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.8 0.8 0.8 } }\n"
        "Group { num_objects 1 MaterialIndex 0 TriangleMesh { obj_file spider/spider.obj";
    write("mine/textured.txt", scene + " use_mtl } }\n");
    write("mine/plain.txt", scene + " } }\n");
    write("scene_list.txt", "RENDER mine/textured.txt textured.tga RENDER mine/plain.txt plain.tga\n");
    const program_test::Outcome outcome = run("lumen");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_GT(colouredPixels(*image("textured.tga")), 5000);
    EXPECT_EQ(colouredPixels(*image("plain.tga")), 0);
}

// The bundled example of examples/textured: its label and its star show only
// through the mesh's own materials, its can's side is rounded by `smooth`
// from its smoothing group (it has no written normals: without the word it
// is drawn in flat facets), and the files carry what a smoothing or cut-out
// renderer needs (smoothing groups, normals, texture coordinates, a texture
// with transparent texels).
TEST_F(Materials, TheBundledTexturedCanShowsItsLabelAndItsDecalThroughUseMtl) {
    const fs::path example = RT_SOURCE_DIR "/examples/textured";
    for (const char* file : {"textured_can.txt", "textured_can.obj", "textured_can.mtl", "can_label.png",
                             "star_decal.png"})
        fs::copy_file(example / file, directory / file);
    std::string plain = program_test::contentsOf(directory / "textured_can.txt");
    const std::size_t useMtl = plain.find(" use_mtl");
    ASSERT_NE(useMtl, std::string::npos);
    std::string faceted = plain;
    write("plain.txt", plain.erase(useMtl, 8));
    const std::size_t smooth = faceted.find(" smooth }");
    ASSERT_NE(smooth, std::string::npos);
    write("faceted.txt", faceted.erase(smooth, 7));
    const program_test::Outcome outcome = run("lumen", {"--size", "160x90", "textured_can.txt", "textured.tga"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    ASSERT_EQ(run("lumen", {"--size", "160x90", "plain.txt", "plain.tga"}).status, 0);
    ASSERT_EQ(run("lumen", {"--size", "160x90", "faceted.txt", "faceted.tga"}).status, 0);
    // The label's red (190, 30, 35) and the star's yellow (250, 205, 40), lit.
    const auto count = [](const Image& picture, bool (*hue)(const Vec3f&)) {
        int n = 0;
        for (int y = 0; y < picture.Height(); y++)
            for (int x = 0; x < picture.Width(); x++) n += hue(picture.GetPixel(x, y));
        return n;
    };
    const auto red = [](const Vec3f& c) { return c.r() > 0.4f && c.g() < 0.5f * c.r() && c.b() < 0.5f * c.r(); };
    const auto yellow = [](const Vec3f& c) { return c.r() > 0.4f && c.g() > 0.6f * c.r() && c.b() < 0.4f * c.g(); };
    const std::unique_ptr<Image> textured = image("textured.tga");
    const std::unique_ptr<Image> untextured = image("plain.tga");
    ASSERT_TRUE(textured && untextured);
    EXPECT_GT(count(*textured, red), 200);
    EXPECT_GT(count(*textured, yellow), 50);
    EXPECT_EQ(count(*untextured, red), 0);
    EXPECT_EQ(count(*untextured, yellow), 0);
    // The side, some 25 x 45 pixels, is shaded otherwise across most of its
    // facets; the floor, the card and the flat lid stay the same.
    const std::unique_ptr<Image> flat = image("faceted.tga");
    ASSERT_TRUE(flat);
    int rounded = 0;
    for (int y = 0; y < flat->Height(); y++)
        for (int x = 0; x < flat->Width(); x++)
            rounded += (flat->GetPixel(x, y) - textured->GetPixel(x, y)).Length() > 2 / 255.0f;
    EXPECT_GT(rounded, 600);
    EXPECT_LT(rounded, 1600);

    const std::string mesh = program_test::contentsOf(directory / "textured_can.obj");
    for (const char* statement : {"\ns 1\n", "\ns off\n", "\nvn ", "\nvt ", "\nusemtl card\n"})
        EXPECT_NE(mesh.find(statement), std::string::npos) << statement;
    // An 8-bit RGBA PNG (colour type 6) whose ground is transparent: its first
    // row (of 256 texels, after the row's filter byte) starts with alpha 0.
    const std::string decal = program_test::contentsOf(directory / "star_decal.png");
    ASSERT_GT(decal.size(), 26u);
    EXPECT_EQ(decal.substr(12, 4), "IHDR");
    EXPECT_EQ(int(decal[24]), 8);
    EXPECT_EQ(int(decal[25]), 6);
}

TEST_F(Materials, TheExportedGroundRepeatsItsTexture) {
    fs::copy(kFixtures / "ground", directory, fs::copy_options::recursive);
    const auto picture = render("lumen",
                                "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 24 }\n"
                                "Background { color 0 0 0 ambientLight 1 1 1 }\n"
                                "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.5 0.5 0.5 } }\n"
                                "Group { num_objects 1 MaterialIndex 0\n"
                                "  TriangleMesh { obj_file Stellarium-Testscene_ground.obj use_mtl } }\n");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(last.err, "");
    // Its texture coordinates run from -13 to 12: the gravel texture covers
    // the quad about 25 times over, its neighbouring pixels mostly unlike.
    int differing = 0, compared = 0;
    for (int y = 100; y < 400; y += 7)
        for (int x = 100; x < 400; x += 5) {
            const Bytes a = bytesAt(*picture, x, y), b = bytesAt(*picture, x + 1, y);
            differing += a != b;
            ++compared;
        }
    EXPECT_GT(differing, compared / 4);  // a texture, not a flat colour
}

TEST_F(Materials, MistakesInMeshesAndTheirFilesAreSaidWithEveryPlaceTried) {
    fs::create_directories(directory / "mine");
    write("empty.obj", "# nothing but a comment\nv 0 0 0\n");
    write("box16.obj", std::string("\xFE\xFF\0v\0 \0001", 8));
    write("mine/gone_library.obj", "mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const auto sceneWith = [](const std::string& mesh) {
        return "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }\n"
               "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.5 0.5 0.5 } }\n"
               "Group { num_objects 1 MaterialIndex 0 TriangleMesh { obj_file " + mesh + " } }\n";
    };
    const struct {
        const char* program;
        const char* sceneName;
        std::string mesh;
        int status;
        std::string firstLine;
    } cases[] = {
        {"lumen", "mine/scene.txt", "nothere.obj", 1,
         "mine/scene.txt:3:63: cannot open \"nothere.obj\": no such file, tried \"nothere.obj\" and "
         "\"mine/nothere.obj\""},
        {"lumen", "mine/scene.txt", "gone_library.obj use_mtl", 1,
         "mine/gone_library.obj:1:8: cannot open \"gone.mtl\": no such file, tried \"gone.mtl\" and "
         "\"mine/gone.mtl\""},
        {"lumen", "scene.txt", "empty.obj", 0, "empty.obj: holds no faces"},
        {"voxel", "scene.txt", "empty.obj", 1,
         "scene.txt:3:63: the mesh \"empty.obj\" holds no faces, and an empty group has no bounds for the grid"},
        {"lumen", "scene.txt", "box16.obj", 1, "box16.obj: is UTF-16 text; save it as UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mesh + " in " + c.program);
        write(c.sceneName, sceneWith(c.mesh));
        write(std::string(c.program) == "voxel" ? "scenelist.txt" : "scene_list.txt",
              std::string("RENDER ") + c.sceneName + " out.tga\n");
        const program_test::Outcome outcome = run(c.program);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), c.firstLine) << outcome.err;
    }
}

TEST_F(Materials, LumenAndVoxelShadeCheckerboardsCellByCell) {
    // A floor at z = 0.5 under a light straight above: every hit shows its
    // cell's material at full light. Cell (0, 0, 0) is even (white, the
    // second material), cell (1, 0, 0) odd (red, the first), and so on.
    const std::string scene =
        "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }\n"
        "Lights { numLights 1 DirectionalLight { direction 0 0 -1 color 1 1 1 } }\n"
        "Background { color 0 0 1 ambientLight 0.5 0.5 0.5 }\n"
        "Materials { numMaterials 3\n"
        "  PhongMaterial { diffuseColor 1 0 0 }\n"
        "  PhongMaterial { diffuseColor 1 1 1 }\n"
        "  Checkerboard { materialIndex 0 materialIndex 1 size 1 } }\n"
        "Group { num_objects 1 MaterialIndex 2 Plane { normal 0 0 1 offset 0.5 } }\n";
    for (const char* program : {"lumen", "voxel"}) {
        SCOPED_TRACE(program);
        const auto picture = render(program, scene);
        ASSERT_NE(picture, nullptr);
        // No ambient light on a checkerboard: its own colour is black.
        EXPECT_EQ(bytesAt(*picture, pixelOf(0.5f), pixelOf(0.5f)), (Bytes{255, 255, 255}));
        EXPECT_EQ(bytesAt(*picture, pixelOf(1.5f), pixelOf(0.5f)), (Bytes{255, 0, 0}));
        EXPECT_EQ(bytesAt(*picture, pixelOf(-0.5f), pixelOf(0.5f)), (Bytes{255, 0, 0}));
        EXPECT_EQ(bytesAt(*picture, pixelOf(-0.5f), pixelOf(-1.5f)), (Bytes{255, 0, 0}));
        EXPECT_EQ(bytesAt(*picture, pixelOf(1.5f), pixelOf(1.5f)), (Bytes{255, 255, 255}));
    }
}

}  // namespace
