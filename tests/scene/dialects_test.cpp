// What each program's dialect accepts and refuses beyond the fullest
// language, and what its objects are made of.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "accel/Grid.h"
#include "camera/PerspectiveCamera.h"
#include "accel/Group.h"
#include "shading/Checkerboard.h"
#include "tests/scene/scene_test_support.h"

namespace {

// Put in front of scenes whose objects pick their material by index: it defines material 0, the
// one each "MaterialIndex 0" below refers to. It is a plain character pointer, so one side of a
// "+" with it has to be a std::string.
const char* const kMaterials = "Materials { numMaterials 1 PhongMaterial { diffuseColor 1 0 0 } }\n";

// The exact line expected on standard output for a refused word, newline included:
// unknown("parseFile", "{") gives "Unknown token in parseFile: '{'". The first argument is the
// name of the reading routine as printed, not the scene's own section keyword.
std::string unknown(const char* section, const char* token) {
    return std::string("Unknown token in ") + section + ": '" + token + "'\n";
}

// One refused text and how its refusal shows itself. Rows that expect an unknown-token line leave
// the expression empty; rows stopped by a check name that check's source text and expect nothing
// in out. The strings are owned because many texts are joined at run time.
struct DialectRefusal {
    Stage stage;
    std::string text;
    std::string expression;
    std::string out;
};

}  // namespace

TEST(SceneDialects, EachRefusesWhatItsProgramDoesNotRead) {
    // Left open on purpose: each row adds the group's one member and, where the row is to be well
    // formed up to the refused word, the closing brace.
    const std::string group = "Group { num_objects 1 ";
    const std::string camera = "{ center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 }";
    const DialectRefusal cases[] = {
        // silhouette knows "PerspectiveCamera" and "Lights" but reads no block for them.
        {Stage::Silhouette, "PerspectiveCamera " + camera, "", unknown("parseFile", "{")},
        {Stage::Silhouette, "Lights { numLights 0 }", "", unknown("parseFile", "{")},
        {Stage::Silhouette, "Materials { numMaterials 0 }", "", unknown("parseFile", "Materials")},
        {Stage::Silhouette, "Group { numObjects 0 }", "!strcmp(token, \"num_objects\")", ""},
        {Stage::Silhouette, group + "Box }", "object != NULL", ""},
        {Stage::Silhouette, group + "Plane { normal 0 1 0 offset 0 } }", "object != NULL", ""},
        {Stage::Silhouette, group + "Triangle { vertex0 0 0 0 vertex1 1 0 0 vertex2 0 1 0 } }", "object != NULL", ""},
        {Stage::Silhouette, group + "TriangleMesh { obj_file m.obj } }", "object != NULL", ""},
        {Stage::Silhouette, group + "Transform { Sphere { center 0 0 0 radius 1 } } }", "object != NULL", ""},
        {Stage::Silhouette, group + "Grid { } }", "", unknown("parseObject", "Grid")},
        {Stage::Silhouette, group + "MaterialIndex 0 }", "", unknown("parseObject", "MaterialIndex")},
        {Stage::Silhouette, group + "Material { color 1 0 0 } }", "!strcmp(token, \"diffuseColor\")", ""},
        {Stage::Shapes, "Materials { numMaterials 0 }", "", unknown("parseFile", "Materials")},
        {Stage::Shapes, "Lights { numLights 1 PointLight { position 0 0 0 color 1 1 1 } }", "",
         unknown("parseLights", "PointLight")},
        {Stage::Shapes, group + "Grid { } }", "", unknown("parseObject", "Grid")},
        {Stage::Shapes, group + "MaterialIndex 0 }", "", unknown("parseObject", "MaterialIndex")},
        {Stage::Shapes, group + "Material { diffuseColor 1 0 0 ", "!strcmp(token, \"}\")", ""},
        {Stage::Lumen, kMaterials + group + "MaterialIndex 0 Grid { } }", "", unknown("parseObject", "Grid")},
        {Stage::Lumen, "Materials { numMaterials 1 Glass { } }", "!strcmp(token, \"PhongMaterial\")", ""},
        {Stage::Lumen, group + "Material { diffuseColor 1 0 0 } }", "", unknown("parseObject", "Material")},
        {Stage::Voxel, "Materials { numMaterials 1 Glass { } }", "!strcmp(token, \"PhongMaterial\")", ""},
        {Stage::Studio, "Materials { numMaterials 1 Glass { } }", "false", ""},
    };
    // The pointers handed over refer to strings inside the table, which outlives the call.
    for (const DialectRefusal& c : cases) expectRefused({c.text.c_str(), c.expression.c_str(), c.out.c_str()}, c.stage);
}

// The colour dialects: "Material" blocks set the colour of every object read
// later, starting from white, across group boundaries and also after a
// group's last member; the objects own a material of that colour.
TEST(SceneDialects, ColourDialectsGiveObjectsTheCurrentColour) {
    for (Stage stage : {Stage::Silhouette, Stage::Shapes}) {
        SCOPED_TRACE(traitsOf(stage).name);
        // The first sphere comes before any Material block and so is white. Red is set in the
        // outer group and carries into the inner one. Blue is read after the inner group already
        // has its one member, and colours the outer group's last sphere.
        const auto scene = acceptedScene(
            "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 5 }\n"
            "Background { color 0 0 0 }\n"
            "Group { num_objects 3\n"
            "  Sphere { center 0 0 0 radius 1 }\n"
            "  Material { diffuseColor 1 0 0 }\n"
            "  Group { num_objects 1 Sphere { center 1 0 0 radius 1 } Material { diffuseColor 0 0 1 } }\n"
            "  Sphere { center 2 0 0 radius 1 }\n"
            "}",
            stage);
        // A nested group numbers its members from 0 again, at the same indentation, so the second
        // "0)" is the inner sphere.
        EXPECT_EQ(printed(*scene->getGroup()),
                  "--Group [3]--\n"
                  "\t0)Sphere: pos @(0,0,0) radius = 1 color: (1,1,1)\n"
                  "\t1)--Group [1]--\n"
                  "\t0)Sphere: pos @(1,0,0) radius = 1 color: (1,0,0)\n"
                  "\t2)Sphere: pos @(2,0,0) radius = 1 color: (0,0,1)\n");
        // Colours set by Material blocks belong to the objects alone and do not enter the scene's
        // material list.
        EXPECT_EQ(scene->getNumMaterials(), 0);
    }
}

TEST(SceneDialects, ShapesReadsItsWholeLanguageWithColours) {
    const TemporaryDirectory dir;
    // The folder has to outlive the reading below, which opens the mesh by this path.
    const std::string obj = dir.write("tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const auto scene = acceptedScene(
        "PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 90 }\n"
        "Lights { numLights 1 DirectionalLight { direction 0 0 -1 color 1 1 1 } }\n"
        "Background { color 0 0 0 ambientLight 0.1 0.1 0.1 }\n"
        "Group { numObjects 4\n"
        "  Material { diffuseColor 0 1 0 }\n"
        "  Plane { normal 0 1 0 offset -1 }\n"
        "  Triangle { vertex0 0 0 0 vertex1 1 0 0 vertex2 0 1 0 }\n"
        "  Material { diffuseColor 0.5 0.5 0.5 }\n"
        "  Transform { Translate { 1 0 0 } Sphere { center 0 0 0 radius 1 } }\n"
        "  TriangleMesh { obj_file " + obj + " }\n"
        "}",
        Stage::Shapes);
    ASSERT_NE(dynamic_cast<PerspectiveCamera*>(scene->getCamera()), nullptr);
    EXPECT_EQ(scene->getNumLights(), 1);
    Group* root = scene->getGroup();
    // The two Material blocks stand among the members but are not counted: plane, triangle,
    // transform and mesh make four.
    ASSERT_EQ(root->getNumObjects(), 4);
    // firstObject and nextObject step through the group, so the checks from here on follow the
    // order of the scene text; dropping or swapping one would shift those after it.
    EXPECT_EQ(printed(*root->firstObject()), "Plane: offset =-1 normal = 0,1,0 color: (0,1,0)\n");
    EXPECT_EQ(printed(*root->nextObject()), "Triangle: V1=(0,0,0) V2=(1,0,0) V3=(0,1,0 color: (0,1,0)\n");
    Hit hit;
    // Ray takes the direction first, then the origin. The sphere is moved to x = 1, so a ray going
    // down from (1, 0, 5) meets its top at z = 1, which is t = 4.
    ASSERT_TRUE(root->nextObject()->intersect(Ray(Vec3f(0, 0, -1), Vec3f(1, 0, 5)), hit, 0));
    EXPECT_FLOAT_EQ(hit.getT(), 4);
    // The grey was set before the Transform, so it reaches the sphere inside. 0.5 has an exact
    // float, which allows a plain comparison.
    EXPECT_EQ(hit.getMaterial()->flatColor().r(), 0.5f);
    // A mesh is held as a group of its triangles. The file's single face gives one member, in the
    // grey still current after the Transform.
    auto* mesh = static_cast<Group*>(root->nextObject());
    ASSERT_EQ(mesh->getNumObjects(), 1);
    EXPECT_EQ(printed(*mesh->firstObject()), "Triangle: V1=(0,0,0) V2=(1,0,0) V3=(0,1,0 color: (0.5,0.5,0.5)\n");
}

TEST(SceneDialects, LaterDialectsReadTheirAdditions) {
    // The same kind of light is refused under Shapes in the first test; here it also carries an
    // attenuation.
    const auto lumen = acceptedScene("Lights { numLights 1 PointLight { position 0 5 0 color 1 1 1 attenuation 1 0 0 } }",
                            Stage::Lumen);
    EXPECT_EQ(lumen->getNumLights(), 1);
    const auto voxel = acceptedScene(std::string(kMaterials) +
                                "Group { num_objects 1 MaterialIndex 0 Grid { min 0 0 0 max 1 1 1 numCells 2 2 2 "
                                "rasterizeSphere { center 0 0 0 radius 0.5 } } }",
                            Stage::Voxel);
    // The cast gives null for any other kind of object, so this checks that the member really is a
    // grid and not merely that the text was accepted.
    ASSERT_NE(dynamic_cast<Grid*>(voxel->getGroup()->firstObject()), nullptr);
    // The preview's checkerboards are read by every program with materials.
    for (Stage stage : {Stage::Lumen, Stage::Voxel, Stage::Studio}) {
        SCOPED_TRACE(traitsOf(stage).name);
        const auto scene = acceptedScene(
            "Materials { numMaterials 2 PhongMaterial { } Checkerboard { materialIndex 0 materialIndex 0 } }", stage);
        // The checkerboard counts as one of the two materials and sits at index 1, after the
        // material that both its indices name.
        EXPECT_NE(dynamic_cast<Checkerboard*>(scene->getMaterials()[1]), nullptr);
    }
}

// Each stage's spheres take its root rule. A ray with direction (0, 0, -2)
// from (0, 0, 5) at the unit sphere: silhouette takes the direction as unit
// length, t = 10 - sqrt(76); the others divide by d.d, t = 2. A ray from the
// centre hits the exit only under the full rule.
TEST(SceneDialects, SpheresTakeTheStagesRootRule) {
    // With o the origin, d.o = -10 and o.o - 1 = 24. Taking d as unit length gives t = 10 -
    // sqrt(100 - 24), about 1.28. Dividing by d.d = 4 gives t = (10 - sqrt(100 - 96)) / 4 = 2, the
    // point z = 1 on the sphere.
    const struct {
        Stage stage;
        float outsideT;
        bool hitsFromInside;
    } cases[] = {
        {Stage::Silhouette, 10 - std::sqrt(76.0f), false},
        {Stage::Shapes, 2, false},
        {Stage::Lumen, 2, true},
        {Stage::Voxel, 2, true},
        {Stage::Studio, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(traitsOf(c.stage).name);
        // The second brace closes the group that both texts below open.
        const std::string sphere = "Sphere { center 0 0 0 radius 1 } }";
        // Stages with colour materials refuse both Materials and MaterialIndex, so their sphere
        // goes in without either; the other stages get a material list and an index.
        const auto scene = acceptedScene(traitsOf(c.stage).colorMaterials
                                    ? "Group { num_objects 1 " + sphere
                                    : kMaterials + std::string("Group { num_objects 1 MaterialIndex 0 ") + sphere,
                                c.stage);
        Hit outside;
        // A miss ends the whole test, later stages included, because the distance read next would
        // mean nothing.
        ASSERT_TRUE(scene->getGroup()->intersect(Ray(Vec3f(0, 0, -2), Vec3f(0, 0, 5)), outside, 0));
        EXPECT_FLOAT_EQ(outside.getT(), c.outsideT);
        Hit inside;
        // From the centre with a unit direction the roots are t = -1 and t = 1. The nearer one
        // lies behind the origin, so there is a hit only where the farther root is tried as well.
        // A fresh Hit keeps the first ray's result out of this one.
        EXPECT_EQ(scene->getGroup()->intersect(Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 0)), inside, 0), c.hitsFromInside);
    }
}
