#include "base/check.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/check_capture.h"

using test_support::CheckFailed;
using test_support::stoppingCheck;
using test_support::ThrowingChecks;

namespace {

int half(int value) {
    CHECK(value % 2 == 0);
    return value / 2;
}

void ignoreFailure(const check::Failure&) {}

}  // namespace

TEST(Check, PassingConditionDoesNothing) {
    ThrowingChecks throwing;
    EXPECT_EQ(half(4), 2);
}

TEST(Check, HandlerSeesTheExpressionExactlyAsWritten) {
    const std::optional<CheckFailed> failure = stoppingCheck([] { half(3); });
    ASSERT_TRUE(failure.has_value()) << "the check did not fire";
    EXPECT_EQ(failure->expression, "value % 2 == 0");
    EXPECT_EQ(failure->status, 1);
}

TEST(Check, SetHandlerHandsBackTheOneItReplacesSoGuardsNest) {
    EXPECT_EQ(check::setHandler(&ignoreFailure), nullptr);
    {
        ThrowingChecks outer;
        {
            ThrowingChecks inner;
            EXPECT_THROW(half(3), CheckFailed);
        }
        EXPECT_THROW(half(3), CheckFailed);  // the inner guard put the outer one's handler back
    }
    EXPECT_EQ(check::setHandler(nullptr), &ignoreFailure);
}

TEST(CheckDeathTest, ReportsOnStandardErrorAndExitsWithStatusOne) {
    check::setProgramName("demo");
    EXPECT_EXIT(half(5), ::testing::ExitedWithCode(1),
                "^demo: tests/base/check_test.cpp:[0-9]+: half: Check `value % 2 == 0' failed.\n$");
}

TEST(CheckDeathTest, StopEndsWithTheGivenStatusWithoutAReport) {
    EXPECT_EXIT(check::stop(0), ::testing::ExitedWithCode(0), "^$");
}

TEST(CheckDeathTest, ReportingCanBeSilencedForFuzzers) {
    check::setReporting(false);
    EXPECT_EXIT(half(5), ::testing::ExitedWithCode(1), "^$");
    check::setReporting(true);
}

namespace {

void readLights(int numLights) { CHECK_LIMIT(numLights, 1000, "lights"); }

}  // namespace

TEST(CheckDeathTest, ALimitCheckSaysWhatWasAskedForBeforeTheReport) {
    check::setProgramName("demo");
    EXPECT_EXIT(readLights(5000), ::testing::ExitedWithCode(1),
                "^demo: asked for 5000 lights; at most 1000 are accepted\n"
                "demo: tests/base/check_test.cpp:[0-9]+: readLights: Check `numLights <= 1000' failed.\n$");
}

TEST(Check, ALimitCheckPassesUpToTheLimit) {
    test_support::ThrowingChecks guard;
    readLights(1000);
    EXPECT_EQ(test_support::failedCheck([] { readLights(1001); }), "numLights <= 1000");
}
