#pragma once
// Helpers shared by the geometry tests: asserting on checks without ending
// the test process, capturing what print writes, comparing vectors.

#include <gtest/gtest.h>

#include <string>

#include "base/check.h"
#include "math/vectors.h"

namespace geometry_test {

struct CheckFailed {
    std::string expression;
    std::string file;
};

// While alive, a failing check throws CheckFailed instead of ending the process.
class ThrowingChecks {
public:
    ThrowingChecks() { check::setHandler(&ThrowingChecks::raise); }
    ~ThrowingChecks() { check::setHandler(nullptr); }
    ThrowingChecks(const ThrowingChecks&) = delete;
    ThrowingChecks& operator=(const ThrowingChecks&) = delete;

private:
    static void raise(const check::Failure& failure) {
        throw CheckFailed{failure.expression != nullptr ? failure.expression : "<stop>",
                          failure.file != nullptr ? failure.file : ""};
    }
};

// Runs the action and returns the check it failed (empty expression: none did).
template <typename Action>
CheckFailed failedCheck(Action action) {
    ThrowingChecks throwing;
    try {
        action();
    } catch (const CheckFailed& failure) {
        return failure;
    }
    return CheckFailed{};
}

// Everything the action wrote to standard output.
template <typename Action>
std::string capturedStdout(Action action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

inline void expectNear(const Vec3f& actual, const Vec3f& expected, float tolerance) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

inline void expectEqual(const Vec3f& actual, const Vec3f& expected) {
    EXPECT_EQ(actual.x(), expected.x());
    EXPECT_EQ(actual.y(), expected.y());
    EXPECT_EQ(actual.z(), expected.z());
}

}  // namespace geometry_test
