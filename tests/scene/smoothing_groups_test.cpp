// Meshes read with the "smooth" word: corner normals from the smoothing
// groups, angle-weighted, worked out by hand on a folded pair of triangles.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "accel/Group.h"
#include "geometry/Triangle.h"
#include "tests/scene/scene_test_support.h"
#include "tests/support/bumpy_sphere.h"
#include "tests/support/vec3f_expect.h"

namespace {

// T1 = f 1 3 2 lies in z = 0 (face normal +z), T2 = f 1 2 4 in x = 0 (+x);
// they share the edge from vertex 1 to vertex 2. At vertex 1, T1's angle is
// 45 degrees and T2's 90; at vertex 2, T1's is 90 and T2's 45.
const char* const kVertices = "v 0 0 0\nv 0 1 0\nv 1 1 0\nv 0 0 1\n";
const char* const kFirst = "f 1 3 2\n";
const char* const kSecond = "f 1 2 4\n";

const float kR5 = 1 / std::sqrt(5.0f);
const Vec3f kZ(0, 0, 1), kX(1, 0, 0);
// The angle-weighted means: (90 x + 45 z) and (45 x + 90 z), normalised.
const Vec3f kAtVertex1(2 * kR5, 0, kR5), kAtVertex2(kR5, 0, 2 * kR5);
// Equal angles: (x + z) normalised.
const Vec3f kHalfway(1 / std::sqrt(2.0f), 0, 1 / std::sqrt(2.0f));

std::string meshScene(const std::string& obj, const std::string& words) {
    return "Materials { numMaterials 1 PhongMaterial { diffuseColor 1 0 0 } }\n"
           "Group { num_objects 1 MaterialIndex 0 TriangleMesh { obj_file " +
           obj + words + " } }";
}

// The corner normals of each triangle in order, empty for a flat one.
std::vector<std::vector<Vec3f>> cornerNormals(SceneParser& scene) {
    std::vector<std::vector<Vec3f>> normals;
    auto* mesh = static_cast<Group*>(scene.getGroup()->firstObject());
    for (Object3D* object = mesh->firstObject(); object != nullptr; object = mesh->nextObject()) {
        const TriangleCorners* corners = static_cast<Triangle*>(object)->getCorners();
        normals.emplace_back();
        if (corners != nullptr && corners->hasNormals)
            normals.back() = {corners->normals[0], corners->normals[1], corners->normals[2]};
    }
    return normals;
}

}  // namespace

TEST(SmoothingGroups, GiveSharedVerticesTheAngleWeightedMeanOfTheirGroupsFaceNormals) {
    const std::vector<Vec3f> flat;
    // Corners in the face's order: T1 is (1, 3, 2), T2 is (1, 2, 4).
    const std::vector<Vec3f> firstSmooth = {kAtVertex1, kZ, kAtVertex2}, secondSmooth = {kAtVertex1, kAtVertex2, kX};
    const std::vector<Vec3f> firstAlone = {kZ, kZ, kZ}, secondAlone = {kX, kX, kX};
    const struct {
        const char* what;
        std::string obj;
        const char* words;
        std::vector<std::vector<Vec3f>> expected;
    } cases[] = {
        {"no s statement: one group", std::string(kVertices) + kFirst + kSecond, " smooth",
         {firstSmooth, secondSmooth}},
        {"one group", std::string(kVertices) + "s 1\n" + kFirst + kSecond, " smooth", {firstSmooth, secondSmooth}},
        {"use_mtl before smooth", std::string(kVertices) + "s 1\n" + kFirst + kSecond, " use_mtl smooth",
         {firstSmooth, secondSmooth}},
        {"two groups", std::string(kVertices) + "s 1\n" + kFirst + "s 2\n" + kSecond, " smooth",
         {firstAlone, secondAlone}},
        {"s off", std::string(kVertices) + "s off\n" + kFirst + kSecond, " smooth", {flat, flat}},
        {"s 0", std::string(kVertices) + "s 0\n" + kFirst + kSecond, " smooth", {flat, flat}},
        {"a group and a flat face", std::string(kVertices) + "s 1\n" + kFirst + "s off\n" + kSecond, " smooth",
         {firstAlone, flat}},
        {"faces before the first s are flat", std::string(kVertices) + kFirst + "s 3\n" + kSecond, " smooth",
         {flat, secondAlone}},
        {"a written normal wins at its corner", std::string(kVertices) + "vn 0 1 0\ns 1\nf 1//1 3 2\n" + kSecond,
         " smooth", {{Vec3f(0, 1, 0), kZ, kAtVertex2}, secondSmooth}},
        // The square 1, 2, 5, 4 in x = 0 (vertex 5 at (0, 1, 1)) in T2's place: its fan
        // (1, 2, 5), (1, 5, 4) counts with the square's right angles at vertices 1 and 2.
        {"a polygon counts with its own angles", std::string(kVertices) + "v 0 1 1\n" + kFirst + "f 1 2 5 4\n",
         " smooth",
         {{kAtVertex1, kZ, kHalfway}, {kAtVertex1, kHalfway, kX}, {kAtVertex1, kX, kX}}},
        {"without smooth, s changes nothing", std::string(kVertices) + "s 1\n" + kFirst + kSecond, "",
         {flat, flat}},
        {"without smooth, use_mtl alone", std::string(kVertices) + "s 1\n" + kFirst + kSecond, " use_mtl",
         {flat, flat}},
    };
    const TemporaryDirectory dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string obj = dir.write("folded.obj", c.obj);
        const ParseOutcome outcome = parseScene(meshScene(obj, c.words));
        ASSERT_FALSE(outcome.stopped) << outcome.located;
        const std::vector<std::vector<Vec3f>> normals = cornerNormals(*outcome.scene);
        ASSERT_EQ(normals.size(), c.expected.size());
        for (std::size_t t = 0; t < normals.size(); ++t) {
            ASSERT_EQ(normals[t].size(), c.expected[t].size()) << "triangle " << t;
            for (std::size_t k = 0; k < normals[t].size(); ++k)
                test_support::expectNear(normals[t][k], c.expected[t][k], 1e-6f);
        }
    }
}

TEST(SmoothingGroups, SmoothAndItsWordsAreRefusedWhereTheyAreWrong) {
    const struct {
        const char* what;
        const char* obj;
        const char* words;
        std::string located;  // after the file's name
    } cases[] = {
        {"a group that is no number", "s one\n", " smooth", ":5:3: expected a smoothing group (a whole number, or \"off\") after \"s\", found \"one\""},
        {"s alone", "s\n", " smooth", ":5:1: expected a smoothing group (a whole number, or \"off\") after \"s\", found nothing"},
    };
    const TemporaryDirectory dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string obj = dir.write("folded.obj", std::string(kVertices) + c.obj + kFirst);
        const ParseOutcome outcome = parseScene(meshScene(obj, c.words));
        ASSERT_TRUE(outcome.stopped);
        EXPECT_EQ(outcome.located, obj + c.located + "\n");
        // Without smooth the same file is read as it always was.
        EXPECT_FALSE(parseScene(meshScene(obj, "")).stopped);
    }
    const struct {
        const char* words;
        const char* refused;  // the word refused: the last one written
        const char* what;
    } wordCases[] = {
        {" smooth smooth", "smooth", "\"smooth\" is given twice"},
        {" use_mtl use_mtl", "use_mtl", "\"use_mtl\" is given twice"},
        {" smoothly", "smoothly", "expected \"}\", \"use_mtl\" or \"smooth\" in TriangleMesh, found \"smoothly\""},
        {" use_mtl smoothly", "smoothly", "expected \"}\" in TriangleMesh, found \"smoothly\""},
    };
    const std::string obj = dir.write("folded.obj", std::string(kVertices) + kFirst);
    for (const auto& c : wordCases) {
        SCOPED_TRACE(c.words);
        const std::string scene = meshScene(obj, c.words);
        const std::string secondLine = scene.substr(scene.find('\n') + 1);
        const std::string column = std::to_string(secondLine.rfind(c.refused) + 1);
        const ParseOutcome outcome = parseScene(scene);
        ASSERT_TRUE(outcome.stopped);
        EXPECT_EQ(outcome.located, "scene.txt:2:" + column + ": " + c.what + "\n");
    }
}

// A sphere's tessellation without normals, smoothed as one group: every
// corner's normal points out along its vertex, within a degree (the rings'
// faces around a vertex are symmetric but for their spacing).
TEST(SmoothingGroups, SmoothASphereWithItsRadialNormals) {
    test_support::BumpySphere sphere;
    sphere.bumpiness = 0;
    sphere.normals = false;
    const TemporaryDirectory dir;
    const std::string obj = dir.write("sphere.obj", sphere.obj());
    const ParseOutcome outcome = parseScene(meshScene(obj, " smooth"));
    ASSERT_FALSE(outcome.stopped) << outcome.located;
    auto* mesh = static_cast<Group*>(outcome.scene->getGroup()->firstObject());
    int corners = 0;
    for (Object3D* object = mesh->firstObject(); object != nullptr; object = mesh->nextObject()) {
        const auto* triangle = static_cast<Triangle*>(object);
        ASSERT_NE(triangle->getCorners(), nullptr);
        ASSERT_TRUE(triangle->getCorners()->hasNormals);
        for (int i = 0; i < 3; ++i) {
            Vec3f radial = triangle->corner(i);
            radial.Normalize();
            EXPECT_GT(triangle->getCorners()->normals[i].Dot3(radial), std::cos(1 * M_PI / 180)) << "corner " << i;
            ++corners;
        }
    }
    EXPECT_EQ(corners, 3 * 2 * 40 * 20);
}
