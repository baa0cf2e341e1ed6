// Groups and transforms nest by recursion, in the reader and in every walk
// over the tree: a file nesting them deeper than the reader accepts is
// refused with a check instead of exhausting the stack.

#include <gtest/gtest.h>

#include <string>

#include "geometry/Group.h"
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
}
