// Every mistake in a scene file is said in plain words at its line and
// column (1-based, the column in bytes) before the check report; the texts
// are read as the file "scene.txt".

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "accel/Group.h"
#include "geometry/Transform.h"
#include "tests/scene/scene_test_support.h"

namespace {

// Runs faulty scene texts through expectRefused, which is given the failed check, the words on
// standard output and the located message, and runs valid texts close to the limits through
// acceptedScene, so that a rule cannot grow too strict unnoticed. Tables of RefusedScene rows hold
// these columns in that order after the text; the tables with other columns are turned into the
// same comparison inside their loops. The last two tests read real files from a
// TemporaryDirectory. kMaterial supplies a section with one material for groups that set a
// MaterialIndex.
const char* const kMaterial = "Materials { numMaterials 1 PhongMaterial { } }\n";

std::string withMaterial(const std::string& group) { return kMaterial + group; }

}  // namespace

// A wrong token is placed at its own first byte, and a missing one where the text ends. "Lights {
// numLights" has 18 bytes, so its end is 1:19; the camera text ends in a newline after its second
// line, so its end is 3:1.
TEST(SceneLocatedErrors, KeywordsAndNumbersAreRefusedWhereTheyStand) {
    // A tab counts as one column like any other byte: in "\tScale { 1 1 }" the tab is column 1,
    // Scale starts at 2 and the closing brace stands at 14. A fault in a group of numbers can be
    // placed at the first of them: the Grid row has its zero at column 41, but the message points
    // to 39, where the three cell counts begin.
    const RefusedScene cases[] = {
        {"Group {\n  num_objects 1\n  Sphere { centre 0 0 0 radius 1 }\n}", "!strcmp(token, \"center\")", "",
         "scene.txt:3:12: expected \"center\" in Sphere, found \"centre\"\n"},
        {"OrthographicCamera {\n  center 0 0 0\n", "!strcmp(token, \"direction\")", "",
         "scene.txt:3:1: expected \"direction\" or \"lookAt\" in OrthographicCamera, found the end of the file\n"},
        {"Group { num 1 }", "!strcmp(token, \"num_objects\") || !strcmp(token, \"numObjects\")", "",
         "scene.txt:1:9: expected \"num_objects\" or \"numObjects\" in Group, found \"num\"\n"},
        {"Group { num_objects 1 Transform {\n\tScale { 1 1 }\n} }", "0", "Error trying to read 3 floats to make a Vec3f\n",
         "scene.txt:2:14: expected three numbers in Scale, found \"}\"\n"},
        {"Background { color 1 x 1 }", "0", "Error trying to read 3 floats to make a Vec3f\n",
         "scene.txt:1:22: expected three numbers in Background, found \"x\"\n"},
        {"Materials { numMaterials 1 PhongMaterial { exponent high } }", "0", "Error trying to read 1 float\n",
         "scene.txt:1:53: expected a number in PhongMaterial, found \"high\"\n"},
        {"Lights { numLights", "0", "Error trying to read 1 int\n",
         "scene.txt:1:19: expected an integer in Lights, found the end of the file\n"},
        {"Background { colour 1 1 1 }", "0", "Unknown token in parseBackground: 'colour'\n",
         "scene.txt:1:14: expected \"color\", \"ambientLight\" or \"}\" in Background, found \"colour\"\n"},
        {"Materials { numMaterials 1 PhongMaterial { shininess 3 } }", "false", "",
         "scene.txt:1:44: expected a field of PhongMaterial or \"}\" in PhongMaterial, found \"shininess\"\n"},
        {"Materials { numMaterials 1 Glass { } }", "false", "",
         "scene.txt:1:28: expected \"PhongMaterial\" or \"Checkerboard\" in Materials, found \"Glass\"\n"},
        {"Lights { numLights 1 PointLight { position 0 0 0 color 1 1 1 falloff 1 } }", "!strcmp(token, \"}\")", "",
         "scene.txt:1:62: expected \"attenuation\" or \"}\" in PointLight, found \"falloff\"\n"},
        {"Group { num_objects 1 Box }", "object != NULL", "", "scene.txt:1:23: \"Box\" makes no object in this program\n"},
        {"Group { num_objects 0 Sphere { center 0 0 0 radius 1 } }", "!strcmp(token, \"}\")", "",
         "scene.txt:1:23: expected \"}\" after the group's 0 objects in Group, found \"Sphere\"\n"},
        {"Group { num_objects -1 }", "numObjects >= 0", "", "scene.txt:1:21: a negative number of objects\n"},
        {"Group { num_objects 1\n  Grid { min 0 0 0 max 1 1 1 numCells 4 0 4 rasterizeSphere { center 0 0 0 radius 1 } } }",
         "nx > 0 && ny > 0 && nz > 0", "", "scene.txt:2:39: a grid needs at least one cell along each axis\n"},
    };
    for (const RefusedScene& c : cases) expectRefused(c);
}

// The unknown keyword keeps its line on standard output and gets its place on standard error.
TEST(SceneLocatedErrors, UnknownKeywordsAreNamedWhereTheyStand) {
    // In the third row the outer group announces two objects and holds one, so the reader takes
    // the group's own closing brace at column 47 for the keyword of the second. The row with
    // Translate shows that the message names the innermost open section, Transform, and not the
    // Group around it.
    const RefusedScene cases[] = {
        {"\n\nCameras { }", "", "Unknown token in parseFile: 'Cameras'\n",
         "scene.txt:3:1: expected a section keyword in the scene, found \"Cameras\"\n"},
        {"Group { num_objects 1\n    Cone { } }", "", "Unknown token in parseObject: 'Cone'\n",
         "scene.txt:2:5: expected an object in Group, found \"Cone\"\n"},
        {"Group { num_objects 2 Group { num_objects 0 } }", "", "Unknown token in parseObject: '}'\n",
         "scene.txt:1:47: expected an object in Group, found \"}\"\n"},
        {"Group { num_objects 1 Transform { Translate { 1 0 0 } Cone { } } }", "", "Unknown token in parseObject: 'Cone'\n",
         "scene.txt:1:55: expected an object in Transform, found \"Cone\"\n"},
        {"Lights { numLights 1 SpotLight { } }", "", "Unknown token in parseLights: 'SpotLight'\n",
         "scene.txt:1:22: expected a light in Lights, found \"SpotLight\"\n"},
    };
    for (const RefusedScene& c : cases) expectRefused(c);
}

// Integers beyond the range of int are refused instead of wrapping round
// (4294967297 would wrap to 1, 4294967296 to 0).
TEST(SceneLocatedErrors, IntegersOutsideTheirRangeAreRefused) {
    // The tail the located messages share; both bounds belong to the allowed range, as the
    // accepted text at the end of this test shows.
    const std::string range = " lies outside [-2147483648, 2147483647]\n";
    // What the number was written as, which no wrapped value shows.
    const struct {
        // Owns its characters, because withMaterial returns a temporary and a stored c_str() of it
        // would dangle once the table is built.
        std::string text;
        std::string located;
    } cases[] = {
        {"Group { num_objects 4294967297 }", "scene.txt:1:21: the integer \"4294967297\" in Group" + range},
        {withMaterial("Group { num_objects 1 MaterialIndex 4294967296 Sphere { center 0 0 0 radius 1 } }"),
         "scene.txt:2:37: the integer \"4294967296\" in Group" + range},
        {"Lights { numLights -2147483649 }", "scene.txt:1:20: the integer \"-2147483649\" in Lights" + range},
        {"Materials { numMaterials 99999999999999999999999 }", "scene.txt:1:26: the integer \"99999999999999999999999\" in Materials" + range},
    };
    // The values lie just past an end of the range or far outside it: -2147483649 is one below the
    // lowest int, while the long run of nines does not fit 64 bits either, so going through a
    // wider integer type is not enough to catch it.
    for (const auto& c : cases) expectRefused({c.text.c_str(), "fitsInInt", "", c.located.c_str()});
    // The extremes of int are read as they are.
    const auto scene = acceptedScene(withMaterial("Group { num_objects 0 MaterialIndex -2147483648 MaterialIndex 2147483647 }"));
    // The group has no objects, so neither extreme is ever used to look up a material. Before an
    // object, both would fail the check that the next test expects, since the section holds one
    // material.
    EXPECT_EQ(scene->getGroup()->getNumObjects(), 0);
}

// The index is judged when an object needs it and not when it is read, so both rows point to the
// object's keyword. With one material only index 0 is valid: MaterialIndex 1 stands at column 23
// of its line, but the refusal is at 39, where Plane begins.
TEST(SceneLocatedErrors, ObjectsWithoutAMaterialAreRefusedAtTheirKeyword) {
    const RefusedScene cases[] = {
        {"Materials { numMaterials 1 PhongMaterial { } }\nGroup { num_objects 1\n  Sphere { center 0 0 0 radius 1 } }",
         "materialIndex >= 0 && materialIndex < numMaterials", "",
         "scene.txt:3:3: an object before any \"MaterialIndex\" has no material\n"},
        {"Materials { numMaterials 1 PhongMaterial { } }\nGroup { num_objects 1 MaterialIndex 1 Plane { normal 0 0 1 offset 0 } }",
         "materialIndex >= 0 && materialIndex < numMaterials", "",
         "scene.txt:2:39: MaterialIndex 1 names no material: the Materials section has 1\n"},
    };
    for (const RefusedScene& c : cases) expectRefused(c);
}

TEST(SceneLocatedErrors, CheckerboardFaultsAreRefusedAtTheirField) {
    // A missing index can be known only when the fields end, so the first two rows point to the
    // closing brace, while a bad value is placed at the value itself. In the third row the
    // Checkerboard is itself entry 1, after PhongMaterial as entry 0. Index 1 would therefore name
    // the board being read, and only earlier entries may be named.
    const RefusedScene cases[] = {
        {"Materials { numMaterials 1 Checkerboard { size 2 } }", "index1!=-1", "",
         "scene.txt:1:50: a Checkerboard needs two \"materialIndex\" fields, found none\n"},
        {"Materials { numMaterials 2 PhongMaterial { } Checkerboard { materialIndex 0 } }", "index2!=-1", "",
         "scene.txt:1:77: a Checkerboard needs two \"materialIndex\" fields, found one\n"},
        {"Materials { numMaterials 2 PhongMaterial { } Checkerboard { materialIndex 0 materialIndex 1 } }",
         "index2 >= 0 && index2 < numEarlierEntries", "",
         "scene.txt:1:91: materialIndex 1 names no earlier entry of this Materials section (there are 1)\n"},
        {"Materials { numMaterials 2 PhongMaterial { } Checkerboard { materialIndex 0 materialIndex 0 size 0 } }",
         "cellSize != 0", "", "scene.txt:1:98: a Checkerboard's size must not be 0\n"},
    };
    for (const RefusedScene& c : cases) expectRefused(c);
}

// A camera whose every ray is alike, or whose rays are no numbers, gives one
// flat colour: it is refused where it is written.
TEST(SceneLocatedErrors, CamerasThatGiveNoImageAreRefusedAtTheCamera) {
    // Parallel takes in both senses and any length: up 0 0 2 points against direction 0 0 -1, and
    // up -2 -2 -2 against 1 1 1, yet both are refused. The angle limits themselves, 0 and 180, are
    // outside the range. The nan angle is refused too; since NaN fails every ordered comparison,
    // it is caught by asking whether the angle lies inside the range, not whether it lies outside.
    const struct {
        const char* camera;
        // The vectors share one check, so for them only the message tells the faults apart; angle
        // and size have a check each.
        const char* expression;
        const char* why;
    } cases[] = {
        {"PerspectiveCamera { center 0 0 5 direction 0 0 0 up 0 1 0 angle 30 }", "fault == nullptr",
         "the camera gives no image: the direction is the zero vector"},
        {"PerspectiveCamera { center 0 0 5 direction 0 0 -1 up 0 0 0 angle 30 }", "fault == nullptr",
         "the camera gives no image: up is the zero vector"},
        {"PerspectiveCamera { center 0 0 5 direction 0 0 -1 up 0 0 2 angle 30 }", "fault == nullptr",
         "the camera gives no image: up is parallel to the direction"},
        {"OrthographicCamera { center 0 0 5 direction 1 1 1 up -2 -2 -2 size 4 }", "fault == nullptr",
         "the camera gives no image: up is parallel to the direction"},
        {"OrthographicCamera { center nan 0 5 direction 0 0 -1 up 0 1 0 size 4 }", "fault == nullptr",
         "the camera gives no image: a component is not a finite number"},
        {"PerspectiveCamera { center 0 0 5 direction 0 0 -1 up 0 1 0 angle 0 }", "angleGivesAnImage",
         "the camera's angle must lie strictly between 0 and 180 degrees"},
        {"PerspectiveCamera { center 0 0 5 direction 0 0 -1 up 0 1 0 angle 180 }", "angleGivesAnImage",
         "the camera's angle must lie strictly between 0 and 180 degrees"},
        {"PerspectiveCamera { center 0 0 5 direction 0 0 -1 up 0 1 0 angle 360 }", "angleGivesAnImage",
         "the camera's angle must lie strictly between 0 and 180 degrees"},
        {"PerspectiveCamera { center 0 0 5 direction 0 0 -1 up 0 1 0 angle nan }", "angleGivesAnImage",
         "the camera's angle must lie strictly between 0 and 180 degrees"},
        {"OrthographicCamera { center 0 0 5 direction 0 0 -1 up 0 1 0 size 0 }", "sizeGivesAnImage",
         "the camera's size must be a nonzero number"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("Background { color 0 0 0 }\n  ") + c.camera;
        const std::string located = std::string("scene.txt:2:3: ") + c.why + "\n";
        // RefusedScene is given bare pointers here, so text and located are locals that live until
        // the call returns.
        expectRefused({text.c_str(), c.expression, "", located.c_str()});
    }
    // A look-at point on the centre is refused at its keyword; up along the
    // direction it gives is refused at the camera, as for "direction".
    expectRefused({"OrthographicCamera {\n center 1 2 3 lookAt 1 2 3 up 0 1 0 size 4 }", "targetIsNotTheCenter", "",
                   "scene.txt:2:15: lookAt names the camera's own center: it gives no direction\n"});
    // The direction runs from the center to the target, 0 0 9 minus 0 0 5 = 0 0 4, which is
    // parallel to up 0 0 1.
    expectRefused({"PerspectiveCamera { center 0 0 5 lookAt 0 0 9 up 0 0 1 angle 30 }", "fault == nullptr", "",
                   "scene.txt:1:1: the camera gives no image: up is parallel to the direction\n"});
    // Up need not be perpendicular to the direction; angles just inside the range give an image.
    acceptedScene("PerspectiveCamera { center 0 0 5 direction 0 0 -1 up 0 1 1 angle 179.9 }");
    // The lower end: 0 is refused in the table above, 0.1 is accepted.
    acceptedScene("PerspectiveCamera { center 0 0 5 direction 0 0 -1 up 0 1 0 angle 0.1 }");
}

// A byte-order mark some editors write at the start is not part of the text.
TEST(SceneLocatedErrors, AByteOrderMarkAtTheStartIsSkipped) {
    // The literal is split after the mark because a hex escape takes in as many hex digits as
    // follow it: joined up, the B of Background would become part of \xBF.
    const auto scene = acceptedScene("\xEF\xBB\xBF" "Background { color 0 0 1 }");
    EXPECT_FLOAT_EQ(scene->getBackgroundColor().z(), 1);
    // The mark's three bytes do not count as columns: the keyword after them is still at 1:1.
    expectRefused({"\xEF\xBB\xBF" "Backdrop { }", "", "Unknown token in parseFile: 'Backdrop'\n",
                   "scene.txt:1:1: expected a section keyword in the scene, found \"Backdrop\"\n"});
}

// A transform keeps where it was written, so that a fault found while
// rendering (a singular matrix) can name it.
TEST(SceneLocatedErrors, TransformsKeepTheirSourcePosition) {
    const TemporaryDirectory dir;
    const std::string name = dir.write("placed.txt", withMaterial("Group { num_objects 2 MaterialIndex 0\n"
                                                                  "  Transform { Scale { 0 1 1 }\n"
                                                                  "    Transform { Translate { 1 0 0 } Sphere { center 0 0 0 radius 1 } } }\n"
                                                                  "  Sphere { center 0 0 0 radius 1 } }\n"));
    const ParseOutcome outcome = parseSceneFile(name.c_str());
    ASSERT_FALSE(outcome.stopped) << outcome.expression;
    EXPECT_STREQ(outcome.scene->getSourceName(), name.c_str());
    // The cast gives null if the group's first object is of another type, and the assertion below
    // then ends the test before the pointer is used.
    auto* outer = dynamic_cast<Transform*>(outcome.scene->getGroup()->firstObject());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->sourcePosition().file, outcome.scene->getSourceName());
    EXPECT_EQ(outer->sourcePosition().line, 3);
    EXPECT_EQ(outer->sourcePosition().column, 3);
    // The inner transform: the outer one's object.
    const std::string outerPrint = printed(*outer);
    EXPECT_NE(outerPrint.find("Transform: "), std::string::npos);
}

// Only regular files are read: a directory would read as empty, a device may
// never end, and a pipe would wait for a writer.
TEST(SceneLocatedErrors, SceneFilesThatAreNoRegularFilesAreRefused) {
    const TemporaryDirectory dir;
    // The names of the folder, the device link and the pipe all end in ".txt", so they pass the
    // check on the name and have to be refused for the kind of file they are.
    const std::string folder = dir.path() + "/folder.txt";
    std::filesystem::create_directory(folder);
    const std::string zero = dir.path() + "/zero.txt";
    // The reader has to judge what the link leads to: the expected message speaks of a character
    // device, not of a link.
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::string pipe = dir.path() + "/pipe.txt";
    // Nothing ever opens the pipe for writing, so a reader that opened it in blocking mode would
    // hang this test instead of failing it. Without the pipe its row would test nothing, hence the
    // assertion.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string missing = dir.path() + "/missing.txt";
    // This file is never created, yet the expected message is about the ending: the name is
    // checked before the file is looked for.
    const std::string wrongEnding = dir.path() + "/scene.text";
    const struct {
        std::string name;
        const char* expression;
        std::string located;
    } cases[] = {
        {folder, "file != NULL", folder + ": cannot open the file: it is a directory, not a regular file\n"},
        {zero, "file != NULL", zero + ": cannot open the file: it is a character device, not a regular file\n"},
        {pipe, "file != NULL", pipe + ": cannot open the file: it is a pipe, not a regular file\n"},
        {missing, "file != NULL", missing + ": cannot open the file: No such file or directory\n"},
        {wrongEnding, "!strcmp(ext,\".txt\")", wrongEnding + ": cannot open the file: a scene file name must end in \".txt\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParseOutcome outcome = parseSceneFile(c.name.c_str());
        ASSERT_TRUE(outcome.stopped);
        EXPECT_EQ(outcome.expression, c.expression);
        // No text has been read at this point, so the message starts with the path alone, without
        // line and column.
        EXPECT_EQ(outcome.located, c.located);
    }
}
