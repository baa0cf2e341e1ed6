// Comments: "#" to the end of the line (LF, CRLF or a lone CR), wherever a
// keyword may stand.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "camera/Camera.h"
#include "accel/Group.h"
#include "shading/Material.h"
#include "shading/light.h"
#include "tests/scene/scene_test_support.h"
#include "tests/support/stdout_capture.h"

namespace {

// Everything the scene prints about itself, to compare two readings.
std::string described(SceneParser& scene) {
    return test_support::capturedStdout([&] {
        if (scene.getCamera() != nullptr) scene.getCamera()->print();
        for (int i = 0; i < scene.getNumLights(); ++i) scene.getLight(i)->print();
        for (int i = 0; i < scene.getNumMaterials(); ++i) scene.getMaterials()[i]->print();
        if (scene.getGroup() != nullptr) scene.getGroup()->print();
        const Vec3f b = scene.getBackgroundColor(), a = scene.getAmbientLight();
        std::printf("%g %g %g / %g %g %g\n", b.x(), b.y(), b.z(), a.x(), a.y(), a.z());
    });
}

// The lines with a comment after each one (touching the line where it ends in
// a number), a comment line between each two (one longer than any word may
// be) and one at the very end without a line end; each line ends in `end`.
std::string commented(const std::vector<std::string>& lines, const std::string& end) {
    const std::string longComment = "#" + std::string(300, '-');
    std::string text = "# a scene" + end;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool afterNumber = std::isdigit(static_cast<unsigned char>(lines[i].back())) != 0;
        text += lines[i] + (afterNumber ? "# touching the number" : "  # after the line") + end;
        text += (i % 3 == 0 ? longComment : "   # an indented comment line") + end;
    }
    return text + "# the end";
}

std::string plain(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// With lines ending in LF, CRLF or a lone CR, a comment ends where its line does.
void expectCommentsSkipped(const std::vector<std::string>& lines, Stage stage) {
    SCOPED_TRACE(traitsOf(stage).name);
    const std::unique_ptr<SceneParser> without = acceptedScene(plain(lines), stage);
    ASSERT_TRUE(without);
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        const std::unique_ptr<SceneParser> with = acceptedScene(commented(lines, end), stage);
        ASSERT_TRUE(with);
        EXPECT_EQ(described(*with), described(*without));
    }
}

}  // namespace

// Every section and every entry kind, each line ending where a keyword may
// stand next: after a section's keyword or brace, a field, an entry's last
// number, a group's member or its material entry.
TEST(SceneComments, AreSkippedWhereverAKeywordMayStandInEverySectionKind) {
    TemporaryDirectory dir;
    const std::string mesh = dir.write("m.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const std::vector<std::string> studio = {
        "OrthographicCamera {", "center 0 0 10", "direction 0 0 -1", "up 0 1 0", "size 5", "}",
        "PerspectiveCamera", "{", "center 0 0 10 direction 0 0 -1", "up 0 1 0 angle 30 }",
        "Background {", "color 0.1 0.2 0.3", "ambientLight 0.2 0.2 0.2", "}",
        "Lights {", "numLights 2", "DirectionalLight {", "direction 0 0 -1", "color 1 1 1", "}",
        "PointLight { position 1 2 3", "color 1 1 1", "attenuation 1 0 0", "}", "}",
        "Materials {", "numMaterials 3", "PhongMaterial {", "diffuseColor 1 0 0", "exponent 4", "}",
        "PhongMaterial { diffuseColor 0 1 0 }", "Checkerboard {", "materialIndex 0", "materialIndex 1",
        "size 0.5", "}", "}",
        "Group {", "num_objects 7", "MaterialIndex 0",
        "Sphere {", "center 0 0 0", "radius 1", "}",
        "Plane { normal 0 1 0", "offset -1 }",
        "Triangle { vertex0 0 0 0", "vertex1 1 0 0", "vertex2 0 1 0", "}",
        "TriangleMesh { obj_file " + mesh, "}",
        "MaterialIndex 2",
        "Transform {", "Translate { 1 0 0 }", "Scale { 2 2 2 }", "XRotate { 10 }", "YRotate { 20 }",
        "ZRotate { 30 }", "Rotate { 0 0 1 45 }",
        "Matrix { 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 }", "Sphere { center 0 0 0 radius 0.5 }", "}",
        "Grid { min -1 -1 -1 max 1 1 1 numCells 2 2 2", "rasterizeSphere { center 0 0 0 radius 1 }", "}",
        "Group { numObjects 0", "}",
        "}",
    };
    expectCommentsSkipped(studio, Stage::Studio);

    const std::vector<std::string> shapes = {
        "PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 }",
        "Lights { numLights 1", "DirectionalLight { direction 0 0 -1 color 1 1 1 }", "}",
        "Group { num_objects 2", "Material {", "diffuseColor 1 0 0", "}",
        "Sphere { center 0 0 0 radius 1 }", "Material { diffuseColor 0 0 1 }",
        "Transform { Translate { 1 0 0 } Sphere { center 0 0 0 radius 1 } }", "}",
    };
    expectCommentsSkipped(shapes, Stage::Shapes);

    const std::vector<std::string> silhouette = {
        "OrthographicCamera { center 0 0 14 direction 0 0 -1 up 0 1 0 size 5 }", "Background { color 0 0 0 }",
        "Group {", "num_objects 1", "Material { diffuseColor 1 0 0 }", "Sphere { center 0 0 0 radius 1 }", "}",
    };
    expectCommentsSkipped(silhouette, Stage::Silhouette);
}

// Where no keyword may stand, "#" means what it meant before comments.
TEST(SceneComments, AreNoCommentsInsideANumberAVectorOrAName) {
    const RefusedScene cases[] = {
        {"Background { color 1 # 1 1 }", "0", "Error trying to read 3 floats to make a Vec3f\n"},
        {"Lights { numLights # 1\n 0 }", "0", "Error trying to read 1 int\n"},
        {"Group { num_objects 1 MaterialIndex #\n 0 }", "0", "Error trying to read 1 int\n"},
        // Glued to a keyword it is part of the word.
        {"Background {# c\n }", "!strcmp(token, \"{\")"},
        // An OBJ file's name is a name: the word is the whole name.
        {"Materials { numMaterials 1 PhongMaterial { } }\n"
         "Group { num_objects 1 MaterialIndex 0 TriangleMesh { obj_file #m.obj } }",
         "file != NULL", "", "scene.txt:2:63: cannot open \"#m.obj\": No such file or directory\n"},
        // Lines that end in a lone CR are counted as lines.
        {"# c\rBackground {\r color 1 1 x }", "0", "Error trying to read 3 floats to make a Vec3f\n",
         "scene.txt:3:12: expected three numbers in Background, found \"x\"\n"},
    };
    for (const RefusedScene& c : cases) expectRefused(c);
}
