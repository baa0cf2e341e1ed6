// Tokens, numbers, the empty scene and the file-name constructor.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>

#include "accel/Group.h"
#include "scene/scene_parser.h"
#include "tests/scene/scene_test_support.h"

namespace {

// Checks what the scene reader makes of raw text and of file names, by running parseScene on a
// string or parseSceneFile on a path and inspecting the ParseOutcome that comes back. A read that
// finishes leaves stopped false and is then judged through the scene's getters; a refused one is
// judged by its failed check and its message. expectVec compares within gtest's tolerance of 4
// units in the last place, and expectEmptyScene builds on it to state the defaults. Tests that
// need a real file write it into a TemporaryDirectory of their own.
void expectVec(const Vec3f& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x(), x);
    EXPECT_FLOAT_EQ(v.y(), y);
    EXPECT_FLOAT_EQ(v.z(), z);
}

// The defaults a scene keeps when no section sets them: null pointers with zero counts, a mid-grey
// background and black ambient light.
void expectEmptyScene(SceneParser& scene) {
    EXPECT_EQ(scene.getGroup(), nullptr);
    EXPECT_EQ(scene.getCamera(), nullptr);
    EXPECT_EQ(scene.getNumLights(), 0);
    EXPECT_EQ(scene.getLights(), nullptr);
    EXPECT_EQ(scene.getNumMaterials(), 0);
    EXPECT_EQ(scene.getMaterials(), nullptr);
    expectVec(scene.getBackgroundColor(), 0.5f, 0.5f, 0.5f);
    expectVec(scene.getAmbientLight(), 0, 0, 0);
}

}  // namespace

TEST(SceneLexical, EmptyOrBlankTextIsAnEmptyScene) {
    for (const char* text : {"", " \n\t\n"}) {
        SCOPED_TRACE(text);
        const ParseOutcome outcome = parseScene(text);
        // ASSERT, not EXPECT: a stopped read has to end the test before outcome.scene is
        // dereferenced.
        ASSERT_FALSE(outcome.stopped);
        expectEmptyScene(*outcome.scene);
        EXPECT_EQ(outcome.scene->getStage(), Stage::Studio);
        EXPECT_EQ(outcome.out, "");
    }
    // A parser that was given no text at all must show the same defaults as one that read blank
    // text.
    SceneParser none;
    expectEmptyScene(none);
}

TEST(SceneLexical, ReportsTheStageItReads) {
    for (Stage stage : {Stage::Silhouette, Stage::Shapes, Stage::Lumen, Stage::Voxel, Stage::Studio}) {
        EXPECT_EQ(parseScene("", stage).scene->getStage(), stage);
    }
}

// Every form the C "%f" conversion takes; the first component of the background.
TEST(SceneLexical, ReadsNumbersInEveryFormOfTheFloatConversion) {
    // The values are compared exactly below, so each pair must be the same float: 0x1p-2 is 1 *
    // 2^-2 = 0.25, and 0X1.8P1 is 1.5 * 2^1 = 3.
    const struct {
        const char* number;
        float value;
    } cases[] = {
        {"1", 1.0f},        {"-0.5", -0.5f},      {"2e-1", 0.2f},     {"+3", 3.0f},      {".5", 0.5f},
        {"5.", 5.0f},       {"1E2", 100.0f},      {"-7.25e+1", -72.5f}, {"0x1p-2", 0.25f}, {"0X1.8P1", 3.0f},
        {"inf", INFINITY},  {"-Infinity", -INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Two plain zeros follow the number under test, so a number read short is noticed: "2e-1"
        // taken as 2 would leave "e-1" where the second component belongs.
        const ParseOutcome outcome = parseScene(std::string("Background { color ") + c.number + " 0 0 }");
        ASSERT_FALSE(outcome.stopped);
        EXPECT_EQ(outcome.scene->getBackgroundColor().x(), c.value);
    }
    // NaN is unequal even to itself, so it cannot be a row of the table and needs isnan.
    const ParseOutcome nan = parseScene("Background { color nan 0 0 }");
    ASSERT_FALSE(nan.stopped);
    EXPECT_TRUE(std::isnan(nan.scene->getBackgroundColor().x()));
}

TEST(SceneLexical, NumbersMayTouchTheNextTokenAndAnyWhiteSpaceSeparates) {
    const ParseOutcome outcome = parseScene("Background\t{\n\n  color 1 2 3\r\n ambientLight\t4\t5\t6}");
    ASSERT_FALSE(outcome.stopped);
    expectVec(outcome.scene->getBackgroundColor(), 1, 2, 3);
    expectVec(outcome.scene->getAmbientLight(), 4, 5, 6);
}

TEST(SceneLexical, RefusesWhatTheLexicalRulesDoNotRead) {
    // The table keeps only c_str() pointers, so the strings behind them must be named locals that
    // outlive it.
    const std::string long99(99, 'k');
    const std::string long100(100, 'k');
    const std::string long99Message = "Unknown token in parseFile: '" + long99 + "'\n";
    const std::string beforeLong100 = "Background { color 1 1 1 } " + long100 + "\n";
    // Each row holds the text, the check that refuses it and the words on standard output. In the
    // 1.5 row the integer reader takes the 1 and stops at the point, so ".5" is left as the next
    // token, where a light's keyword is expected.
    const RefusedScene cases[] = {
        // A brace glued to a keyword is one token.
        {"Background {color 1 1 1 }", "!strcmp(token, \"{\")"},
        // Keywords are case-sensitive.
        {"background { }", "", "Unknown token in parseFile: 'background'\n"},
        // 99 characters fit the token buffer, also at the end of the text.
        {long99.c_str(), "", long99Message.c_str()},
        // 100 or more do not.
        {long100.c_str(), "!tokenTooLong"},
        {beforeLong100.c_str(), "!tokenTooLong"},
        {"OrthographicCamera { center 1 0 x", "0", "Error trying to read 3 floats to make a Vec3f\n"},
        {"OrthographicCamera { center 1 0 0 direction 0 0 -1 up 0 1 0 size big }", "0",
         "Error trying to read 1 float\n"},
        {"Lights { numLights two }", "0", "Error trying to read 1 int\n"},
        {"Lights { numLights 1.5 }", "", "Unknown token in parseLights: '.5'\n"},
        // At the end of the text the reader sees the empty token.
        {"Lights {", "!strcmp(token, \"numLights\")"},
        {"Lights { numLights", "0", "Error trying to read 1 int\n"},
        {"Background {", "0", "Unknown token in parseBackground: ''\n"},
    };
    for (const RefusedScene& c : cases) expectRefused(c);
}

TEST(SceneFile, ReadsANamedSceneFile) {
    const TemporaryDirectory dir;
    const std::string name = dir.write("scene.txt", "Background { color 0 0 1 }\nGroup { num_objects 0 }");
    const ParseOutcome outcome = parseSceneFile(name.c_str(), Stage::Voxel);
    ASSERT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.scene->getStage(), Stage::Voxel);
    expectVec(outcome.scene->getBackgroundColor(), 0, 0, 1);
    // A group of zero objects is still a group, unlike the null one of a scene without a Group
    // section.
    ASSERT_NE(outcome.scene->getGroup(), nullptr);
    EXPECT_EQ(outcome.scene->getGroup()->getNumObjects(), 0);
}

TEST(SceneFile, RefusesBadFileNames) {
    const TemporaryDirectory dir;
    // This file exists, so only its ending can be the reason for the refusal.
    const std::string wrongEnding = dir.write("scene.text", "");
    const std::string missing = dir.path() + "/missing.txt";
    const struct {
        const char* name;
        const char* expression;
    } cases[] = {
        {nullptr, "filename != NULL"},
        {wrongEnding.c_str(), "!strcmp(ext,\".txt\")"},
        {"txt", "!strcmp(ext,\".txt\")"},
        {missing.c_str(), "file != NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "null");
        const ParseOutcome outcome = parseSceneFile(c.name);
        ASSERT_TRUE(outcome.stopped);
        EXPECT_EQ(outcome.expression, c.expression);
        EXPECT_EQ(outcome.status, 1);
    }
}

TEST(SceneFile, ClosesTheFileWhenACheckStopsTheReaderMidway) {
    const TemporaryDirectory dir;
    // The reader stops at Box, when the file is already open and partly read.
    const std::string broken = dir.write("broken.txt", "Group { num_objects 1 Box }");
    // Counts the process's open descriptors through Linux's /proc. The iterator holds one
    // descriptor itself, but it does so in both counts and cancels out.
    const auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = openFiles();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(parseSceneFile(broken.c_str()).expression, "object != NULL");
    EXPECT_EQ(openFiles(), before);
}
