#include "base/check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <regex>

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

namespace {

// The record a failing action leaves in worker mode, or nothing if it ran through.
template <typename Action>
std::optional<check::WorkerFailure> workerRecord(Action action) {
    const check::WorkerMode workers;
    try {
        action();
    } catch (const check::WorkerFailure& record) {
        return record;
    }
    return std::nullopt;
}

void singularPath() {
    check::printOutput("no inverse\n");
    check::inputError("scene.txt", 3, 7, "a matrix that cannot be inverted");
    half(7);
}

}  // namespace

TEST(CheckWorkerMode, RecordsWhatAFailureWouldWriteAndHowTheProgramWouldEnd) {
    check::setProgramName("demo");
    const std::optional<check::WorkerFailure> record = workerRecord(singularPath);
    ASSERT_TRUE(record.has_value()) << "the check did not fire";
    EXPECT_EQ(record->out, "no inverse\n");
    EXPECT_TRUE(std::regex_match(record->err, std::regex("scene\\.txt:3:7: a matrix that cannot be inverted\n"
                                                         "demo: tests/base/check_test\\.cpp:[0-9]+: half: Check "
                                                         "`value % 2 == 0' failed\\.\n")))
        << record->err;
    EXPECT_STREQ(record->failure.expression, "value % 2 == 0");
    EXPECT_EQ(record->failure.status, 1);
}

TEST(CheckWorkerMode, RecordsAStopAndALimitWithTheirStatus) {
    const std::optional<check::WorkerFailure> stopped = workerRecord([] { check::stop(0); });
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->failure.expression, nullptr);
    EXPECT_EQ(stopped->failure.status, 0);
    EXPECT_EQ(stopped->err, "");

    check::setProgramName("demo");
    const std::optional<check::WorkerFailure> limited = workerRecord([] { readLights(5000); });
    ASSERT_TRUE(limited.has_value());
    EXPECT_EQ(limited->err.rfind("demo: asked for 5000 lights; at most 1000 are accepted\n", 0), 0u) << limited->err;
}

TEST(CheckWorkerMode, EndsWithItsScopeAndStartsEachWorkerWithAnEmptyRecord) {
    EXPECT_FALSE(workerRecord([] { check::printOutput(""); }).has_value());
    // Text of a worker that did not fail is not carried into the next record.
    {
        const check::WorkerMode workers;
        check::printOutput("left over\n");
    }
    const std::optional<check::WorkerFailure> record = workerRecord([] { half(1); });
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->out, "");
    // Outside the mode a check goes to the handler again.
    EXPECT_EQ(test_support::failedCheck([] { half(1); }), "value % 2 == 0");
}

TEST(CheckWorkerModeDeathTest, ReplayWritesTheRecordInOrderAndEndsWithItsStatus) {
    const std::optional<check::WorkerFailure> record = workerRecord(singularPath);
    ASSERT_TRUE(record.has_value());
    // Both streams into one pipe: standard output must come first.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            check::replay(*record);
        },
        ::testing::ExitedWithCode(1),
        "^no inverse\nscene\\.txt:3:7: a matrix that cannot be inverted\n.*Check `value % 2 == 0' failed\\.\n$");
    const std::optional<check::WorkerFailure> stopped = workerRecord([] { check::stop(3); });
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EXIT(check::replay(*stopped), ::testing::ExitedWithCode(3), "^$");
}
