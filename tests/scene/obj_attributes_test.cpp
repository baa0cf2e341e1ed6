// Normals, texture coordinates and materials of OBJ text: which corner
// takes which, relative numbers, the usemtl in force at a face, and
// numbers that name nothing refused at the corner. The text's lines are
// handed over as the mesh reader's scan hands over its statements.

#include "scene/obj_attributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/check_capture.h"
#include "tests/support/vec3f_expect.h"

namespace {

using test_support::expectEqual;

// The offsets of the three words of the face line that starts with `face`.
void cornersOf(const std::string& text, const std::string& face, std::size_t offsets[3]) {
    std::size_t at = text.find(face) + 2;
    for (int i = 0; i < 3; ++i) {
        offsets[i] = at;
        at = text.find(' ', at) + 1;
    }
}

// Hands every line of the text to the attributes, as the scan would hand
// over the lines that hold no record (they ignore the others anyway).
void readLines(ObjAttributes& attributes, const std::string& text) {
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        attributes.readStatement(start, end);
        start = end + 1;
    }
}

const std::string kText =
    "mtllib one.mtl two.mtl\n"
    "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
    "vn 0 0 2\nvn 0 3 0\nvn 4 0 0\n"
    "vt 0.25 0.5\nvt 1 0 9\nvt 0.5\n"
    "f 1/1/1 2/2/2 3/3/3\n"
    "usemtl  Shiny Red  \n"
    "f 1//-3 2//-2 3//-1\n"
    "usemtl blue\n"
    "f 1/-1 2/-2 3/-3\n"
    "f 1/1/1 2 3/3/3\n";

TEST(ObjAttributes, CornersTakeTheirNormalsNormalisedAndCoordinates) {
    ObjAttributes attributes(kText, "mesh.obj");
    readLines(attributes, kText);
    std::size_t corners[3];
    TriangleCorners made;
    cornersOf(kText, "f 1/1/1", corners);
    attributes.fill(corners, made);
    ASSERT_TRUE(made.hasNormals);
    expectEqual(made.normals[0], Vec3f(0, 0, 1));
    expectEqual(made.normals[1], Vec3f(0, 1, 0));
    expectEqual(made.normals[2], Vec3f(1, 0, 0));
    ASSERT_TRUE(made.hasCoordinates);
    EXPECT_EQ(made.coordinates[0].x(), 0.25f);
    EXPECT_EQ(made.coordinates[0].y(), 0.5f);
    EXPECT_EQ(made.coordinates[2].x(), 0.5f);  // v defaults to 0
    EXPECT_EQ(made.coordinates[2].y(), 0.0f);
    EXPECT_EQ(attributes.materialAt(corners[0]), nullptr);  // before any usemtl

    cornersOf(kText, "f 1//-3", corners);
    attributes.fill(corners, made);
    ASSERT_TRUE(made.hasNormals);
    expectEqual(made.normals[0], Vec3f(0, 0, 1));  // -3 counts back from the last normal
    EXPECT_FALSE(made.hasCoordinates);
    ASSERT_NE(attributes.materialAt(corners[0]), nullptr);
    EXPECT_EQ(attributes.materialAt(corners[0])->name, "Shiny Red");

    cornersOf(kText, "f 1/-1", corners);
    attributes.fill(corners, made);
    EXPECT_FALSE(made.hasNormals);
    ASSERT_TRUE(made.hasCoordinates);
    EXPECT_EQ(made.coordinates[0].x(), 0.5f);
    EXPECT_EQ(made.coordinates[2].x(), 0.25f);
    EXPECT_EQ(attributes.materialAt(corners[0])->name, "blue");

    // A corner without a normal leaves the whole triangle without.
    cornersOf(kText, "f 1/1/1 2 3", corners);
    attributes.fill(corners, made);
    EXPECT_FALSE(made.hasNormals);
    EXPECT_FALSE(made.hasCoordinates);

    ASSERT_EQ(attributes.libraries().size(), 2u);
    EXPECT_EQ(attributes.libraries()[1].name, "two.mtl");
    EXPECT_EQ(attributes.positionOf(attributes.libraries()[1].offset).line, 1);
    EXPECT_EQ(attributes.positionOf(attributes.libraries()[1].offset).column, 16);
}

TEST(ObjAttributes, NumbersThatNameNothingAndBadStatementsAreRefusedWhereWritten) {
    const struct {
        const char* text;
        const char* expression;
        const char* located;
    } cases[] = {
        {"vn 0 0 1\nf 1//2 1//1 1//1\n", "index >= 0 && index < count",
         "mesh.obj:2:6: normal number 2 names none: the file has 1\n"},
        {"vt 0 0\nf 1/-2 1/1 1/1\nvt 1 1\n", "index >= 0 && index < count",
         "mesh.obj:2:5: relative texture coordinate number -2 reaches before the first\n"},
        {"vt 0 0\nf 1/0 1/1 1/1\n", "index >= 0 && index < count",
         "mesh.obj:2:5: texture coordinate number 0 names none: the file has 1\n"},
        {"vn 0 x 1\n", "read", "mesh.obj:1:6: expected a number, found \"x\"\n"},
        {"vn 0 1\n", "words.size() > required", "mesh.obj:1:1: \"vn\" needs 3 numbers, found 2\n"},
        {"vt\n", "words.size() > required", "mesh.obj:1:1: \"vt\" needs 1 numbers, found 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        testing::internal::CaptureStderr();
        const std::string failed = test_support::failedCheck([&] {
            ObjAttributes attributes(text, "mesh.obj");
            readLines(attributes, text);
            std::size_t corners[3];
            cornersOf(text, "f ", corners);
            TriangleCorners made;
            attributes.fill(corners, made);
        });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(failed, c.expression);
        EXPECT_EQ(err.substr(0, err.find('\n') + 1), c.located);
    }
}

}  // namespace
