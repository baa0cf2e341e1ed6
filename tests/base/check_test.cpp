#include "base/check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

struct CheckFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void throwFailure(const check::Failure& failure) {
    throw CheckFailed(failure.expression != nullptr ? failure.expression : "<stop>");
}

int half(int value) {
    CHECK(value % 2 == 0);
    return value / 2;
}

}  // namespace

TEST(Check, PassingConditionDoesNothing) {
    check::setHandler(throwFailure);
    EXPECT_EQ(half(4), 2);
    check::setHandler(nullptr);
}

TEST(Check, HandlerSeesTheExpressionExactlyAsWritten) {
    check::setHandler(throwFailure);
    try {
        half(3);
        FAIL() << "the check did not fire";
    } catch (const CheckFailed& failure) {
        EXPECT_STREQ(failure.what(), "value % 2 == 0");
    }
    check::setHandler(nullptr);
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
