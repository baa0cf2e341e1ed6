// `cmake --install` into a scratch prefix: every built program lands in
// bin/ with its manual page in share/man/man1/, the README, docs and
// examples in share/doc/renderers/, and the installed programs answer
// --help and render the installed examples as the built ones do.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "image/image.h"
#include "tests/preview/studio_session.h"
#include "tests/programs/program_test_support.h"

namespace fs = std::filesystem;

namespace {

using program_test::contentsOf;
using program_test::Outcome;

// Each name serves three times: as the file in bin/, as the manual page's name and as a folder
// under examples/. A program added here must have all three, and its --help must list at least
// four options.
const char* const kPrograms[] = {"silhouette", "shapes", "lumen", "voxel", "chaosplot", "studio"};

// The installation is made once and kept in the static members, which the tests only read. What a
// test writes goes to its own directory or the studio session's, so the tests do not depend on
// their order.
class Install : public program_test::ProgramTest {
protected:
    // One installation for the whole suite, into a prefix of its own.
    static void SetUpTestSuite() {
        // mkdtemp replaces the X's in place, so the string must be writable, and afterwards it
        // holds the real path.
        std::string pattern = (fs::temp_directory_path() / "install_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The prefix is one level below the scratch folder: the log lies beside the installed
        // tree, not in it, and removing the prefix's parent at the end takes both away.
        prefix = fs::path(pattern) / "stage";
        const std::string log = (fs::path(pattern) / "install.log").string();
        const std::string command = program_test::quoted(RT_CMAKE_COMMAND) + " --install " +
                                    program_test::quoted(RT_BUILD_DIR) + " --prefix " +
                                    program_test::quoted(prefix.string()) + " > " + program_test::quoted(log) + " 2>&1";
        // The status is only stored here. SetUp asserts it, so a failed installation fails each
        // test with cmake's own output as the message.
        installStatus = std::system(command.c_str());
        installLog = contentsOf(log);
    }
    static void TearDownTestSuite() { fs::remove_all(prefix.parent_path()); }

    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_EQ(installStatus, 0) << installLog;
    }

    static fs::path installed(const std::string& part) { return prefix / part; }
    static fs::path documents() { return installed("share/doc/renderers"); }

    // The test's directory emptied and filled with a copy of an installed example folder.
    void copyInstalledExample(const std::string& folder) const {
        // Files left by an earlier example could otherwise stand in for ones missing from this
        // folder.
        for (const auto& entry : fs::directory_iterator(directory)) fs::remove_all(entry.path());
        // The target exists already, so the folder's contents land directly in it and the
        // examples' file names work as plain arguments.
        fs::copy(documents() / "examples" / folder, directory, fs::copy_options::recursive);
    }

    static fs::path prefix;
    static int installStatus;
    static std::string installLog;
};

fs::path Install::prefix;
// Starts as a failure: if the suite's setup stops before running cmake, the tests fail instead of
// looking into an empty prefix.
int Install::installStatus = -1;
std::string Install::installLog;

// The options a program's --help lists: the words that start with one dash
// or two, before a space, "=" or the line's end.
std::set<std::string> optionsListedBy(const std::string& help) {
    std::set<std::string> options;
    // The first group takes the character before the option, the second the option itself:
    // "[--size" gives "--size". The dash inside a word such as "two-sided" follows a letter and
    // does not match, nor does "-1", as a letter must come after the dashes.
    const std::regex option("(^|[ \\[(,|])(--?[a-z][a-z-]*)");
    for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it) options.insert((*it)[2]);
    return options;
}

}  // namespace

TEST_F(Install, EveryProgramGoesToBinWithAManualPageThatNamesEveryOptionOfItsHelp) {
    for (const std::string program : kPrograms) {
        SCOPED_TRACE(program);
        const fs::path binary = installed("bin/" + program);
        ASSERT_TRUE(fs::exists(binary)) << "not installed (or not built): " << binary;
        const Outcome help = run(binary.string(), {"--help"});
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_EQ(help.out.rfind("usage: " + program + " ", 0), 0u) << help.out;
        EXPECT_EQ(help.out, run(program, {"--help"}).out) << "the installed program is the built one";

        std::string page = contentsOf(installed("share/man/man1/" + program + ".1"));
        ASSERT_FALSE(page.empty()) << "no manual page";
        page.erase(std::remove(page.begin(), page.end(), '\\'), page.end());  // "\-\-size" is "--size"
        std::string title = program;
        std::transform(title.begin(), title.end(), title.begin(), ::toupper);
        EXPECT_NE(page.find(".TH " + title + " 1 "), std::string::npos);
        // The source of a page usually has "\-" between name and description, so this search
        // relies on the backslashes having been removed above.
        EXPECT_NE(page.find(".SH NAME\n" + program + " -"), std::string::npos);
        const std::set<std::string> options = optionsListedBy(help.out);
        // Without a lower bound, a help text in which the pattern finds nothing would pass the
        // loop below unchecked.
        EXPECT_GE(options.size(), 4u);
        for (const std::string& option : options) EXPECT_NE(page.find(option), std::string::npos) << option;
    }
}

TEST_F(Install, TheReadmeDocsAndExamplesGoToTheDocumentationFolder) {
    EXPECT_EQ(contentsOf(documents() / "README.md"), contentsOf(RT_SOURCE_DIR "/README.md"));
    for (const char* document : {"scene-format.md", "architecture.md", "lumen.png"})
        EXPECT_EQ(contentsOf(documents() / "docs" / document), contentsOf(fs::path(RT_SOURCE_DIR "/docs") / document))
            << document;
    EXPECT_FALSE(fs::exists(documents() / "docs/man")) << "the manual pages go to share/man only";
    for (const std::string program : kPrograms)
        EXPECT_TRUE(fs::is_directory(documents() / "examples" / program)) << program;
    // "textured" is an example folder but not a program, so the loop above does not reach it.
    EXPECT_TRUE(fs::exists(documents() / "examples/textured/star_decal.png"));
    // A script keeps its permission to run.
    EXPECT_NE(fs::status(documents() / "examples/studio/demo.sh").permissions() & fs::perms::owner_exec,
              fs::perms::none);
}

// Each installed program renders one installed example into the bytes the
// built program writes for it.
TEST_F(Install, TheInstalledProgramsRenderTheInstalledExamplesAsTheBuiltOnesDo) {
    // `image` is the file to compare after the run. It has its own field because the arguments do
    // not always name it: silhouette gets none, and the textured case passes only its scene.
    const struct {
        const char* program;
        const char* folder;
        std::vector<std::string> arguments;
        const char* image;
    } cases[] = {
        {"silhouette", "silhouette", {}, "scene4_depth.tga"},
        {"shapes", "shapes", {"scene1_spheres.txt", "out.png"}, "out.png"},
        {"lumen", "lumen", {"scene3_shadows.txt", "out.tga"}, "out.tga"},
        {"lumen", "textured", {"--size", "128x72", "textured_can.txt"}, "textured_can.png"},
        {"voxel", "voxel", {"--size", "128", "scene1_mirror_spheres.txt", "out.png"}, "out.png"},
        {"chaosplot", "chaosplot",
         {"--input", "fern.txt", "--output", "fern.png", "--size", "120x150", "--points", "20000"}, "fern.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        copyInstalledExample(c.folder);
        const Outcome built = run(c.program, c.arguments);
        ASSERT_EQ(built.status, 0) << built.err;
        const std::string expected = contentsOf(directory / c.image);
        // Two empty results would compare equal and prove nothing.
        ASSERT_FALSE(expected.empty());
        // With the built program's image gone, the installed one has to write its own; a leftover
        // would match itself.
        fs::remove(directory / c.image);
        const Outcome installedRun = run(installed(std::string("bin/") + c.program).string(), c.arguments);
        ASSERT_EQ(installedRun.status, 0) << installedRun.err;
        EXPECT_EQ(installedRun.out, built.out);
        // Compared inside EXPECT_TRUE so that a mismatch does not print the binary contents of
        // both images.
        EXPECT_TRUE(contentsOf(directory / c.image) == expected) << "the images differ";
    }
}

// The installed studio opens the installed example and traces it with `r`.
TEST_F(Install, TheInstalledStudioTracesTheInstalledExample) {
    const std::string studioProgram = installed("bin/studio").string();
    const std::string why = xtest::StudioSession::unavailable(studioProgram);
    // Comparing with the empty string makes a studio that cannot run here a failure that shows the
    // reason, not a skipped test.
    ASSERT_EQ(why, "");
    xtest::StudioSession studio(studioProgram);
    // The session has a folder of its own, which must hold the example before the studio is opened
    // on it.
    for (const auto& entry : fs::directory_iterator(documents() / "examples/studio"))
        fs::copy(entry.path(), studio.path(entry.path().filename().string()));
    ASSERT_TRUE(studio.open({"--size", "96", "--output", "view.tga"})) << studio.errors();
    ASSERT_TRUE(studio.render()) << studio.output() << studio.errors();
    const std::unique_ptr<Image> view = Image::LoadTGA(studio.path("view.tga").c_str());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Width(), 96);
    EXPECT_EQ(view->Height(), 96);
    std::set<std::vector<float>> colours;
    // Every eighth pixel both ways gives 12 x 12 = 144 samples of the 96 x 96 view. The set keeps
    // each distinct colour once, and at least four must remain.
    for (int y = 0; y < view->Height(); y += 8)
        for (int x = 0; x < view->Width(); x += 8) {
            const Vec3f& c = view->GetPixel(x, y);
            colours.insert({c.r(), c.g(), c.b()});
        }
    EXPECT_GT(colours.size(), 3u) << "the view shows the mesh, not one flat colour";
}
