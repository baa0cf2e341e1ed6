// Groups and transforms nest by recursion, in the reader and in every walk
// over the tree: a file nesting them deeper than the reader accepts is
// refused with a check instead of exhausting the stack.

#include <gtest/gtest.h>

#include <string>

#include "accel/Group.h"
#include "tests/scene/scene_test_support.h"

namespace {

// A group holding a chain of `depth` objects nested in one another: groups
// and transforms taking turns, a sphere innermost.
std::string nestedScene(int depth) {
    std::string open, close;
    for (int level = 0; level < depth - 1; ++level) {
        if (level % 2 == 0) {
            open += "Group { num_objects 1 ";
        } else {
            open += "Transform { Translate { 0 0 0 } ";
        }
        close += "} ";
    }
    return "Materials { numMaterials 1 PhongMaterial { } }\n"
           "Group { num_objects 1 MaterialIndex 0 " + open + "Sphere { center 0 0 0 radius 1 } " + close + "}\n";
}

}  // namespace

TEST(SceneNesting, ObjectsMayNestUpToTheLimit) {
    ParseOutcome outcome = parseScene(nestedScene(MAX_NESTING_DEPTH));
    ASSERT_FALSE(outcome.stopped) << outcome.expression;
    EXPECT_EQ(outcome.scene->getGroup()->getNumObjects(), 1);
}

TEST(SceneNesting, OneLevelDeeperIsRefused) {
    ParseOutcome outcome = parseScene(nestedScene(MAX_NESTING_DEPTH + 1));
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.expression, "depth <= MAX_NESTING_DEPTH");
    EXPECT_EQ(outcome.status, 1);
    // At the keyword of the object one level too deep, the limit said on the same line.
    const std::string where = "scene.txt:2:";
    EXPECT_EQ(outcome.located.substr(0, where.size()), where);
    EXPECT_NE(outcome.located.find(": too many levels of objects nested in one another: 1001, at most 1000\n"),
              std::string::npos);
}

namespace {

// A materials section of one Phong material and then `depth` checkerboards,
// each made of the entry before it.
std::string checkerboardChain(int depth) {
    std::string entries = "PhongMaterial { diffuseColor 1 0 0 }\n";
    for (int i = 0; i < depth; ++i)
        entries += "Checkerboard { materialIndex " + std::to_string(i) + " materialIndex 0 }\n";
    return "Materials { numMaterials " + std::to_string(depth + 1) + "\n" + entries + "}\n";
}

}  // namespace

// Checkerboards made of checkerboards are walked down when shaded, and by
// the preview along one side: like nesting, the chain has a fixed limit.
TEST(SceneNesting, CheckerboardChainsMayReachTheLimitAndNoFurther) {
    ParseOutcome longest = parseScene(checkerboardChain(MAX_CHECKERBOARD_DEPTH));
    ASSERT_FALSE(longest.stopped) << longest.expression << longest.located;
    EXPECT_EQ(longest.scene->getNumMaterials(), MAX_CHECKERBOARD_DEPTH + 1);

    const ParseOutcome tooLong = parseScene(checkerboardChain(MAX_CHECKERBOARD_DEPTH + 1));
    EXPECT_TRUE(tooLong.stopped);
    EXPECT_EQ(tooLong.expression, "depth <= MAX_CHECKERBOARD_DEPTH");
    // The entry that goes one level too deep, on the file's last entry line.
    const std::string where = "scene.txt:" + std::to_string(MAX_CHECKERBOARD_DEPTH + 3) +
                              ":1: too many checkerboards made of one another: 1001, at most 1000\n";
    EXPECT_EQ(tooLong.located.substr(0, where.size()), where);
}
