#pragma once
// Helpers of the program tests: a fresh temporary working directory per
// test, the built program run in it, and the bytes of the images it wrote.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "image/image.h"

namespace program_test {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out, err;
};

inline std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// The argument as one word for the shell, whatever characters it holds.
inline std::string quoted(const std::string& argument) {
    std::string word = "'";
    for (char c : argument) word += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// An image's pixel as the bytes written to the file.
using Bytes = std::array<int, 3>;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "program_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    void TearDown() override { fs::remove_all(directory); }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(directory / name) << text;
    }

    // Runs the built program (or, for a name with a "/", the program at that
    // path) with these arguments in the test's directory, with the
    // environment's "NAME=value" settings added. The files its
    // output is caught in are removed again, so that a test sees only what
    // the program wrote.
    Outcome run(const std::string& program, const std::vector<std::string>& arguments = {},
                const std::vector<std::string>& environment = {}) const {
        std::string command = "cd " + quoted(directory.string()) + " && env";
        for (const std::string& setting : environment) command += " " + quoted(setting);
        if (!launcher.empty()) command += " " + launcher;
        command += " " + quoted(program.find('/') == std::string::npos ? RT_BIN_DIR "/" + program : program);
        for (const std::string& argument : arguments) command += " " + quoted(argument);
        command += " > stdout.txt 2> stderr.txt";
        const int raw = std::system(command.c_str());
        const Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, contentsOf(directory / "stdout.txt"),
                              contentsOf(directory / "stderr.txt")};
        fs::remove(directory / "stdout.txt");
        fs::remove(directory / "stderr.txt");
        return outcome;
    }

    // A command line the program refuses before any work: status 1, nothing on
    // standard output, and on standard error `firstLine` and then the usage.
    void expectRefusedWithUsage(const std::string& program, const std::vector<std::string>& arguments,
                                const std::string& firstLine) const {
        SCOPED_TRACE(firstLine);
        const Outcome outcome = run(program, arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        const std::vector<std::string> lines = linesOf(outcome.err);
        ASSERT_EQ(lines.size(), 2u) << outcome.err;
        EXPECT_EQ(lines[0], firstLine);
        EXPECT_EQ(lines[1].rfind("usage: " + program + " ", 0), 0u) << lines[1];
    }

    std::unique_ptr<Image> image(const std::string& name) const {
        return Image::LoadTGA((directory / name).string().c_str());
    }

    static Bytes bytesAt(const Image& image, int x, int y) {
        const Vec3f& c = image.GetPixel(x, y);
        return {int(std::lround(c.r() * 255)), int(std::lround(c.g() * 255)), int(std::lround(c.b() * 255))};
    }

    // Runs the programs as an ordinary user from here on: under root, through
    // setpriv with the ids of `nobody`, the test's directory opened to it.
    void runUnprivileged() {
        if (geteuid() != 0) return;
        fs::permissions(directory, fs::perms::all);
        launcher = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }

    fs::path directory;
    std::string launcher;  // the command the programs run through, if any
};

}  // namespace program_test
