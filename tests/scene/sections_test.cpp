// The scene-wide sections in the fullest language: cameras, background,
// lights and materials, their repetition and their refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "camera/OrthographicCamera.h"
#include "camera/PerspectiveCamera.h"
#include "ray/hit.h"
#include "shading/Checkerboard.h"
#include "shading/PhongMaterial.h"
#include "tests/scene/scene_test_support.h"

namespace {

// Reads the scene-wide sections and checks the values that come out of the parser, then the texts
// it must refuse. Cameras are reached through a cast to their concrete type, lights through the
// illumination they give at a point, and materials through their colours and their shading. For
// each section a second occurrence is tried as well: a later camera, light or material section
// replaces the earlier one, while a later background changes just the entries it names. The last
// test runs a table of malformed sections through expectRefused.
void expectVec(const Vec3f& v, float x, float y, float z, float tolerance = 0) {
    // With the default tolerance of 0 this demands equal values, so callers pass a tolerance where
    // the expected numbers are subject to rounding.
    EXPECT_NEAR(v.x(), x, tolerance);
    EXPECT_NEAR(v.y(), y, tolerance);
    EXPECT_NEAR(v.z(), z, tolerance);
}

// What `material` gives at `point` for a light straight above (0, 0, 1) seen
// from straight above: for a Phong material its diffuse plus specular colour.
Vec3f shadeFromAbove(const Material& material, Vec3f point) {
    // The direction comes first, then the origin, one unit above the point. At distance 1, the
    // value given to the hit below, the ray is therefore exactly at the point.
    const Ray ray(Vec3f(0, 0, -1), Vec3f(point.x(), point.y(), point.z() + 1));
    Hit hit;
    // The hit is made by hand, with no object behind it: distance 1, no material, and a normal
    // pointing up. The material under test is called directly, so the null is not needed for the
    // lookup.
    hit.set(1, nullptr, Vec3f(0, 0, 1), ray);
    return material.shade(ray, &hit, Vec3f(0, 0, 1), Vec3f(1, 1, 1));
}

}  // namespace

TEST(SceneCameras, ReadsAnOrthographicCamera) {
    const auto scene = acceptedScene("OrthographicCamera { center 1 2 3 direction 0 0 -1 up 0 1 0 size 5.5 }");
    // Yields null if the section produced another kind of camera, which the assertion catches
    // before the getters are called.
    const auto* camera = dynamic_cast<OrthographicCamera*>(scene->getCamera());
    ASSERT_NE(camera, nullptr);
    expectVec(camera->getCenter(), 1, 2, 3);
    expectVec(camera->getDirection(), 0, 0, -1);
    expectVec(camera->getUp(), 0, 1, 0);
    EXPECT_EQ(camera->getSize(), 5.5f);
}

TEST(SceneCameras, ReadsAPerspectiveCameraWithItsAngleInDegrees) {
    const auto scene = acceptedScene("PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 }");
    const auto* camera = dynamic_cast<PerspectiveCamera*>(scene->getCamera());
    ASSERT_NE(camera, nullptr);
    expectVec(camera->getCenter(), 0, 0, 10);
    // The expected angle is computed in double and rounded to float once. The comparison is exact,
    // so a conversion that rounds at several steps could differ in the last bit. The next line
    // checks the same angle against a written-out number.
    EXPECT_EQ(camera->getAngle(), float(3.14159265358979323846 * 30 / 180));
    EXPECT_NEAR(camera->getAngle(), 0.5235988f, 1e-7);
}

// "lookAt p" stands for "direction p - center" in both cameras.
TEST(SceneCameras, LookAtGivesTheDirectionFromTheCenterTowardsThePoint) {
    // In the first case (4, 6, 3) - (1, 2, 3) = (3, 4, 0) has length 5, which gives (0.6, 0.8, 0).
    // In the third, (0, -3, -4) also has length 5 and gives (0, -0.6, -0.8).
    const struct {
        const char* text;
        float x, y, z;  // the unit direction, worked out by hand
    } cases[] = {
        {"OrthographicCamera { center 1 2 3 lookAt 4 6 3 up 0 0 1 size 2 }", 0.6f, 0.8f, 0},
        {"PerspectiveCamera { center 0 0 10 lookAt 0 0 -5 up 0 1 0 angle 30 }", 0, 0, -1},
        {"PerspectiveCamera { center 1 1 1 lookAt 1 -2 -3 up 0 1 0 angle 30 }", 0, -0.6f, -0.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto scene = acceptedScene(c.text);
        const Camera* camera = scene->getCamera();
        // The direction is read through the concrete types, so both casts are tried and whichever
        // is not null is used. At least one must succeed before the expression below dereferences
        // it.
        const auto* orthographic = dynamic_cast<const OrthographicCamera*>(camera);
        const auto* perspective = dynamic_cast<const PerspectiveCamera*>(camera);
        ASSERT_TRUE(orthographic != nullptr || perspective != nullptr);
        expectVec(orthographic != nullptr ? orthographic->getDirection() : perspective->getDirection(), c.x, c.y, c.z,
                  1e-6f);
    }
}

TEST(SceneCameras, ALaterCameraSectionReplacesTheEarlierOne) {
    const auto scene = acceptedScene(
        "PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 }\n"
        "OrthographicCamera { center 7 0 0 direction 0 0 -1 up 0 1 0 size 1 }");
    // Both the type and the centre at x = 7 identify the second section.
    const auto* camera = dynamic_cast<OrthographicCamera*>(scene->getCamera());
    ASSERT_NE(camera, nullptr);
    expectVec(camera->getCenter(), 7, 0, 0);
}

TEST(SceneBackground, EntriesAreOptionalRepeatableAndTheLastWins) {
    // An empty section leaves the defaults: a mid-grey background and no ambient light.
    const auto empty = acceptedScene("Background { }");
    expectVec(empty->getBackgroundColor(), 0.5f, 0.5f, 0.5f);
    expectVec(empty->getAmbientLight(), 0, 0, 0);

    // Within the first section the second color wins. The second section names only ambientLight,
    // so the green background of the first one must survive it.
    const auto twice = acceptedScene(
        "Background { color 1 0 0 ambientLight 0.1 0.2 0.3 color 0 1 0 }\n"
        "Background { ambientLight 0.5 0.5 0.5 }");
    expectVec(twice->getBackgroundColor(), 0, 1, 0);
    expectVec(twice->getAmbientLight(), 0.5f, 0.5f, 0.5f);
}

// Illumination is given as the direction towards the light. The directional light shines along (0,
// 0, -2), so the result is reversed and normalized to (0, 0, 1), and its distance is infinite
// wherever the point is.
TEST(SceneLights, ReadsDirectionalAndPointLightsInFileOrder) {
    const auto scene = acceptedScene(
        "Lights { numLights 3\n"
        "  DirectionalLight { direction 0 0 -2 color 0.5 0.5 1 }\n"
        "  PointLight { position 0 5 0 color 1 0 0 }\n"
        "  PointLight { position 0 5 0 color 1 0 0 attenuation 1 0.5 0.25 }\n"
        "}");
    ASSERT_EQ(scene->getNumLights(), 3);
    ASSERT_NE(scene->getLights(), nullptr);
    // The array and the indexed getter must hand out the same light objects.
    EXPECT_EQ(scene->getLights()[2], scene->getLight(2));
    Vec3f dir, color;
    float distance;
    scene->getLight(0)->getIllumination(Vec3f(3, 3, 3), dir, color, distance);
    expectVec(dir, 0, 0, 1);
    expectVec(color, 0.5f, 0.5f, 1);
    EXPECT_EQ(distance, std::numeric_limits<float>::infinity());
    // The attenuation is read and dropped: both point lights are the same.
    for (int i : {1, 2}) {
        // From (0, 1, 0) to the light at (0, 5, 0) the distance is 4 and the direction (0, 1, 0).
        // The colour arrives unchanged, so distance does not weaken it even for the light with the
        // attenuation entry.
        scene->getLight(i)->getIllumination(Vec3f(0, 1, 0), dir, color, distance);
        expectVec(dir, 0, 1, 0);
        expectVec(color, 1, 0, 0);
        EXPECT_EQ(distance, 4);
    }
}

TEST(SceneLights, ALaterLightsSectionReplacesTheEarlierOne) {
    const auto scene = acceptedScene(
        "Lights { numLights 2 PointLight { position 0 0 0 color 1 1 1 } "
        "PointLight { position 0 0 0 color 1 1 1 } }\n"
        "Lights { numLights 1 DirectionalLight { direction 1 0 0 color 0 0 1 } }");
    // The count must drop from 2 to 1, and entry 0 must be the directional light: its direction 1
    // 0 0 comes back reversed as (-1, 0, 0).
    ASSERT_EQ(scene->getNumLights(), 1);
    Vec3f dir, color;
    float distance;
    scene->getLight(0)->getIllumination(Vec3f(), dir, color, distance);
    expectVec(dir, -1, 0, 0);
    expectVec(color, 0, 0, 1);

    // With no lights the array pointer is null, so code that walks the lights has to go by the
    // count.
    const auto none = acceptedScene("Lights { numLights 0 }");
    EXPECT_EQ(none->getNumLights(), 0);
    EXPECT_EQ(none->getLights(), nullptr);
}

TEST(SceneMaterials, ReadsPhongFieldsInAnyOrderWithDefaults) {
    // The first material gives exponent twice, 3 and later 2, and the fields stand in mixed order;
    // the second gives none and shows the defaults.
    const auto scene = acceptedScene(
        "Materials { numMaterials 2\n"
        "  PhongMaterial { exponent 3 specularColor 1 0.5 0 reflectiveColor 0.25 0 0 diffuseColor 0.1 0.2 0.3\n"
        "                  transparentColor 0 0 0.5 indexOfRefraction 1.5 exponent 2 }\n"
        "  PhongMaterial { }\n"
        "}");
    ASSERT_EQ(scene->getNumMaterials(), 2);
    const Material& full = *scene->getMaterials()[0];
    expectVec(full.flatColor(), 0.1f, 0.2f, 0.3f);
    expectVec(full.getTransparentColor(), 0, 0, 0.5f);
    expectVec(full.getReflectiveColor(), 0.25f, 0, 0);
    EXPECT_EQ(full.getIndex(), 1.5f);
    // Seen from (0.6, 0, 0.8) the highlight is 0.8 to the power of the last exponent, 2.
    const Ray ray(Vec3f(-0.6f, 0, -0.8f), Vec3f(0.6f, 0, 0.8f));
    Hit hit;
    hit.set(1, nullptr, Vec3f(0, 0, 1), ray);
    // The light stands along the normal, so its mirror direction is (0, 0, 1), and the cosine with
    // the view direction (0.6, 0, 0.8) is 0.8. Squared it is 0.64, which the specular colour (1,
    // 0.5, 0) turns into 0.64, 0.32 and 0 on top of the diffuse colour. With the earlier exponent
    // 3 the factor would be 0.512.
    expectVec(full.shade(ray, &hit, Vec3f(0, 0, 1), Vec3f(1, 1, 1)), 0.1f + 0.64f, 0.2f + 0.32f, 0.3f, 1e-6f);

    // Defaults are black for the colours and 1 for the index of refraction. Shading black under a
    // white light must also give black, so no default specular part shows up.
    const Material& empty = *scene->getMaterials()[1];
    expectVec(empty.flatColor(), 0, 0, 0);
    expectVec(empty.getTransparentColor(), 0, 0, 0);
    expectVec(empty.getReflectiveColor(), 0, 0, 0);
    EXPECT_EQ(empty.getIndex(), 1);
    expectVec(shadeFromAbove(empty, Vec3f()), 0, 0, 0);
}

TEST(SceneMaterials, ACheckerboardPointsToEarlierEntriesOfItsSection) {
    // The last entry refers to entry 2, itself a checkerboard, so shading passes from one board to
    // the other before it reaches a plain colour.
    const auto scene = acceptedScene(
        "Materials { numMaterials 4\n"
        "  PhongMaterial { diffuseColor 1 0 0 }\n"
        "  PhongMaterial { diffuseColor 0 0 1 }\n"
        "  Checkerboard { materialIndex 0 materialIndex 1 }\n"
        "  Checkerboard { size 0.25 materialIndex 1 size 0.5 materialIndex 2 }\n"
        "}");
    ASSERT_EQ(scene->getNumMaterials(), 4);
    const Material& board = *scene->getMaterials()[2];
    ASSERT_NE(dynamic_cast<const Checkerboard*>(&board), nullptr);
    // Cell size 1: cell (1, 0, 0) is odd (first index), cell (0, 0, 0) even (second).
    expectVec(shadeFromAbove(board, Vec3f(1.5f, 0.5f, 0.5f)), 1, 0, 0);
    // The points tested lie in the middle of their cells, away from the borders where rounding
    // could pick the neighbour.
    expectVec(shadeFromAbove(board, Vec3f(0.5f, 0.5f, 0.5f)), 0, 0, 1);
    // Cell size 0.5, the last "size": (0.75, 0.25, 0.25) lies in the odd cell (1, 0, 0),
    // (1.25, 0.25, 0.25) in the even cell (2, 0, 0), which is the first board's odd cell.
    const Material& nested = *scene->getMaterials()[3];
    expectVec(shadeFromAbove(nested, Vec3f(0.75f, 0.25f, 0.25f)), 0, 0, 1);
    // Here 1.25 / 0.5 = 2.5 falls in cell 2, which is even and leads to the first board. With cell
    // size 1 that board puts 1.25 in cell 1, which is odd and leads to the red entry 0.
    expectVec(shadeFromAbove(nested, Vec3f(1.25f, 0.25f, 0.25f)), 1, 0, 0);
}

TEST(SceneMaterials, ALaterMaterialsSectionReplacesTheEarlierOne) {
    const auto scene = acceptedScene(
        "Materials { numMaterials 2 PhongMaterial { } PhongMaterial { } }\n"
        "Materials { numMaterials 1 PhongMaterial { diffuseColor 0 1 0 } }");
    // The count falls from 2 to 1, and the green entry 0 differs from the black ones it replaced.
    ASSERT_EQ(scene->getNumMaterials(), 1);
    expectVec(scene->getMaterials()[0]->flatColor(), 0, 1, 0);
}

// Each text must stop the reader at the named check, with exactly the given standard output. Rows
// that leave out the output expect none, and rows that leave out the last field do not compare the
// located lines.
TEST(SceneSections, RefusesEveryMalformedSection) {
    const RefusedScene cases[] = {
        {"Cameras { }", "", "Unknown token in parseFile: 'Cameras'\n"},
        {"OrthographicCamera { center 0 0 0 up 0 1 0 direction 0 0 -1 size 1 }", "!strcmp(token, \"direction\")"},
        {"PerspectiveCamera { center 0 0 0 look 0 0 -1 up 0 1 0 angle 30 }", "!strcmp(token, \"direction\")", "",
         "scene.txt:1:34: expected \"direction\" or \"lookAt\" in PerspectiveCamera, found \"look\"\n"},
        {"OrthographicCamera { center 0 0 0 direction 0 0 -1 up 0 1 0 angle 1 }", "!strcmp(token, \"size\")"},
        {"OrthographicCamera center 0 0 0", "!strcmp(token, \"{\")"},
        {"PerspectiveCamera { center 0 0 0 direction 0 0 -1 up 0 1 0 fov 30 }", "!strcmp(token, \"angle\")"},
        {"PerspectiveCamera { center 0 0 0 direction 0 0 -1 up 0 1 0 angle 30", "!strcmp(token, \"}\")"},
        {"Background { colour 1 1 1 }", "0", "Unknown token in parseBackground: 'colour'\n"},
        {"Lights { count 1 }", "!strcmp(token, \"numLights\")"},
        {"Lights { numLights 1 SpotLight { } }", "", "Unknown token in parseLights: 'SpotLight'\n"},
        // One entry fewer than announced: the closing brace is read as a light.
        {"Lights { numLights 2 DirectionalLight { direction 0 0 -1 color 1 1 1 } }", "",
         "Unknown token in parseLights: '}'\n"},
        // One entry more.
        {"Lights { numLights 1 DirectionalLight { direction 0 0 -1 color 1 1 1 } "
         "DirectionalLight { direction 0 0 -1 color 1 1 1 } }",
         "!strcmp(token, \"}\")"},
        {"Lights { numLights 1 DirectionalLight { color 1 1 1 direction 0 0 -1 } }", "!strcmp(token, \"direction\")"},
        {"Lights { numLights 1 PointLight { position 0 0 0 color 1 1 1 falloff 1 } }", "!strcmp(token, \"}\")"},
        {"Lights { numLights -1 }", "numLights >= 0"},
        {"Lights { numLights 2000000000 }", "numLights <= MAX_SECTION_COUNT"},
        {"Materials { count 1 }", "!strcmp(token, \"numMaterials\")"},
        {"Materials { numMaterials -3 }", "numMaterials >= 0"},
        {"Materials { numMaterials 2000000000 }", "numMaterials <= MAX_SECTION_COUNT"},
        {"Materials { numMaterials 1 Glass { } }", "false"},
        {"Materials { numMaterials 1 PhongMaterial { shininess 3 } }", "false"},
        {"Materials { numMaterials 1 PhongMaterial { } PhongMaterial { } }", "!strcmp(token, \"}\")"},
        {"Materials { numMaterials 1 PhongMaterial { ", "false"},
        {"Materials { numMaterials 1 PhongMaterial { exponent high } }", "0", "Error trying to read 1 float\n"},
        {"Materials { numMaterials 1 Checkerboard { size 2 } }", "index1!=-1"},
        {"Materials { numMaterials 2 PhongMaterial { } Checkerboard { materialIndex 0 } }", "index2!=-1"},
        // A third index reads no number; the number then stops the reader as a field.
        {"Materials { numMaterials 2 PhongMaterial { } "
         "Checkerboard { materialIndex 0 materialIndex 0 materialIndex 0 } }",
         "false"},
        {"Materials { numMaterials 2 PhongMaterial { } Checkerboard { materialIndex 0 materialIndex x } }", "0",
         "Error trying to read 1 int\n"},
        {"Materials { numMaterials 1 Checkerboard { tiles 2 } }", "false"},
        // The indices must name entries read before the checkerboard in the same section.
        {"Materials { numMaterials 2 PhongMaterial { } Checkerboard { materialIndex 0 materialIndex 1 } }",
         "index2 >= 0 && index2 < numEarlierEntries"},
        {"Materials { numMaterials 3 PhongMaterial { } Checkerboard { materialIndex 2 materialIndex 0 } "
         "PhongMaterial { } }",
         "index1 >= 0 && index1 < numEarlierEntries"},
        {"Materials { numMaterials 2 PhongMaterial { } Checkerboard { materialIndex -2 materialIndex 0 } }",
         "index1 >= 0 && index1 < numEarlierEntries"},
        {"Materials { numMaterials 1 PhongMaterial { } }\n"
         "Materials { numMaterials 1 Checkerboard { materialIndex 0 materialIndex 0 } }",
         "index1 >= 0 && index1 < numEarlierEntries"},
        {"Materials { numMaterials 3 PhongMaterial { } PhongMaterial { } "
         "Checkerboard { materialIndex 0 materialIndex 1 size 0 } }",
         "cellSize != 0"},
    };
    // The rows run in the default stage, Studio, and each one is parsed from scratch, so no state
    // passes from one to the next.
    for (const RefusedScene& c : cases) expectRefused(c);
}
