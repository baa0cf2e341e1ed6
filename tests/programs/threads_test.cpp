// The settings every ray caster reads from its environment (RT_THREADS,
// RT_PROGRESS, RT_SHARD), run on the built programs: refused values, the same
// failure report for every thread count, shards that add up to the whole
// list, and the progress line on a terminal.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/programs/program_test_support.h"

namespace {

using program_test::contentsOf;
using program_test::linesOf;
using program_test::Outcome;

// The tests here put scene and list files in the fixture's directory, start built programs as
// child processes and judge them by exit status, console text and the .tga files left behind. Most
// go through run(), which hands back the status and both output streams; runOnTerminal() instead
// gives the child a pseudo-terminal for standard error. Expected values are either literals or a
// baseline taken from a plain or one-thread run of the same program. Since images() lists whatever
// lies in the directory, tests that run a program repeatedly delete its images between runs.
const std::filesystem::path kGoldenInputs = std::filesystem::path(RT_SOURCE_DIR) / "tests/golden/inputs";

// A sphere of the given colour and radius, seen from straight above, in the
// scene language of lumen and voxel, or of shapes (whose materials are
// plain colours given in the group).
std::string sphereScene(const std::string& color, const std::string& radius, bool forShapes = false) {
    // In the shapes form the colour sits inside the group; in the other form the group only names
    // index 0 and the colour goes into the Materials block below.
    const std::string material = forShapes ? "Material { diffuseColor " + color + " }" : "MaterialIndex 0";
    return "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 3 }\n"
           "Lights { numLights 1 DirectionalLight { direction 0 0 -1 color 1 1 1 } }\n"
           "Background { color 0.1 0.2 0.3 ambientLight 0.2 0.2 0.2 }\n" +
           (forShapes ? "" : "Materials { numMaterials 1 PhongMaterial { diffuseColor " + color + " } }\n") +
           "Group { numObjects 1 " + material + " Sphere { center 0 0 0 radius " + radius + " } }\n";
}

// The list file each batch program reads.
std::string listFileOf(const std::string& program) { return program == "voxel" ? "scenelist.txt" : "scene_list.txt"; }

// voxel's two lines that tell the time taken, which differ from run to run.
bool isClockLine(const std::string& line) {
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test that ignores the changing numbers after the label.
    return line.rfind("  total time ", 0) == 0 || line.rfind("  rays per second ", 0) == 0;
}

// Every kept line is given its own newline, so two outputs compare equal when their remaining
// lines and the order of those lines agree.
std::string withoutClockLines(const std::string& out) {
    std::string kept;
    for (const std::string& line : linesOf(out))
        if (!isClockLine(line)) kept += line + "\n";
    return kept;
}

// Matches whole lines only, which keeps "RENDERING a.txt --> a.tga" apart from "RENDERING
// COMPLETE". The set covers the wording of all the batch programs, so callers need not say which
// one ran.
bool isStartOrEndLine(const std::string& line) {
    return line == "--PROGRAM STARTED--" || line == "--PROGRAM COMPLETE--" || line == "RENDERING COMPLETE";
}

std::vector<std::string> startAndEndLines(const std::string& out) {
    std::vector<std::string> lines = linesOf(out);
    // remove_if moves the wanted lines to the front in their original order and erase cuts off the
    // rest, so a swapped start and end would still show in a comparison.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const std::string& l) { return !isStartOrEndLine(l); }),
                lines.end());
    return lines;
}

// Adds to the shared fixture the two file helpers these tests need; both work on its directory,
// where the programs also read and write.
class Settings : public program_test::ProgramTest {
protected:
    // copy_file without options throws if the target already exists, so a name can be copied only
    // once per test.
    void copyGoldenInput(const std::string& name) const {
        std::filesystem::copy_file(kGoldenInputs / name, directory / name);
    }
    std::vector<std::string> images() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            if (entry.path().extension() == ".tga") names.push_back(entry.path().filename().string());
        // Directory iteration comes in no set order; sorting lets callers compare with a literal
        // list of names.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The rows take each rule at and around its limits: 0 and 1025 for the threads, i equal to n, n
// one too large, n of zero, and forms such as "04", "01/3" or an empty value that a lenient number
// parser might let through.
TEST_F(Settings, ABadValueStopsTheProgramBeforeItReadsOrWritesAnything) {
    const struct {
        const char* program;
        const char* setting;
        const char* value;
        const char* rule;
    } cases[] = {
        {"silhouette", "RT_THREADS", "0", "a whole number from 1 to 1024"},
        {"shapes", "RT_THREADS", "1025", "a whole number from 1 to 1024"},
        {"lumen", "RT_THREADS", "", "a whole number from 1 to 1024"},
        {"voxel", "RT_THREADS", "04", "a whole number from 1 to 1024"},
        {"silhouette", "RT_PROGRESS", "2", "0 or 1"},
        {"lumen", "RT_PROGRESS", "", "0 or 1"},
        {"voxel", "RT_PROGRESS", "yes", "0 or 1"},
        {"shapes", "RT_SHARD", "3/3", "i/n with 0 <= i < n <= 10000"},
        {"lumen", "RT_SHARD", "1", "i/n with 0 <= i < n <= 10000"},
        {"voxel", "RT_SHARD", "0/10001", "i/n with 0 <= i < n <= 10000"},
        {"lumen", "RT_SHARD", "01/3", "i/n with 0 <= i < n <= 10000"},
        {"lumen", "RT_SHARD", "-1/3", "i/n with 0 <= i < n <= 10000"},
        {"lumen", "RT_SHARD", "0/0", "i/n with 0 <= i < n <= 10000"},
        {"lumen", "RT_SHARD", "1/2/3", "i/n with 0 <= i < n <= 10000"},
        {"voxel", "RT_SHARD", "", "i/n with 0 <= i < n <= 10000"},
    };
    // The scene and both list names are in place, so the refusal is seen to come from the setting
    // and not from a missing file.
    write("scene4.txt", sphereScene("1 1 1", "1"));
    for (const char* list : {"scene_list.txt", "scenelist.txt"}) write(list, "RENDER scene4.txt out.tga\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.setting + "=\"" + c.value + "\"");
        const Outcome outcome = run(c.program, {}, {std::string(c.setting) + "=" + c.value});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        // The whole of standard error is compared, so nothing may come before or after the one
        // line, for example: voxel: RT_THREADS must be a whole number from 1 to 1024, not "04".
        EXPECT_EQ(outcome.err,
                  std::string(c.program) + ": " + c.setting + " must be " + c.rule + ", not \"" + c.value + "\"\n");
        EXPECT_EQ(images(), std::vector<std::string>{});
    }
}

// Each program reads only the settings it has a use for: a value meant for
// a batch program is no fault of silhouette's or chaosplot's.
TEST_F(Settings, AProgramIgnoresTheSettingsItHasNoUseFor) {
    write("scene4.txt", "OrthographicCamera { center 0 0 14 direction 0 0 -1 up 0 1 0 size 4 }\n"
                        "Background { color 0 0 0 }\n"
                        "Group { num_objects 1 Material { diffuseColor 1 1 1 } Sphere { center 0 0 0 radius 1 } }\n");
    write("fern.txt", "1\n1 0.5 0 0 0 0.5 0 0 0 1\n");
    // The ignored values are ones that other programs refuse: 3/3 has i equal to n, and "yes" is
    // neither 0 nor 1. A program that checked them after all would fail here.
    const struct {
        const char* program;
        std::vector<std::string> arguments;
        std::vector<std::string> ignored;
    } cases[] = {
        {"silhouette", {}, {"RT_SHARD=3/3"}},
        {"chaosplot", {"-input", "fern.txt", "-output", "fern.tga"}, {"RT_SHARD=3/3", "RT_PROGRESS=yes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // The run without the settings is the baseline; the second run must succeed, print the
        // same text and write nothing to standard error.
        const Outcome plain = run(c.program, c.arguments);
        const Outcome ignoring = run(c.program, c.arguments, c.ignored);
        EXPECT_EQ(plain.status, 0) << plain.err;
        EXPECT_EQ(ignoring.status, 0) << ignoring.err;
        EXPECT_EQ(ignoring.out, plain.out);
        EXPECT_EQ(ignoring.err, "");
    }
}

TEST_F(Settings, ShardsAtTheEdgesOfTheirRangeAreAccepted) {
    // The entry at position p, counted from 0, belongs to shard i/n when p % n == i. With two
    // entries, 1/2 takes position 1 (b.tga), 0/10000 takes position 0 (a.tga), and 9999/10000
    // matches neither and yet must succeed.
    const struct {
        const char* shard;
        std::vector<std::string> images;
    } cases[] = {
        {"0/1", {"a.tga", "b.tga"}},
        {"1/2", {"b.tga"}},
        {"9999/10000", {}},
        {"0/10000", {"a.tga"}},
    };
    write("s.txt", sphereScene("1 0 0", "0.5"));
    write("scenelist.txt", "RENDER s.txt a.tga RENDER s.txt b.tga\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shard);
        const Outcome outcome = run("voxel", {}, {std::string("RT_SHARD=") + c.shard});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(images(), c.images);
        const std::vector<std::string> ownLines{"--PROGRAM STARTED--", "--PROGRAM COMPLETE--"};
        // Even a shard without entries prints the start and end lines.
        EXPECT_EQ(startAndEndLines(outcome.out), ownLines);
        // Clears the way for the next case, whose images() must show only its own files. The names
        // are collected in a vector first, so the deletion does not disturb a running directory
        // iteration.
        for (const std::string& name : images()) std::filesystem::remove(directory / name);
    }
}

TEST_F(Settings, TheFirstFailingPixelGivesTheOneThreadReportForEveryThreadCount) {
    copyGoldenInput("sphere.txt");
    copyGoldenInput("two_singular.txt");
    for (const std::string program : {"lumen", "voxel"}) {
        SCOPED_TRACE(program);
        // The failing scene stands in the middle: the entry before it must leave its image, and
        // the one after it must never be reached.
        write(listFileOf(program),
              "RENDER sphere.txt first.tga RENDER two_singular.txt bad.tga RENDER sphere.txt never.tga\n");
        // The one-thread run sets the reference for status, text and image that every other thread
        // count is held to.
        const Outcome one = run(program, {}, {"RT_THREADS=1"});
        EXPECT_EQ(one.status, 1);
        // Stops the test here, because back() on an empty vector is undefined.
        ASSERT_FALSE(linesOf(one.out).empty());
        EXPECT_EQ(linesOf(one.out).back(), "Matrix::Inverse --- singular matrix, can't invert!");
        EXPECT_NE(one.err.find("Check `std::fabs(det) >= epsilon' failed.\n"), std::string::npos) << one.err;
        const std::string firstImage = contentsOf(directory / "first.tga");
        // An empty baseline would make the byte comparison below worthless.
        ASSERT_FALSE(firstImage.empty());
        for (const char* threads : {"2", "7", "64"}) {
            SCOPED_TRACE(std::string("RT_THREADS=") + threads);
            // Without this, a run that wrote no image could pass on the file left by the run
            // before.
            std::filesystem::remove(directory / "first.tga");
            const Outcome many = run(program, {}, {std::string("RT_THREADS=") + threads});
            EXPECT_EQ(many.status, one.status);
            EXPECT_EQ(withoutClockLines(many.out), withoutClockLines(one.out));
            EXPECT_EQ(many.err, one.err);
            // Compared inside EXPECT_TRUE so that a mismatch does not dump the raw image bytes
            // into the report.
            EXPECT_TRUE(contentsOf(directory / "first.tga") == firstImage) << "first.tga differs";
            EXPECT_EQ(images(), std::vector<std::string>{"first.tga"}) << "the failing entry writes no image";
        }
        // The next program uses the same image names and has to start without them.
        std::filesystem::remove(directory / "first.tga");
    }
}

// The output's lines without the program's start and end lines and the
// statistics' clock lines, grouped per entry (a group starts at its
// "RENDERING" line).
std::vector<std::string> entryBlocks(const std::string& out) {
    std::vector<std::string> blocks;
    for (const std::string& line : linesOf(out)) {
        // This has to come before the "RENDERING " test below: "RENDERING COMPLETE" has the same
        // prefix and would open a block of its own.
        if (isStartOrEndLine(line)) continue;
        if (isClockLine(line)) continue;
        if (line.rfind("RENDERING ", 0) == 0) blocks.emplace_back();
        // Reports the stray line but lets the function go on, since the ASSERT macros cannot be
        // used in a function that returns a value; the check below then keeps back() off an empty
        // vector.
        EXPECT_FALSE(blocks.empty()) << "a line before the first entry: " << line;
        if (!blocks.empty()) blocks.back() += line + "\n";
    }
    return blocks;
}

TEST_F(Settings, ShardsOfAListRenderTheWholeListBetweenThem) {
    const char* colors[] = {"1 0 0", "0 1 0", "0 0 1", "1 1 0", "0 1 1"};
    for (const std::string program : {"shapes", "lumen", "voxel"}) {
        SCOPED_TRACE(program);
        std::string list;
        for (int i = 0; i < 5; ++i) {
            const std::string name = "s" + std::to_string(i);
            // Each entry has its own colour and a radius from 0.3 to 1.1 in steps of 0.2, so an
            // image written under another entry's name would differ in its bytes.
            write(name + ".txt", sphereScene(colors[i], std::to_string(0.3 + 0.2 * i), program == "shapes"));
            list += "RENDER " + name + ".txt " + name + ".tga\n";
        }
        write(listFileOf(program), list);
        const Outcome whole = run(program);
        ASSERT_EQ(whole.status, 0) << whole.err;
        std::map<std::string, std::string> wholeImages;
        for (const std::string& name : images()) {
            wholeImages[name] = contentsOf(directory / name);
            // The whole run's images are kept in memory and deleted, so files compared later can
            // only come from the shards.
            std::filesystem::remove(directory / name);
        }
        ASSERT_EQ(wholeImages.size(), 5u);

        std::vector<std::vector<std::string>> shardBlocks;
        for (int shard = 0; shard < 3; ++shard) {
            const Outcome part = run(program, {}, {"RT_SHARD=" + std::to_string(shard) + "/3"});
            ASSERT_EQ(part.status, 0) << part.err;
            EXPECT_EQ(startAndEndLines(part.out), startAndEndLines(whole.out)) << "every shard keeps them";
            shardBlocks.push_back(entryBlocks(part.out));
        }
        // Positions 0 to 4 split over three shards as 0 and 3, 1 and 4, and 2 alone.
        EXPECT_EQ(shardBlocks[0].size(), 2u);
        EXPECT_EQ(shardBlocks[1].size(), 2u);
        EXPECT_EQ(shardBlocks[2].size(), 1u);
        std::vector<std::string> together;
        for (std::size_t entry = 0; entry < 5; ++entry) {
            // Undoes the split: entry e is block e / 3 of shard e % 3, so entry 4 is the second
            // block of shard 1. The bound check matters because the size checks above do not stop
            // the test.
            const std::vector<std::string>& blocks = shardBlocks[entry % 3];
            if (entry / 3 < blocks.size()) together.push_back(blocks[entry / 3]);
        }
        EXPECT_EQ(together, entryBlocks(whole.out));
        for (const auto& [name, bytes] : wholeImages) {
            EXPECT_TRUE(contentsOf(directory / name) == bytes) << name << " differs";
            // The names come up again for the next program in the loop.
            std::filesystem::remove(directory / name);
        }
    }
}

TEST_F(Settings, TheSlurmArrayScriptRendersTheShardOfItsTask) {
    // The scenes are identical but for their names, so the file names in the log and of the images
    // tell which entries were rendered.
    for (int i = 0; i < 5; ++i) write("s" + std::to_string(i) + ".txt", sphereScene("1 0 0", "0.5"));
    write("scenelist.txt", "RENDER s0.txt a.tga RENDER s1.txt b.tga RENDER s2.txt c.tga RENDER s3.txt d.tga "
                           "RENDER s4.txt e.tga\n");
    // Task 5 of an array numbered 4 to 6: shard 1 of 3, the entries at positions 1 and 4.
    const std::string command = "cd " + program_test::quoted(directory.string()) +
                                " && SLURM_ARRAY_TASK_ID=5 SLURM_ARRAY_TASK_MIN=4 SLURM_ARRAY_TASK_COUNT=3 "
                                "SLURM_CPUS_PER_TASK=2 bash " RT_SOURCE_DIR "/examples/cluster/render-array.sbatch " +
                                program_test::quoted(RT_BIN_DIR "/voxel") + " .";
    // system() returns 0 only if the whole command succeeded; the && makes a failed cd count as
    // well.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(images(), (std::vector<std::string>{"b.tga", "e.tga"}));
    // The log carries the shard number 1, not the task number 5.
    const std::vector<std::string> blocks = entryBlocks(contentsOf(directory / "shard-1.log"));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].rfind("RENDERING s1.txt --> b.tga\n", 0), 0u);
    EXPECT_EQ(blocks[1].rfind("RENDERING s4.txt --> e.tga\n", 0), 0u);
}

// Both are collected by runOnTerminal(); when no terminal could be opened the text is empty and
// the status is -1.
struct TerminalRun {
    std::string text;  // what the program wrote on standard error
    int status;        // as waitpid gives it
};

// Runs the program with standard error on a terminal (a pseudo-terminal
// here), with the given settings; standard output is dropped. With
// signalOnProgress, that signal is sent as soon as a progress line shows.
TerminalRun runOnTerminal(const std::filesystem::path& directory, const std::string& program,
                          const std::vector<std::string>& environment, int signalOnProgress = 0) {
    int terminal = -1, side = -1;
    if (openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return {"", -1};
    }
    const pid_t child = fork();
    if (child == 0) {
        // The child keeps only the program's end of the terminal; the reading end belongs to the
        // parent.
        close(terminal);
        dup2(side, STDERR_FILENO);
        // _exit leaves at once, without flushing output buffers copied from the test process or
        // running its exit handlers. The same status 127 marks a failed exec below.
        if (freopen("/dev/null", "w", stdout) == nullptr || chdir(directory.c_str()) != 0) _exit(127);
        // putenv stores the pointer itself, not a copy; the strings live in the caller's vector,
        // which the child still holds when execl passes the environment on.
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        const std::string path = RT_BIN_DIR "/" + program;
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed, since on success it does not return.
        _exit(127);
    }
    // The parent has to give up its copy: as long as any copy of this end is open, the read below
    // would keep waiting after the child is gone.
    close(side);
    std::string text;
    char buffer[4096];
    bool signalled = false;
    for (;;) {
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR) break;  // EIO: the child closed its side
        // Searches all the text so far, because the sequence may arrive split over two reads. The
        // flag limits this to one signal, and the child has not been waited for yet, so its
        // process id is still its own.
        if (signalOnProgress != 0 && !signalled && text.find(" left\033[K") != std::string::npos) {
            kill(child, signalOnProgress);
            signalled = true;
        }
    }
    close(terminal);
    int status = 0;
    // Waits only after the output has been read to its end; a child blocked on a full terminal
    // buffer would otherwise never finish.
    waitpid(child, &status, 0);
    return {text, status};
}

std::string stderrOnTerminal(const std::filesystem::path& directory, const std::string& program,
                             const std::vector<std::string>& environment) {
    const TerminalRun run = runOnTerminal(directory, program, environment);
    // Uses EXPECT so that the text is still returned and the caller can report on it.
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.text;
    return run.text;
}

TEST_F(Settings, ATerminalShowsOneProgressLinePerImageErasedWhenItIsDone) {
    write("a.txt", sphereScene("1 0 0", "1"));
    write("scene_list.txt", "RENDER a.txt first.tga RENDER a.txt second.tga\n");
    // RT_PROGRESS is not passed here: the terminal alone has to bring the progress line out.
    const std::string shown = stderrOnTerminal(directory, "lumen", {"RT_THREADS=3"});
    for (const char* image : {"first.tga", "second.tga"}) {
        const std::size_t at = shown.find(std::string("\r") + image + ": ");
        // Must stop the test on failure, since the searches below start from this position.
        ASSERT_NE(at, std::string::npos) << image << " in: " << shown;
        EXPECT_NE(shown.find("% of columns, ", at), std::string::npos);
        EXPECT_NE(shown.find(" elapsed, about ", at), std::string::npos);
        EXPECT_NE(shown.find(" left\033[K", at), std::string::npos);
    }
    // Nothing is left behind: the last thing written erases the line.
    const std::string erase = "\r\033[K";
    // Guards the subtraction below, which would wrap around for a shorter text.
    ASSERT_GE(shown.size(), erase.size());
    EXPECT_EQ(shown.substr(shown.size() - erase.size()), erase);
    EXPECT_EQ(shown.find('\n'), std::string::npos) << "the progress line never ends a line";

    // The setting 0 wins over the terminal: nothing at all is written, not even an erase sequence.
    EXPECT_EQ(stderrOnTerminal(directory, "lumen", {"RT_PROGRESS=0"}), "");
}

TEST_F(Settings, NoProgressLineOffATerminalUnlessAskedFor) {
    write("a.txt", sphereScene("1 0 0", "1"));
    write("scene_list.txt", "RENDER a.txt first.tga\n");
    // Standard error is captured by run() here and no setting asks for progress, so it must stay
    // empty.
    EXPECT_EQ(run("lumen").err, "");
    const Outcome forced = run("lumen", {}, {"RT_PROGRESS=1", "RT_THREADS=1"});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.out, "RENDERING a.txt --> first.tga\nRENDERING COMPLETE\n");
    // Off a terminal: plain lines, one per tenth of the 512 columns (on one
    // thread the loop reports after every column) and one at the end.
    EXPECT_EQ(forced.err.find_first_of("\r\033"), std::string::npos) << ::testing::PrintToString(forced.err);
    const std::vector<std::string> lines = linesOf(forced.err);
    // Nine lines for 10% to 90% and the closing 100% line; the ASSERT protects the indexing that
    // follows.
    ASSERT_EQ(lines.size(), 10u) << forced.err;
    for (int tenth = 1; tenth <= 9; ++tenth) {
        const std::string start = "first.tga: " + std::to_string(tenth * 10) + "% of columns, ";
        EXPECT_EQ(lines[tenth - 1].rfind(start, 0), 0u) << lines[tenth - 1];
        EXPECT_NE(lines[tenth - 1].find(" elapsed, about "), std::string::npos) << lines[tenth - 1];
        EXPECT_EQ(lines[tenth - 1].substr(lines[tenth - 1].size() - 5), " left") << lines[tenth - 1];
    }
    // The closing line has no estimate of the time left, so it ends with the elapsed time.
    EXPECT_EQ(lines[9].rfind("first.tga: 100% of columns, ", 0), 0u) << lines[9];
    EXPECT_EQ(lines[9].substr(lines[9].size() - 8), " elapsed") << lines[9];
}

// A signal that ends the program while the line stands erases it first, and
// the program still ends as the signal would have it.
TEST_F(Settings, ASignalEndingTheProgramErasesTheTerminalsProgressLine) {
    std::string spheres;
    // Spreads the centres over x from -8 to 8, y from -6 to 6 and z from 0 down to -6: i = 20
    // gives -5 1 -6. Many reflecting spheres on a single thread keep the first image going long
    // enough for the signal to land in it.
    for (int i = 0; i < 300; ++i)
        spheres += "Sphere { center " + std::to_string(i % 17 - 8) + " " + std::to_string(i % 13 - 6) + " -" +
                   std::to_string(i % 7) + " radius 0.4 }\n";
    write("many.txt", "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 20 }\n"
                      "Lights { numLights 1 DirectionalLight { direction -1 -1 -1 color 1 1 1 } }\n"
                      "Background { color 0 0 0 ambientLight 0.1 0.1 0.1 }\n"
                      "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.5 0.5 0.5 reflectiveColor 0.5 0.5 0.5 } }\n"
                      "Group { num_objects 300 MaterialIndex 0\n" + spheres + "}\n");
    // Two more entries follow, so the program still has work to do when the signal comes, and the
    // name b.tga would give away a signal that came too late.
    write("scene_list.txt", "RENDER many.txt a.tga RENDER many.txt b.tga RENDER many.txt c.tga\n");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const TerminalRun run = runOnTerminal(directory, "lumen", {"RT_THREADS=1"}, signal);
        // Holds only if the signal itself ended the process; a handler that cleaned up and then
        // called exit would not pass.
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal) << run.text;
        const std::string erase = "\r\033[K";
        ASSERT_GE(run.text.size(), erase.size());
        // The erase sequence has to be the very last output, so no progress update may follow it.
        EXPECT_EQ(run.text.substr(run.text.size() - erase.size()), erase) << ::testing::PrintToString(run.text);
        EXPECT_EQ(run.text.find("b.tga"), std::string::npos) << "signalled while the first image rendered";
    }
}

}  // namespace
