/*
 * Runs the batch code on small scenes and checks what it prints, which images it leaves and which
 * check stops it. The driver tests write their scenes and lists through a ScratchDirectory and
 * then use bare file names, so that object must stay alive until the last file check. testConfig
 * supplies the settings that tell the three programs apart, and failedCheck turns a stopped run
 * into the text of the condition that failed. The last test calls render and renderFast directly
 * and compares their pixels.
 */
#include "programs/batch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "scene/scene_parser.h"
#include "tests/render/render_test_support.h"

using render_test::failedCheck;
using render_test::ScratchDirectory;
using render_test::sceneFrom;

namespace {

// The three batch programs' configurations at a resolution of 8.
DriverConfig testConfig(Stage stage) {
    // Fields not set here keep DriverConfig's own defaults, so changing a default can change what
    // these tests expect.
    DriverConfig config;
    config.stage = stage;
    config.picture = 8;
    config.shading = stage == Stage::Shapes ? diffuseShading : rayTrace;
    if (stage == Stage::Lumen) config.endLine = "RENDERING COMPLETE";
    // Only Voxel sets a grid and statistics, which is why an empty root group is refused under
    // kVoxel but accepted under kLumen.
    if (stage == Stage::Voxel) {
        config.gridDimension = 4;
        config.printsStatistics = true;
        config.startLine = "--PROGRAM STARTED--";
        config.endLine = "--PROGRAM COMPLETE--";
    }
    return config;
}
const DriverConfig kShapes = testConfig(Stage::Shapes);
const DriverConfig kLumen = testConfig(Stage::Lumen);
const DriverConfig kVoxel = testConfig(Stage::Voxel);

// The ambient and background colours differ in each channel, so a report that swapped two channels
// would not match the expected lines.
const char* kScene =
    "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 2 }\n"
    "Lights { numLights 1 DirectionalLight { direction 0 0 -1 color 1 1 1 } }\n"
    "Background { color 0.25 0.5 0.75 ambientLight 0.1 0.2 0.3 }\n"
    "Materials { numMaterials 1 PhongMaterial { diffuseColor 1 1 1 } }\n"
    "Group { num_objects 1 MaterialIndex 0 Sphere { center 0 0 0 radius 0.5 } }\n";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // getline drops the newline, so expected lines are written without one, and a final newline
    // adds no empty last line.
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(RenderOne, ReportsTheSceneThenWritesTheImage) {
    ScratchDirectory directory;
    directory.write("one.txt", kScene);
    testing::internal::CaptureStdout();
    renderOne("one.txt", "one.tga", kLumen);
    const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStdout());
    // ASSERT rather than EXPECT: the test must end here if the report is short, because lines[8]
    // is read below.
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Orthographic Camera: ");
    EXPECT_EQ(lines[5], "Ambient Light R: 0.1, G: 0.2, B: 0.3");
    EXPECT_EQ(lines[6], "Background R: 0.25, G: 0.5, B: 0.75");
    EXPECT_EQ(lines[7], "Directional Light: dir=(0,0,-1) color=(1,1,1)");
    EXPECT_EQ(lines[8], "--Group [1]--");
    // From here on the lines are searched for anywhere, so the length of the group's printout does
    // not matter.
    EXPECT_TRUE(contains(lines, "Materials: "));
    EXPECT_TRUE(contains(lines, "Phong Material: "));
    EXPECT_TRUE(std::filesystem::exists("one.tga"));
    EXPECT_FALSE(contains(lines, "RAY TRACING STATISTICS"));
}

TEST(RenderOne, ShapesUsesItsFixedNamesAndHasNoMaterials) {
    ScratchDirectory directory;
    directory.write("scene11_axes_cube.txt",
                    "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 2 }\n"
                    "Group { num_objects 1 Sphere { center 0 0 0 radius 0.5 } }\n");
    testing::internal::CaptureStdout();
    // This overload takes no file names: it has to find the scene written above and write
    // scene11.tga by itself. The scene has no Background block, so the colours checked below are
    // the defaults, black ambient light and a grey background.
    renderOne(kShapes);
    const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(contains(lines, "Ambient Light R: 0, G: 0, B: 0"));
    EXPECT_TRUE(contains(lines, "Background R: 0.5, G: 0.5, B: 0.5"));
    EXPECT_FALSE(contains(lines, "Materials: "));
    EXPECT_TRUE(std::filesystem::exists("scene11.tga"));
}

TEST(RenderAll, PrintsOneLinePerEntryAndSkipsOtherWords) {
    ScratchDirectory directory;
    directory.write("a.txt", kScene);
    // Words between entries are skipped; an entry may span lines; a cut-short
    // last entry renders nothing.
    directory.write("list.txt", "hello RENDER a.txt\n first.tga\n\n RENDER\ta.txt second.tga extra RENDER a.txt");
    testing::internal::CaptureStdout();
    runBatch("list.txt", kLumen);
    // The whole output is compared, so nothing may be printed for the skipped words or the
    // cut-short entry, and the end line comes once, after both images.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "RENDERING a.txt --> first.tga\nRENDERING a.txt --> second.tga\nRENDERING COMPLETE\n");
    EXPECT_TRUE(std::filesystem::exists("first.tga"));
    EXPECT_TRUE(std::filesystem::exists("second.tga"));
}

TEST(RenderAll, RefusesBadListsAndOverlongWords) {
    ScratchDirectory directory;
    // The scene name has 99 + 4 = 103 characters and must be refused as a word. The 99-character
    // word in fits.txt is still accepted, and as that list holds no RENDER, nothing is rendered.
    directory.write("long.txt", "RENDER " + std::string(99, 's') + ".txt x.tga");
    directory.write("fits.txt", std::string(99, 'w') + " no-entry");
    // The order of the checks shows here: list.lst and txt are never written, yet they fail on the
    // extension, so that is tested before the file is opened. A bare "txt" without a dot is no
    // extension either. An empty check means that the run must finish.
    const struct {
        const char* list;
        const char* check;
    } cases[] = {
        {nullptr, "filename != NULL"},
        {"list.lst", "!strcmp(ext,\".txt\")"},
        {"txt", "!strcmp(ext,\".txt\")"},
        {"missing.txt", "file != NULL"},
        {"long.txt", "wordFitsBuffer"},
        {"fits.txt", ""},
    };
    for (const auto& c : cases) {
        // The first list is a null pointer, which cannot be turned into text for the trace.
        SCOPED_TRACE(c.list != nullptr ? c.list : "null");
        EXPECT_EQ(failedCheck([&] { renderAll(c.list, kLumen); }), c.check);
    }
}

TEST(RenderAll, RefusesScenesWithoutCameraGroupOrObjectsForTheGrid) {
    ScratchDirectory directory;
    const std::string camera = "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 2 }\n";
    directory.write("nocamera.txt", "Group { num_objects 0 }");
    directory.write("nogroup.txt", camera);
    directory.write("emptyroot.txt", camera + "Group { num_objects 0 }");
    // The root has two objects and passes the root check; the empty Group sits inside a Transform,
    // so the failure has to come from deeper down.
    directory.write("emptynested.txt",
                    camera + "Materials { numMaterials 1 PhongMaterial { } }\n"
                             "Group { num_objects 2 MaterialIndex 0 Sphere { center 0 0 0 radius 1 }"
                             " Transform { Scale { 2 2 2 } Group { num_objects 0 } } }");
    const struct {
        const char* scene;
        DriverConfig config;
        const char* check;
        const char* line;  // the plain line before the check's report
    } cases[] = {
        {"nocamera.txt", kLumen, "theScene->getCamera() != nullptr",
         "nocamera.txt: the scene has no camera to render through\n"},
        {"nogroup.txt", kShapes, "theScene->getGroup() != nullptr", "nogroup.txt: the scene has no Group to render\n"},
        {"emptyroot.txt", kVoxel, "group->getNumObjects() > 0",
         "emptyroot.txt:2:1: the root Group has no objects: the statistics need the box around them\n"},
        {"emptynested.txt", kVoxel, "n > 0", ""},  // Group::setBounds
        {"emptyroot.txt", kLumen, "", ""},         // without a grid an empty scene is just background
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // The list is rewritten for each case, so one run meets one scene and a failure belongs to
        // it alone.
        directory.write("list.txt", std::string("RENDER ") + c.scene + " out.tga");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(failedCheck([&] { renderAll("list.txt", c.config); }), c.check);
        // The text is not needed, but the capture has to be ended: googletest allows one stdout
        // capture at a time, and the next case starts another.
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        if (*c.line != '\0') {
            // Only the first line is compared, newline included. Without any newline, npos + 1
            // wraps to 0 and the empty result fails the comparison, with the full text shown.
            EXPECT_EQ(err.substr(0, err.find('\n') + 1), c.line) << err;
        }
    }
}

TEST(RenderFast, LeavesTheGridAsTheOnlyMemberOfTheRootAndGivesTheSameImageAgain) {
    auto scene = sceneFrom(kScene, Stage::Voxel);
    // The reference image has to come first, because renderFast replaces the scene's root group.
    const Image plain = render(8, scene.get(), 0, rayTrace, RenderLoopSettings{});
    // The scene points at the group and grid held here, and the second call builds its grid around
    // them, so this object must outlive that render.
    GridRoot first;
    const Image once = renderFast(8, scene.get(), 0, rayTrace, 4, RenderLoopSettings{}, first);
    EXPECT_EQ(scene->getGroup(), first.group.get());
    EXPECT_EQ(scene->getGroup()->getNumObjects(), 1);
    EXPECT_EQ(scene->getGroup()->firstObject(), first.grid.get());
    // A grid around that grid answers the same.
    GridRoot second;
    const Image twice = renderFast(8, scene.get(), 0, rayTrace, 4, RenderLoopSettings{}, second);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            // Comparing both with the plain image catches an error that the two grid renders
            // share.
            for (const Image* image : {&once, &twice}) {
                EXPECT_EQ(image->GetPixel(x, y).r(), plain.GetPixel(x, y).r());
                EXPECT_EQ(image->GetPixel(x, y).b(), plain.GetPixel(x, y).b());
            }
        }
    }
    // The caller gives each call its own GridRoot.
    EXPECT_EQ(failedCheck([&] { renderFast(8, scene.get(), 0, rayTrace, 4, RenderLoopSettings{}, second); }), "installed.grid == nullptr");
}
