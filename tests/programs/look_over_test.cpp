// The look over a batch list before its first render, run through the built
// programs: by default a warning line at each name that will stop the batch,
// and then the run it would have been; with --check-first the faults end the
// run before anything renders.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/programs/program_test_support.h"

namespace {

class LookOver : public program_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        write("ball.txt", kScene);
    }
    bool exists(const std::string& name) const { return program_test::fs::exists(directory / name); }

    static constexpr const char* kScene =
        "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }\n"
        "Background { color 0.3 0.5 0.7 ambientLight 0.2 0.2 0.2 }\n"
        "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.6 0.4 0.2 } }\n"
        "Group { num_objects 1 MaterialIndex 0 Sphere { center 0 0 0 radius 1 } }\n";
};

// lumen and voxel read the same scenes (shapes has no Materials section).
// Three entries, the second and third bad: the columns below are those of
// each entry's scene and image names on the list's one line.
const char* const kList = "RENDER ball.txt a.tga RENDER nosuch.txt b.tga RENDER ball.txt nowhere/c.tga\n";
const std::string kNoScene = "list.txt:1:30: cannot open \"nosuch.txt\": No such file or directory";
const std::string kNoFolder =
    "list.txt:1:63: \"nowhere/c.tga\": cannot write the image in folder \"nowhere\": No such file or directory";
const std::string kStops = " (the batch will stop at this entry)";

TEST_F(LookOver, ByDefaultWarnsAtTheStartAndThenRunsAsBefore) {
    write("list.txt", kList);
    for (const char* program : {"lumen", "voxel"}) {
        SCOPED_TRACE(program);
        const program_test::Outcome outcome = run(program, {"list.txt"});
        EXPECT_EQ(outcome.status, 1);
        const std::vector<std::string> err = program_test::linesOf(outcome.err);
        ASSERT_GE(err.size(), 4u) << outcome.err;
        EXPECT_EQ(err[0], "list.txt:1:30: warning: cannot open \"nosuch.txt\": No such file or directory" + kStops);
        EXPECT_EQ(err[1], "list.txt:1:63: warning: \"nowhere/c.tga\": cannot write the image in folder \"nowhere\": "
                          "No such file or directory" + kStops);
        // Then the batch as it always ran: the first image, and the stop at the second entry.
        EXPECT_EQ(err[2], "list.txt:1:30: cannot open \"nosuch.txt\": No such file or directory");
        EXPECT_NE(outcome.out.find("RENDERING ball.txt --> a.tga\n"), std::string::npos) << outcome.out;
        EXPECT_NE(outcome.out.find("RENDERING nosuch.txt --> b.tga\n"), std::string::npos) << outcome.out;
        EXPECT_TRUE(exists("a.tga"));
        program_test::fs::remove(directory / "a.tga");
    }
}

TEST_F(LookOver, CheckFirstRefusesTheRunBeforeTheFirstRender) {
    write("list.txt", kList);
    write("broken.txt", "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }\nGroup { num_objects 1 Sphre");
    write("broken_list.txt", "RENDER ball.txt a.tga RENDER broken.txt b.tga\n");
    mkdir((directory / "folder.tga").c_str(), 0755);
    write("folder_list.txt", "RENDER ball.txt folder.tga\n");
    write("long_word.txt", "RENDER ball.txt a.tga " + std::string(120, 'w') + "\n");
    write("bad_number.txt", "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size x }\n");
    write("number_list.txt", "RENDER bad_number.txt a.tga\n");
    write("no_camera.txt", "Group { num_objects 0 }\n");
    write("camera_list.txt", "RENDER ball.txt a.tga RENDER no_camera.txt b.tga\n");
    const struct {
        const char* list;
        std::vector<std::string> err;  // the start of each line
    } cases[] = {
        {"list.txt", {kNoScene, kNoFolder}},
        {"broken_list.txt", {"broken.txt:2:23: "}},  // then the reader's own words
        {"folder_list.txt", {"folder_list.txt:1:17: \"folder.tga\": cannot write the image over a folder"}},
        {"long_word.txt", {"long_word.txt:1:23: a word of more than 99 characters"}},
        {"number_list.txt", {"bad_number.txt:1:67: expected a number in OrthographicCamera, found \"x\""}},
        {"camera_list.txt", {"no_camera.txt: the scene has no camera to render through"}},
    };
    for (const auto& c : cases) {
        for (const char* program : {"lumen", "voxel"}) {
            SCOPED_TRACE(std::string(program) + " " + c.list);
            const program_test::Outcome outcome = run(program, {"--check-first", c.list});
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.out.find("RENDERING"), std::string::npos) << outcome.out;
            // Nor what a reader prints on standard output as it stops: the scene is only looked at.
            EXPECT_EQ(outcome.out.find("Unknown token"), std::string::npos) << outcome.out;
            EXPECT_EQ(outcome.out.find("Error trying"), std::string::npos) << outcome.out;
            const std::vector<std::string> err = program_test::linesOf(outcome.err);
            ASSERT_EQ(err.size(), c.err.size()) << outcome.err;
            for (std::size_t i = 0; i < err.size(); ++i) EXPECT_EQ(err[i].rfind(c.err[i], 0), 0u) << err[i];
            EXPECT_FALSE(exists("a.tga"));
        }
    }
}

// The output without voxel's two clock lines, which differ from run to run.
std::string withoutClockLines(const std::string& out) {
    std::string kept;
    for (const std::string& line : program_test::linesOf(out))
        if (line.find("  total time ") != 0 && line.find("  rays per second ") != 0) kept += line + "\n";
    return kept;
}

TEST_F(LookOver, CheckFirstOnAGoodListChangesNothing) {
    write("list.txt", "RENDER ball.txt a.tga\nRENDER ball.txt b.tga\n");
    for (const char* program : {"lumen", "voxel"}) {
        SCOPED_TRACE(program);
        const program_test::Outcome plain = run(program, {"list.txt"});
        const std::string a = program_test::contentsOf(directory / "a.tga");
        const program_test::Outcome checked = run(program, {"list.txt", "--check-first"});
        EXPECT_EQ(plain.status, 0);
        EXPECT_EQ(checked.status, 0);
        EXPECT_EQ(withoutClockLines(checked.out), withoutClockLines(plain.out));
        EXPECT_EQ(checked.err, "");
        EXPECT_EQ(plain.err, "");
        EXPECT_EQ(program_test::contentsOf(directory / "a.tga"), a);
    }
}

// Each run looks only at the entries of its own shard.
TEST_F(LookOver, AShardLooksAtItsOwnEntries) {
    write("list.txt", kList);
    const program_test::Outcome first = run("lumen", {"--check-first", "list.txt"}, {"RT_SHARD=0/3"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(exists("a.tga"));
    const program_test::Outcome third = run("lumen", {"--check-first", "list.txt"}, {"RT_SHARD=2/3"});
    EXPECT_EQ(third.status, 1);
    EXPECT_EQ(program_test::linesOf(third.err), std::vector<std::string>{kNoFolder});
}

// A scene and an image on the command line: checking first places the
// problem at its argument.
TEST_F(LookOver, CheckFirstOnTheCommandLineNamesTheArgument) {
    const program_test::Outcome outcome = run("lumen", {"--check-first", "nosuch.txt", "out.tga"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "lumen: argument 2: cannot open \"nosuch.txt\": No such file or directory\n");
}

// An image name this user may not replace is warned about at the start and
// refused, the file kept, before its scene is rendered.
TEST_F(LookOver, AnImageThisUserMayNotReplaceIsRefusedAndKept) {
    runUnprivileged();
    write("readonly.tga", "a good picture");
    chmod((directory / "readonly.tga").c_str(), 0444);
    write("list.txt", "RENDER ball.txt readonly.tga\n");
    const program_test::Outcome outcome = run("lumen", {"list.txt"}, {"RT_PROGRESS=1"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "RENDERING ball.txt --> readonly.tga\n");
    const std::vector<std::string> err = program_test::linesOf(outcome.err);
    ASSERT_EQ(err.size(), 3u) << outcome.err;  // no progress line: nothing rendered
    const std::string refusal = "cannot write the image over the existing file: Permission denied";
    EXPECT_EQ(err[0], "list.txt:1:17: warning: \"readonly.tga\": " + refusal + kStops);
    EXPECT_EQ(err[1], "readonly.tga: " + refusal);
    EXPECT_NE(err[2].find("Check `refused.empty()' failed."), std::string::npos) << err[2];
    EXPECT_EQ(program_test::contentsOf(directory / "readonly.tga"), "a good picture");
}

}  // namespace
