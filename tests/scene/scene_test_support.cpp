#include "tests/scene/scene_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/check.h"

namespace {

struct Stopped {
    std::string expression;
    int status;
};

void throwStopped(const check::Failure& failure) {
    throw Stopped{failure.expression != nullptr ? failure.expression : "", failure.status};
}

ParseOutcome runReader(const std::function<SceneParser*()>& read) {
    ParseOutcome outcome;
    check::setHandler(throwStopped);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();  // check reports; asserted on through the handler
    try {
        outcome.scene.reset(read());
    } catch (const Stopped& stopped) {
        outcome.stopped = true;
        outcome.expression = stopped.expression;
        outcome.status = stopped.status;
    }
    testing::internal::GetCapturedStderr();
    outcome.out = testing::internal::GetCapturedStdout();
    check::setHandler(nullptr);
    return outcome;
}

}  // namespace

ParseOutcome parseScene(const std::string& text, Stage stage) {
    std::string buffer = text;
    FILE* stream = fmemopen(buffer.data(), buffer.size(), "r");
    EXPECT_NE(stream, nullptr);
    ParseOutcome outcome = runReader([&] { return new SceneParser(stream, stage); });
    std::fclose(stream);
    return outcome;
}

ParseOutcome parseSceneFile(const char* filename, Stage stage) {
    return runReader([&] { return new SceneParser(filename, stage); });
}

void expectRefused(const RefusedScene& refused, Stage stage) {
    SCOPED_TRACE(std::string(traitsOf(stage).name) + ": " + refused.text);
    const ParseOutcome outcome = parseScene(refused.text, stage);
    ASSERT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.expression, refused.expression);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, refused.out);
}

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = testing::TempDir() + "scene_test_XXXXXX";
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
}

TemporaryDirectory::~TemporaryDirectory() { std::filesystem::remove_all(dir); }

std::string TemporaryDirectory::write(const std::string& name, const std::string& content) const {
    const std::string full = dir + "/" + name;
    std::ofstream(full, std::ios::binary) << content;
    return full;
}
