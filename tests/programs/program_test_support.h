#pragma once
// Helpers of the ray casters' program tests: a fresh temporary working
// directory per test, the built program run in it, and the bytes of the
// images it wrote.

#include <gtest/gtest.h>
#include <sys/wait.h>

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

    // Runs the built program without arguments in the test's directory.
    Outcome run(const std::string& program) const {
        const std::string command = "cd '" + directory.string() + "' && '" + RT_BIN_DIR + "/" + program +
                                    "' > stdout.txt 2> stderr.txt";
        const int raw = std::system(command.c_str());
        const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return {status, contentsOf(directory / "stdout.txt"), contentsOf(directory / "stderr.txt")};
    }

    std::unique_ptr<Image> image(const std::string& name) const {
        return Image::LoadTGA((directory / name).string().c_str());
    }

    static Bytes bytesAt(const Image& image, int x, int y) {
        const Vec3f& c = image.GetPixel(x, y);
        return {int(std::lround(c.r() * 255)), int(std::lround(c.g() * 255)), int(std::lround(c.b() * 255))};
    }

    fs::path directory;
};

}  // namespace program_test
