/*
 * Exercises the check macros and the ways a failed check can end: by a handler that throws, by a
 * report and exit, or by a record thrown in worker mode. In-process tests install a throwing guard
 * so that a failure comes back as an exception whose expression and status can be compared. Death
 * tests let the process end and match its standard error and exit status. The worker-mode tests
 * catch a record first and then replay it in a dying child. The handler, program name and
 * reporting flag outlive a single call, so a test that changes the handler or the flag puts it
 * back.
 */
#include "base/check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <regex>

#include "base/source_position.h"
#include "tests/support/check_capture.h"

using test_support::CheckFailed;
using test_support::stoppingCheck;
using test_support::ThrowingChecks;

namespace {

// The function's name and the spelling of its condition appear in the expected reports below, so
// renaming or rewording either one breaks those tests.
int half(int value) {
    CHECK(value % 2 == 0);
    return value / 2;
}

// Serves as a recognisable address for the handler test, which never lets a check reach it.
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
    // Expecting null here also requires that earlier tests in the same process have taken their
    // handlers out again.
    EXPECT_EQ(check::setHandler(&ignoreFailure), nullptr);
    {
        ThrowingChecks outer;
        {
            ThrowingChecks inner;
            EXPECT_THROW(half(3), CheckFailed);
        }
        EXPECT_THROW(half(3), CheckFailed);  // the inner guard put the outer one's handler back
    }
    // Getting this address back shows that the outer guard restored what it found; passing null
    // leaves no handler for later tests.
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
    // Set before the child starts, so the child runs with it off; it must be turned on again
    // because later death tests expect the report.
    check::setReporting(false);
    EXPECT_EXIT(half(5), ::testing::ExitedWithCode(1), "^$");
    check::setReporting(true);
}

namespace {

void readLights(int numLights) { CHECK_LIMIT(numLights, 1000, "lights"); }

// An input check at each kind of place a mistake can stand.
void refuseAt(int kind) {
    // A named false value, so that the report quotes `given' for every kind.
    const bool given = false;
    switch (kind) {
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        case 0: CHECK_INPUT(given, (SourcePosition{"scene.txt", 3, 7}), "a word"); break;
        case 1: CHECK_INPUT(given, SourcePosition{"scene.txt"}, "the whole file"); break;
        case 2: CHECK_INPUT(given, check::Argument{4}, "an argument"); break;
        case 3: CHECK_INPUT(given, check::Program{}, "the run"); break;
        default: CHECK_INPUT(given, SourcePosition{}, "nowhere known"); break;
    }
}

}  // namespace

TEST(CheckDeathTest, AnInputCheckSaysOnePlainLineAtItsPlaceThenTheReport) {
    check::setProgramName("demo");
    const char* const lines[] = {"scene.txt:3:7: a word\n", "scene.txt: the whole file\n", "demo: argument 4: an argument\n",
                                 "demo: the run\n", ""};
    // The kind indexes the expected lines, so both must grow together; the last is empty because a
    // position with no fields gets no plain line, only the report.
    for (int kind = 0; kind < 5; kind++)
        EXPECT_EXIT(refuseAt(kind), ::testing::ExitedWithCode(1),
                    std::string("^") + lines[kind] +
                        "demo: tests/base/check_test.cpp:[0-9]+: refuseAt: Check `given' failed.\n$")
            << kind;
}

TEST(Check, AnInputCheckPutsItsTextTogetherOnlyWhenItFails) {
    test_support::ThrowingChecks guard;
    int built = 0;
    // Counts its own calls: the passing check leaves the count at 0, and the failing one must
    // raise it to exactly 1.
    auto text = [&] { return std::string("built ") + std::to_string(++built); };
    CHECK_INPUT(built == 0, SourcePosition{}, text());
    EXPECT_EQ(built, 0);
    EXPECT_EQ(test_support::failedCheck([&] { CHECK_INPUT(built == 1, SourcePosition{}, text()); }), "built == 1");
    EXPECT_EQ(built, 1);
}

TEST(CheckDeathTest, ALimitCheckSaysTheCountAndTheLimitOnItsOnePlainLine) {
    check::setProgramName("demo");
    EXPECT_EXIT(readLights(5000), ::testing::ExitedWithCode(1),
                "^demo: too many lights: 5000, at most 1000\n"
                "demo: tests/base/check_test.cpp:[0-9]+: readLights: Check `numLights <= 1000' failed.\n$");
    // The check sits in a lambda, so the report names operator() as the function. The plain line
    // gives the limit's value, 1048576, while the report keeps the source text 1 << 20.
    const auto groupOfMany = [] {
        CHECK_INPUT_LIMIT(99999999, 1 << 20, (SourcePosition{"scene.txt", 3, 17}), "group members");
    };
    EXPECT_EXIT(groupOfMany(), ::testing::ExitedWithCode(1),
                "^scene.txt:3:17: too many group members: 99999999, at most 1048576\n"
                "demo: tests/base/check_test.cpp:[0-9]+: operator\\(\\): Check `99999999 <= 1 << 20' failed.\n$");
}

TEST(Check, ALimitCheckEvaluatesItsValueOnce) {
    test_support::ThrowingChecks guard;
    int reads = 0;
    // Gives 10 on the first call, which passes the limit of 10, and 20 on the second, which fails.
    // A second read for the message would push the count past 2.
    auto next = [&] { return ++reads * 10; };
    CHECK_INPUT_LIMIT(next(), 10, check::Program{}, "things");
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(test_support::failedCheck([&] { CHECK_INPUT_LIMIT(next(), 10, check::Program{}, "things"); }),
              "next() <= 10");
    EXPECT_EQ(reads, 2);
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
    // Worker mode lasts until this function returns, by either path; the record is returned by
    // value and so outlives it.
    const check::WorkerMode workers;
    try {
        action();
    } catch (const check::WorkerFailure& record) {
        return record;
    }
    return std::nullopt;
}

// Leaves text on both streams before the failure, since 7 is odd, so a record must hold the
// output, the input error and the report.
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
    // A stop has no condition behind it, so the expression is null and must not be read as a
    // string.
    EXPECT_EQ(stopped->failure.expression, nullptr);
    EXPECT_EQ(stopped->failure.status, 0);
    EXPECT_EQ(stopped->err, "");

    check::setProgramName("demo");
    const std::optional<check::WorkerFailure> limited = workerRecord([] { readLights(5000); });
    ASSERT_TRUE(limited.has_value());
    // Searching backwards from position 0 tests for a prefix; the check's report follows this line
    // in the record.
    EXPECT_EQ(limited->err.rfind("demo: too many lights: 5000, at most 1000\n", 0), 0u) << limited->err;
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

// The record is caught in the test process, and only the replay runs in the child, where it ends
// the process.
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
    // Status 3 differs from the 1 of a failed check, so the exit code must come from the record
    // itself.
    const std::optional<check::WorkerFailure> stopped = workerRecord([] { check::stop(3); });
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EXIT(check::replay(*stopped), ::testing::ExitedWithCode(3), "^$");
}
