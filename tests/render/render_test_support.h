#pragma once
// Helpers of the render tests: scenes read from strings, checks turned into
// exceptions, vector comparisons, and a scratch working directory for the
// drivers' fixed files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "scene/scene_parser.h"
#include "tests/support/check_capture.h"
#include "tests/support/vec3f_expect.h"

namespace render_test {

inline std::unique_ptr<SceneParser> sceneFrom(const std::string& text, Stage stage) {
    FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    EXPECT_NE(stream, nullptr);
    auto scene = std::make_unique<SceneParser>(stream, stage);
    std::fclose(stream);
    return scene;
}

using test_support::expectNear;
using test_support::failedCheck;

// A fresh temporary directory made the working directory for the test's
// lifetime, removed afterwards.
class ScratchDirectory {
public:
    ScratchDirectory() : previous(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "render_test_XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        path = pattern;
        std::filesystem::current_path(path);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }

    void write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }

private:
    std::filesystem::path previous;
    std::filesystem::path path;
};

}  // namespace render_test
