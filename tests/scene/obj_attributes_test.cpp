// Normals, texture coordinates and materials of OBJ text: which corner
// takes which, relative numbers, the usemtl in force at a face, and
// numbers that name none left out. The text's lines are
// handed over as the mesh reader's scan hands over its statements.

#include "scene/obj_attributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "scene/obj_reader.h"
#include "tests/scene/scene_test_support.h"
#include "tests/support/check_capture.h"
#include "tests/support/vec3f_expect.h"

namespace {

using test_support::expectEqual;

// Hands the text to the attributes as the mesh reader's scan would: each
// "f" line as a face and its words as corners, every other line as a
// statement; then finishes them.
void readLines(ObjAttributes& attributes, const std::string& text) {
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (text.compare(start, 2, "f ") == 0) {
            attributes.faceStart();
            for (std::size_t at = start + 2; at < end; at = std::min(text.find(' ', at), end) + 1)
                attributes.corner(text, at);
        } else {
            attributes.readStatement(text, start, end);
        }
        start = end + 1;
    }
    attributes.finish(text);
}

// The one triangle of a face of three corners, the file's corners number
// first to first + 2.
TriangleCorners triangleOf(const ObjAttributes& attributes, std::size_t first) {
    TriangleCorners made;
    attributes.fill(first, first + 1, first + 2, attributes.faceGives(first, first + 3), made);
    return made;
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
    ObjAttributes attributes("mesh.obj");
    readLines(attributes, kText);
    TriangleCorners made;
    // Face 0, corners 0 to 2: "f 1/1/1 2/2/2 3/3/3".
    made = triangleOf(attributes, 0);
    ASSERT_TRUE(made.hasNormals);
    expectEqual(made.normals[0], Vec3f(0, 0, 1));
    expectEqual(made.normals[1], Vec3f(0, 1, 0));
    expectEqual(made.normals[2], Vec3f(1, 0, 0));
    ASSERT_TRUE(made.hasCoordinates);
    EXPECT_EQ(made.coordinates[0].x(), 0.25f);
    EXPECT_EQ(made.coordinates[0].y(), 0.5f);
    EXPECT_EQ(made.coordinates[2].x(), 0.5f);  // v defaults to 0
    EXPECT_EQ(made.coordinates[2].y(), 0.0f);
    EXPECT_EQ(attributes.materialOf(0), nullptr);  // before any usemtl

    // Face 1: "f 1//-3 2//-2 3//-1".
    made = triangleOf(attributes, 3);
    ASSERT_TRUE(made.hasNormals);
    expectEqual(made.normals[0], Vec3f(0, 0, 1));  // -3 counts back from the last normal
    EXPECT_FALSE(made.hasCoordinates);
    ASSERT_NE(attributes.materialOf(1), nullptr);
    EXPECT_EQ(attributes.materialOf(1)->name, "Shiny Red");
    EXPECT_EQ(attributes.materialOf(1)->at.line, 12);
    EXPECT_EQ(attributes.materialOf(1)->at.column, 9);

    // Face 2: "f 1/-1 2/-2 3/-3".
    made = triangleOf(attributes, 6);
    EXPECT_FALSE(made.hasNormals);
    ASSERT_TRUE(made.hasCoordinates);
    EXPECT_EQ(made.coordinates[0].x(), 0.5f);
    EXPECT_EQ(made.coordinates[2].x(), 0.25f);
    EXPECT_EQ(attributes.materialOf(2)->name, "blue");

    // Face 3: a corner without a normal leaves the whole face without.
    made = triangleOf(attributes, 9);
    EXPECT_FALSE(made.hasNormals);
    EXPECT_FALSE(made.hasCoordinates);
    EXPECT_EQ(attributes.materialOf(3)->name, "blue");

    ASSERT_EQ(attributes.libraries().size(), 2u);
    EXPECT_EQ(attributes.libraries()[1].name, "two.mtl");
    EXPECT_EQ(attributes.libraries()[1].at.line, 1);
    EXPECT_EQ(attributes.libraries()[1].at.column, 16);
}

TEST(ObjAttributes, NumbersThatNameNoneLeaveTheirCornerWithout) {
    // Normal 2 of one, texture coordinate 0, one counted back past the
    // first, and one beyond the file's two: each triangle keeps only what
    // all three of its corners name.
    const std::string text =
        "vn 0 0 1\nvt 0 0\n"
        "f 1/1/2 1/1/1 1/1/1\nf 1/0/1 1/1/1 1/1/1\nf 1/-2/1 1/1/1 1/1/1\nf 1/3/1 1/1/1 1/1/1\n"
        "vt 1 1\n";
    ObjAttributes attributes("mesh.obj");
    readLines(attributes, text);
    TriangleCorners made;
    made = triangleOf(attributes, 0);
    EXPECT_FALSE(made.hasNormals);
    EXPECT_TRUE(made.hasCoordinates);
    for (std::size_t face = 1; face < 4; ++face) {
        SCOPED_TRACE(face);
        made = triangleOf(attributes, 3 * face);
        EXPECT_TRUE(made.hasNormals);
        EXPECT_FALSE(made.hasCoordinates);
    }
}

// The squares of a normal's length would under- or overflow in float: it is
// made unit length all the same. Where they fit, the result is the plain
// normalisation's to the bit.
TEST(ObjAttributes, NormalsOfAnyFiniteScaleAreMadeUnitLength) {
    const struct {
        const char* written;
        Vec3f unit;
    } cases[] = {
        {"vn 3 0 4", Vec3f(0.6f, 0, 0.8f)},
        {"vn 0x3p-100 0 0x4p-100", Vec3f(0.6f, 0, 0.8f)},
        {"vn 0x3p-140 0 0x4p-140", Vec3f(0.6f, 0, 0.8f)},  // below the smallest normal float
        {"vn -0x3p-149 0 0", Vec3f(-1, 0, 0)},               // the smallest float there is
        {"vn 0x3p100 0 -0x4p100", Vec3f(0.6f, 0, -0.8f)},
        {"vn 0x1p127 0x1p127 0", Vec3f(0.70710677f, 0.70710677f, 0)},  // sqrt(0.5) rounded, then 0.5 over it
        {"vn 1 2 3", Vec3f(1 / std::sqrt(14.0f), 2 / std::sqrt(14.0f), 3 / std::sqrt(14.0f))},
        {"vn 0 0 0", Vec3f(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        ObjAttributes attributes("mesh.obj");
        readLines(attributes, std::string(c.written) + "\nf 1//1 1//1 1//1\n");
        const TriangleCorners made = triangleOf(attributes, 0);
        ASSERT_TRUE(made.hasNormals);
        expectEqual(made.normals[0], c.unit);
    }
}

// A face of more than three corners is shaded as a whole: smooth only where
// every corner gives a normal, textured only where every corner gives
// coordinates, on each triangle of its fan alike.
TEST(ObjAttributes, AFaceTakesNormalsAndCoordinatesOnlyWhereAllItsCornersGiveThem) {
    const struct {
        const char* face;
        bool normals, coordinates;
    } cases[] = {
        {"f 1/1/1 2/1/1 3/1/1 4/1/1", true, true},
        {"f 1//1 2//1 3//1 4", false, false},
        {"f 1 2//1 3//1 4//1", false, false},
        {"f 1/1 2/1 3/1 4", false, false},
        {"f 1/1/1 2/1/1 3/1/1 4//1 1/1/1", true, false},
        {"f 1/1/1 2/1/1 3/1/1 4/1/2", false, true},  // normal 2 names none
    };
    TemporaryDirectory dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        const std::string path =
            dir.write("quad.obj", std::string("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\nvt 0.5 0.5\n") + c.face + "\n");
        const ObjReader reader(path.c_str(), SourcePosition{});
        std::vector<std::pair<bool, bool>> triangles;
        reader.readTrianglesWithCorners([&](const Vec3f&, const Vec3f&, const Vec3f&, const TriangleCorners* extra,
                                            const ObjAttributes::Named*) {
            triangles.emplace_back(extra != nullptr && extra->hasNormals, extra != nullptr && extra->hasCoordinates);
        });
        ASSERT_GE(triangles.size(), 2u);
        for (const auto& triangle : triangles) {
            EXPECT_EQ(triangle.first, c.normals);
            EXPECT_EQ(triangle.second, c.coordinates);
        }
    }
}

TEST(ObjAttributes, StatementsWhoseNumbersCannotBeReadAreRefusedWhereWritten) {
    const struct {
        const char* text;
        const char* expression;
        const char* located;
    } cases[] = {
        {"vn 0 x 1\n", "read", "mesh.obj:1:6: expected a number, found \"x\"\n"},
        {"vn 0 1\n", "words.size() > required", "mesh.obj:1:1: \"vn\" needs 3 numbers, found 2\n"},
        {"vt\n", "words.size() > required", "mesh.obj:1:1: \"vt\" needs 1 numbers, found 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        testing::internal::CaptureStderr();
        const std::string failed = test_support::failedCheck([&] {
            ObjAttributes attributes("mesh.obj");
            readLines(attributes, text);
        });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(failed, c.expression);
        EXPECT_EQ(err.substr(0, err.find('\n') + 1), c.located);
    }
}

}  // namespace
