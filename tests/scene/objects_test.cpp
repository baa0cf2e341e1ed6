// Groups, primitives, transforms and grids in the material dialects
// (studio, and voxel for what studio shares with it).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accel/Grid.h"
#include "accel/Group.h"
#include "geometry/Sphere.h"
#include "tests/scene/scene_test_support.h"

namespace {

// Parses scene texts and checks the object tree the reader builds from them, then the malformed
// texts it refuses. The shared prefix of a red, a green and a blue material makes indices 0 to 2
// valid. Accepted texts go through acceptedScene, and leafMaterials walks the finished tree to
// turn each leaf's material pointer back into an index of the scene's current section. Transforms
// and grids are judged by their results: bounds, a ray hit, or the cells that are set. Refused
// texts are rows of one table, and expectRefused compares the check and the output that ended the
// reading.
const char* const kThreeMaterials =
    "Materials { numMaterials 3 PhongMaterial { diffuseColor 1 0 0 } PhongMaterial { diffuseColor 0 1 0 } "
    "PhongMaterial { diffuseColor 0 0 1 } }\n";

// The leaves below `group`, depth first, in member order.
void collectLeaves(Group* group, std::vector<Object3D*>& leaves) {
    // nextObject takes no position, so the place in the walk is kept behind the call. Starting a
    // second walk of the same group inside this loop would disturb it; the recursion only enters a
    // member group.
    for (Object3D* o = group->firstObject(); o != nullptr; o = group->nextObject()) {
        if (o->isGroup) {
            // The cast is unchecked and relies on isGroup being true for Group objects alone.
            collectLeaves(static_cast<Group*>(o), leaves);
        } else {
            // Anything whose isGroup is false counts as one leaf and is not opened, even if it
            // wraps another object.
            leaves.push_back(o);
        }
    }
}

// For each leaf, the index of its material in the scene's materials.
std::vector<int> leafMaterials(SceneParser& scene) {
    // The order of the result is the depth-first order of collectLeaves, so expected lists are
    // written in that order too.
    std::vector<Object3D*> leaves;
    collectLeaves(scene.getGroup(), leaves);
    std::vector<int> indices;
    for (Object3D* leaf : leaves) {
        // Stays -1 when the leaf's material is not in the scene's current section, which no
        // expected list contains, so such a leaf fails the comparison.
        int index = -1;
        for (int i = 0; i < scene.getNumMaterials(); ++i) {
            // Compares addresses, not colours, so two materials that look the same are still told
            // apart. There is no break: if one pointer stood in the section twice, the later index
            // would win.
            if (scene.getMaterials()[i] == leaf->material) index = i;
        }
        indices.push_back(index);
    }
    return indices;
}

}  // namespace

// One index serves all objects up to the next MaterialIndex: 2 holds for the sphere and the plane,
// 1 for the triangle, hence {2, 2, 1}. The plane's normal is written as 0 2 0 and printed as
// 0,1,0, so it is normalized on the way, while the offset stays 1.
TEST(SceneObjects, ReadsPrimitivesInFileOrderWithTheCurrentMaterial) {
    // The same text must give the same tree in all three stages; the trace names the stage in
    // which a check failed.
    for (Stage stage : {Stage::Studio, Stage::Voxel, Stage::Lumen}) {
        SCOPED_TRACE(traitsOf(stage).name);
        const auto scene = acceptedScene(std::string(kThreeMaterials) +
                                    "Group { num_objects 3\n"
                                    "  MaterialIndex 2\n"
                                    "  Sphere { center 1 2 3 radius 0.5 }\n"
                                    "  Plane { normal 0 2 0 offset 1 }\n"
                                    "  MaterialIndex 1\n"
                                    "  Triangle { vertex0 0 0 0 vertex1 1 0 0 vertex2 0 1 0 }\n"
                                    "}",
                                stage);
        // Ends the test here on null, because the next lines dereference the group.
        ASSERT_NE(scene->getGroup(), nullptr);
        EXPECT_EQ(printed(*scene->getGroup()),
                  "--Group [3]--\n"
                  "\t0)Sphere: pos @(1,2,3) radius = 0.5\n"
                  "\t1)Plane: offset =1 normal = 0,1,0\n"
                  "\t2)Triangle: V1=(0,0,0) V2=(1,0,0) V3=(0,1,0\n");
        EXPECT_EQ(leafMaterials(*scene), (std::vector<int>{2, 2, 1}));
    }
}

// A group with no objects needs neither a Materials section nor a MaterialIndex, as the first text
// shows. The second text uses the other spelling of the count keyword.
TEST(SceneObjects, AGroupIsEmptyOrHoldsItsCountInEitherSpelling) {
    const auto empty = acceptedScene("Group { num_objects 0 }");
    EXPECT_EQ(empty->getGroup()->getNumObjects(), 0);
    const auto spelled = acceptedScene(std::string(kThreeMaterials) +
                              "Group { numObjects 1 MaterialIndex 0 Sphere { center 0 0 0 radius 1 } }");
    EXPECT_EQ(spelled->getGroup()->getNumObjects(), 1);
}

// The current material is one index read in file order: groups neither
// restore it nor hide it, and it is read wherever it stands before a "}".
TEST(SceneObjects, MaterialIndexCrossesGroupBoundaries) {
    const char* const sphere = "Sphere { center 0 0 0 radius 1 } ";
    // Each case pairs a group with the material index expected for each of its leaves. In the
    // second case the inner group sets 1 for its own sphere; the outer sphere follows the inner
    // closing brace and still gets 1 instead of going back to 0, so the list is {1, 1}.
    const struct {
        std::string group;
        std::vector<int> materials;
    } cases[] = {
        {std::string("Group { num_objects 2 MaterialIndex 0 ") + sphere + "MaterialIndex 1 " + sphere + "}", {0, 1}},
        {std::string("Group { num_objects 2 MaterialIndex 0 Group { num_objects 1 MaterialIndex 1 ") + sphere + "} " +
             sphere + "}",
         {1, 1}},
        // After the last member of the inner group.
        {std::string("Group { num_objects 2 Group { num_objects 1 MaterialIndex 0 ") + sphere + "MaterialIndex 2 } " +
             sphere + "}",
         {0, 2}},
        // In an empty group.
        {std::string("Group { num_objects 2 MaterialIndex 0 Group { num_objects 0 MaterialIndex 1 } ") + sphere + "}",
         {1}},
        // After the last member of the root, carried into the next top-level group, which replaces the root.
        {std::string("Group { num_objects 1 MaterialIndex 0 ") + sphere + "MaterialIndex 1 MaterialIndex 2 } " +
             "Group { num_objects 1 " + sphere + "}",
         {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        // The materials come first because an object's index is checked against the section in
        // force when the object is read. In the last case only the second root is walked, so its
        // single sphere gives a list of one.
        const auto scene = acceptedScene(kThreeMaterials + c.group);
        EXPECT_EQ(leafMaterials(*scene), c.materials);
    }
}

// An object holds a pointer to its material, not an index looked up later. Replacing the section
// must therefore leave the first material readable, and the sphere must not move to the new entry
// 0.
TEST(SceneObjects, ObjectsKeepTheMaterialsOfAReplacedSection) {
    const auto scene = acceptedScene(
        "Materials { numMaterials 1 PhongMaterial { diffuseColor 1 0 0 } }\n"
        "Group { num_objects 1 MaterialIndex 0 Sphere { center 0 0 0 radius 1 } }\n"
        "Materials { numMaterials 1 PhongMaterial { diffuseColor 0 1 0 } }");
    const Material* kept = scene->getGroup()->firstObject()->material;
    ASSERT_NE(kept, nullptr);
    // Different addresses show that the sphere was not rebound; the two colours below, red for the
    // kept one and green for the new one, show that both materials can still be read.
    EXPECT_NE(kept, scene->getMaterials()[0]);
    EXPECT_EQ(kept->flatColor().r(), 1);
    EXPECT_EQ(scene->getMaterials()[0]->flatColor().g(), 1);
}

TEST(SceneObjects, SetGroupInstallsTheCallersGroupAndKeepsTheOriginal) {
    // Declared outside the inner block so that it outlives the scene. The last check then reads it
    // after the scene's destructor has run.
    Group installed(0);
    {
        const auto scene = acceptedScene("Group { num_objects 1 Group { num_objects 0 } }");
        // Fetched before setGroup, since getGroup returns the installed group afterwards and the
        // original could no longer be reached through the scene.
        Group* original = scene->getGroup();
        scene->setGroup(&installed);
        EXPECT_EQ(scene->getGroup(), &installed);
        EXPECT_EQ(original->getNumObjects(), 1);  // still alive: the scene releases it, not setGroup
    }
    EXPECT_EQ(installed.getNumObjects(), 0);  // the scene did not release the caller's group
}

// Bounds of the transformed sphere, worked out by hand: the transformations
// other than "Matrix" act in reverse order of writing, "Matrix" entries after
// all of them.
TEST(SceneTransforms, ComposeTransformationsInTheirOrder) {
    // Matrices are written row by row, sixteen numbers each.
    const char* const translate5 = "Matrix { 1 0 0 5  0 1 0 0  0 0 1 0  0 0 0 1 } ";
    const char* const scale2 = "Matrix { 2 0 0 0  0 2 0 0  0 0 2 0  0 0 0 1 } ";
    // Expected bounds follow from the order of action. In "Translate { 1 0 0 } Scale { 2 2 2 }"
    // the scale acts first, giving x from -2 to 2, and the shift makes it -1 to 3. Written the
    // other way round, the shift gives 0 to 2 and the scale 0 to 4. The last two texts with both a
    // scale and translate5 have the same bounds, 3 to 7 in x, because the "Matrix" acts last
    // wherever it stands. A quarter turn about z takes the centre (1, 0, 0) to (0, 1, 0), so
    // radius 0.5 gives y from 0.5 to 1.5.
    const struct {
        std::string transformations;
        float radius;
        Vec3f lo, hi;
    } cases[] = {
        {"", 1, {-1, -1, -1}, {1, 1, 1}},
        {"Translate { 1 2 3 } ", 1, {0, 1, 2}, {2, 3, 4}},
        {"Translate { 1 0 0 } Scale { 2 2 2 } ", 1, {-1, -2, -2}, {3, 2, 2}},
        {"Scale { 2 2 2 } Translate { 1 0 0 } ", 1, {0, -2, -2}, {4, 2, 2}},
        {"Scale { 2 1 0.5 } ", 1, {-2, -1, -0.5f}, {2, 1, 0.5f}},
        {"ZRotate { 90 } Translate { 1 0 0 } ", 0.5f, {-0.5f, 0.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
        {"XRotate { 90 } Translate { 0 1 0 } ", 0.5f, {-0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 1.5f}},
        {"YRotate { 90 } Translate { 0 0 1 } ", 0.5f, {0.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}},
        {"Rotate { 0 0 1 90 } Translate { 1 0 0 } ", 0.5f, {-0.5f, 0.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
        // The fourth number of the first row is the x translation.
        {translate5, 1, {4, -1, -1}, {6, 1, 1}},
        // A "Matrix" entry multiplies on the left: it acts after the scale that precedes it ...
        {std::string("Scale { 2 2 2 } ") + translate5, 1, {3, -2, -2}, {7, 2, 2}},
        // ... and after the translation that precedes it.
        {std::string("Translate { 0 1 0 } ") + scale2, 1, {-2, 0, -2}, {2, 4, 2}},
        {std::string(translate5) + "Scale { 2 2 2 } ", 1, {3, -2, -2}, {7, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transformations);
        // std::to_string writes six decimals, so 0.5 becomes "0.500000"; the radii used here
        // survive that exactly.
        const auto scene = acceptedScene(std::string(kThreeMaterials) + "Group { num_objects 1 MaterialIndex 0 Transform { " +
                                c.transformations + "Sphere { center 0 0 0 radius " + std::to_string(c.radius) +
                                " } } }");
        scene->getGroup()->setBounds();
        // The first object is the Transform, not the sphere inside it, so the box is the one after
        // the transformations.
        const BoundingBox box = scene->getGroup()->firstObject()->getBoundingBox();
        const Vec3f lo = box.getMin(), hi = box.getMax();
        // The tolerance is needed for the rotations: the cosine of 90 degrees does not come out as
        // exactly 0 in floating point.
        EXPECT_NEAR(lo.x(), c.lo.x(), 1e-5);
        EXPECT_NEAR(lo.y(), c.lo.y(), 1e-5);
        EXPECT_NEAR(lo.z(), c.lo.z(), 1e-5);
        EXPECT_NEAR(hi.x(), c.hi.x(), 1e-5);
        EXPECT_NEAR(hi.y(), c.hi.y(), 1e-5);
        EXPECT_NEAR(hi.z(), c.hi.z(), 1e-5);
    }
}

TEST(SceneTransforms, TheTransformedObjectKeepsTheCurrentMaterial) {
    const auto scene = acceptedScene(std::string(kThreeMaterials) +
                            "Group { num_objects 1 MaterialIndex 1 Transform { Translate { 0 0 -5 } "
                            "Sphere { center 0 0 0 radius 1 } } }");
    Hit hit;
    // Ray takes the direction first and the origin second. The ray starts at z = 5 and goes down;
    // the sphere is moved to z = -5 and its near side lies at z = -4, so the hit is at distance 9.
    ASSERT_TRUE(scene->getGroup()->intersect(Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 5)), hit, 0));
    EXPECT_FLOAT_EQ(hit.getT(), 9);
    // The index is set before the Transform opens and must reach the sphere inside it.
    EXPECT_EQ(hit.getMaterial(), scene->getMaterials()[1]);
}

TEST(SceneGrids, ReadsAGridWithItsRasterizedSphere) {
    const auto scene = acceptedScene(std::string(kThreeMaterials) +
                            "Group { num_objects 1 MaterialIndex 1 Grid { min 0 0 0 max 4 4 4 numCells 4 4 4 "
                            "rasterizeSphere { center 2 2 2 radius 1 } } }",
                            Stage::Voxel);
    // The cast gives null for any other kind of object, and the assertion after it stops the test
    // before the pointer is used.
    auto* grid = dynamic_cast<Grid*>(scene->getGroup()->firstObject());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getNx(), 4);
    EXPECT_EQ(grid->getMin().x(), 0);
    EXPECT_EQ(grid->getMax().z(), 4);
    // The eight cells around the centre, at squared distance 0.75.
    int flagged = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) {
                const bool central = i >= 1 && i <= 2 && j >= 1 && j <= 2 && k >= 1 && k <= 2;
                // The indices are appended to the message, so a failure at "012" means i = 0, j =
                // 1, k = 2.
                EXPECT_EQ(grid->getCell(i, j, k), central) << i << j << k;
                flagged += grid->getCell(i, j, k);
            }
    EXPECT_EQ(flagged, 8);
}

// Each row breaks one rule, so that the check named in it is the first one the reader meets. A row
// with an empty check ends on an unknown keyword and is told apart by its output alone.
TEST(SceneObjects, RefusesEveryMalformedObject) {
    const std::string m = kThreeMaterials;
    const std::string sphere = "Sphere { center 0 0 0 radius 1 } ";
    // These prefixes leave their braces open: inGroup expects one object next, and grid expects
    // the three cell counts. Each row supplies the rest, and some stop early because the reader
    // must already have ended there.
    const std::string inGroup = m + "Group { num_objects 1 MaterialIndex 0 ";
    const std::string grid = inGroup + "Grid { min 0 0 0 max 1 1 1 numCells ";
    // The count 2000000000 still fits in a 32-bit int, so it is read correctly and refused by the
    // limit. The grid of 4194304 by 2097152 by 2097152 has 2 to the power 22 + 21 + 21 = 64 cells;
    // wrapped to 64 bits that would be 0, which is below the limit. Where the material section is
    // replaced by a shorter one, the index 2 set earlier stays in force and is out of range for
    // the next sphere.
    const std::string cases[][3] = {
        // text, check, standard output
        {m + "Group { num_objects 2 MaterialIndex 0 " + sphere + "}", "", "Unknown token in parseObject: '}'\n"},
        {m + "Group { num_objects 1 MaterialIndex 0 " + sphere + sphere + "}", "!strcmp(token, \"}\")", ""},
        {"Group { count 1 }", "!strcmp(token, \"num_objects\") || !strcmp(token, \"numObjects\")", ""},
        {"Group num_objects 1", "!strcmp(token, \"{\")", ""},
        {"Group { num_objects -1 }", "numObjects >= 0", ""},
        {"Group { num_objects 2000000000 }", "numObjects <= MAX_SECTION_COUNT", ""},
        {"Group { num_objects 1 Box }", "object != NULL", ""},
        {"Group { num_objects 1 Cone { } }", "", "Unknown token in parseObject: 'Cone'\n"},
        {"Group { num_objects 1 Material { diffuseColor 1 0 0 } }", "", "Unknown token in parseObject: 'Material'\n"},
        {inGroup + "Sphere { center 0 0 0 r 1 } }", "!strcmp(token, \"radius\")", ""},
        {inGroup + "Plane { offset 1 normal 0 1 0 } }", "!strcmp(token, \"normal\")", ""},
        {inGroup + "Triangle { vertex0 0 0 0 vertex2 1 0 0 vertex1 0 1 0 } }", "!strcmp(token, \"vertex1\")", ""},
        {inGroup + "TriangleMesh { file mesh.obj } }", "!strcmp(token, \"obj_file\")", ""},
        {m + "Group { num_objects 1 MaterialIndex x }", "0", "Error trying to read 1 int\n"},
        // Objects need a material of the current section.
        {m + "Group { num_objects 1 " + sphere + "}", "materialIndex >= 0 && materialIndex < numMaterials", ""},
        {m + "Group { num_objects 1 MaterialIndex 3 " + sphere + "}",
         "materialIndex >= 0 && materialIndex < numMaterials", ""},
        {m + "Group { num_objects 1 MaterialIndex -1 " + sphere + "}",
         "materialIndex >= 0 && materialIndex < numMaterials", ""},
        {"Group { num_objects 1 MaterialIndex 0 " + sphere + "}",
         "materialIndex >= 0 && materialIndex < numMaterials", ""},
        {m + "Group { num_objects 0 MaterialIndex 2 } Materials { numMaterials 1 PhongMaterial { } }\n" +
             "Group { num_objects 1 " + sphere + "}",
         "materialIndex >= 0 && materialIndex < numMaterials", ""},
        {m + "Group { num_objects 1 Grid { min 0 0 0 max 1 1 1 numCells 1 1 1 "
                 "rasterizeSphere { center 0 0 0 radius 1 } } }",
         "materialIndex >= 0 && materialIndex < numMaterials", ""},
        // Transforms: transformations, then exactly one object.
        {inGroup + "Transform { } }", "", "Unknown token in parseObject: '}'\n"},
        {inGroup + "Transform { Box } }", "object != NULL", ""},
        {inGroup + "Transform { " + sphere + sphere + "} }", "!strcmp(token, \"}\")", ""},
        {inGroup + "Transform { Scale 2 2 2 " + sphere + "} }", "!strcmp(token, \"{\")", ""},
        {inGroup + "Transform { Translate { 1 0 0 " + sphere + "} }", "!strcmp(token, \"}\")", ""},
        {inGroup + "Transform { Scale { 1 2 } " + sphere + "} }", "0",
         "Error trying to read 3 floats to make a Vec3f\n"},
        {inGroup + "Transform { Rotate { 0 0 1 } " + sphere + "} }", "0", "Error trying to read 1 float\n"},
        {inGroup + "Transform { Matrix { 1 0 0 0 } " + sphere + "} }", "0", "Error trying to read 1 float\n"},
        {inGroup + "Transform { Shear { 1 } " + sphere + "} }", "", "Unknown token in parseObject: 'Shear'\n"},
        // Grids.
        {grid + "0 1 1 rasterizeSphere { center 0 0 0 radius 1 } } }", "nx > 0 && ny > 0 && nz > 0", ""},
        {grid + "1 1 -4 rasterizeSphere { center 0 0 0 radius 1 } } }", "nx > 0 && ny > 0 && nz > 0", ""},
        {grid + "1000 1000 1000 rasterizeSphere { center 0 0 0 radius 1 } } }", "numCells <= MAX_GRID_CELLS", ""},
        // A product beyond every integer type is refused, not wrapped.
        {grid + "4194304 2097152 2097152 rasterizeSphere { center 0 0 0 radius 1 } } }", "numCells <= MAX_GRID_CELLS",
         ""},
        {grid + "2 2 x", "0", "Error trying to read 1 int\n"},
        {grid + "1 1 1 sphere { center 0 0 0 radius 1 } } }", "!strcmp(token, \"rasterizeSphere\")", ""},
        {grid + "1 1 1 rasterizeSphere { center 0 0 0 radius 1 } Sphere", "!strcmp(token, \"}\")", ""},
    };
    // The pointers passed on stay valid because the strings belong to the table. The fourth field
    // is left null, so the located lines are not compared here.
    for (const auto& c : cases) expectRefused({c[0].c_str(), c[1].c_str(), c[2].c_str()});
}
