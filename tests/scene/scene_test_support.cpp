/*
 * Runs the scene reader on a text or a file and records how it ended, so that tests can examine a
 * failed check instead of being ended by it. runReader is the common path: it captures both output
 * streams while the parser is constructed and fills a ParseOutcome. parseScene and parseSceneFile
 * differ in how they construct the parser. acceptedScene and expectRefused build on parseScene and
 * assert which ending took place.
 */
#include "tests/scene/scene_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "tests/support/check_capture.h"
#include "tests/support/stdout_capture.h"

namespace {

std::string withoutCheckReports(const std::string& err) {
    std::istringstream lines(err);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        // getline removes the line end, so it is put back; a last line without one gains it.
        if (line.find(": Check `") == std::string::npos) kept += line + "\n";
    }
    return kept;
}

ParseOutcome runReader(const std::function<SceneParser*()>& read) {
    ParseOutcome outcome;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();  // check reports; asserted on through the handler
    // If a check stops the constructor, reset is not reached and the scene stays null.
    const std::optional<test_support::CheckFailed> failure =
        test_support::stoppingCheck([&] { outcome.scene.reset(read()); });
    // Both captures are ended on either outcome; googletest allows one capture per stream at a
    // time.
    outcome.located = withoutCheckReports(testing::internal::GetCapturedStderr());
    outcome.out = testing::internal::GetCapturedStdout();
    if (failure) {
        outcome.stopped = true;
        outcome.expression = failure->expression;
        outcome.status = failure->status;
    }
    return outcome;
}

}  // namespace

ParseOutcome parseScene(const std::string& text, Stage stage, MeshEngine meshEngine) {
    std::string buffer = text;
    FILE* stream = fmemopen(buffer.data(), buffer.size(), "r");
    EXPECT_NE(stream, nullptr);
    // The stream is closed right after this, so the parser must finish reading in its constructor.
    ParseOutcome outcome = runReader([&] { return new SceneParser(stream, stage, "scene.txt", meshEngine); });
    std::fclose(stream);
    return outcome;
}

ParseOutcome parseSceneFile(const char* filename, Stage stage) {
    return runReader([&] { return new SceneParser(filename, stage); });
}

std::unique_ptr<SceneParser> acceptedScene(const std::string& text, Stage stage) {
    ParseOutcome outcome = parseScene(text, stage);
    EXPECT_FALSE(outcome.stopped) << outcome.expression << outcome.out << outcome.located;
    EXPECT_EQ(outcome.out, "");
    return std::move(outcome.scene);
}

std::string printed(Object3D& object) {
    return test_support::capturedStdout([&] { object.print(); });
}

void expectRefused(const RefusedScene& refused, Stage stage) {
    SCOPED_TRACE(std::string(traitsOf(stage).name) + ": " + refused.text);
    const ParseOutcome outcome = parseScene(refused.text, stage);
    ASSERT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.expression, refused.expression);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, refused.out);
    if (refused.located != nullptr) {
        EXPECT_EQ(outcome.located, refused.located);
    }
}

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = testing::TempDir() + "scene_test_XXXXXX";
    // mkdtemp replaces the six X characters in place, so the string then holds the real name.
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
}

TemporaryDirectory::~TemporaryDirectory() { std::filesystem::remove_all(dir); }

std::string TemporaryDirectory::write(const std::string& name, const std::string& content) const {
    const std::string full = dir + "/" + name;
    std::ofstream(full, std::ios::binary) << content;
    return full;
}
