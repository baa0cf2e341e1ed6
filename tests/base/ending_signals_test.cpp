/*
 * Raises ending signals against nested cleanups and compares the handler installed before, during
 * and after them. Each death test body runs in a child process, so the signal kills only that
 * child. Its standard error, matched as a whole, shows the order in which the cleanups ran.
 */
#include "base/ending_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

namespace {

// Uses write() because it may be called inside a signal handler, where buffered output such as
// printf may not.
void writeInner() { static_cast<void>(write(STDERR_FILENO, "inner ", 6)); }
void writeOuter() { static_cast<void>(write(STDERR_FILENO, "outer", 5)); }

sighandler_t currentAction(int signal) {
    struct sigaction action;
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

}  // namespace

TEST(EndingSignalsDeathTest, NestedCleanupsRunLatestFirstAndTheSignalEndsTheProgram) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                const EndingSignalCleanup outer(writeOuter);
                const EndingSignalCleanup inner(writeInner);
                raise(signal);
            },
            testing::KilledBySignal(signal), "^inner outer$");
    }
}

TEST(EndingSignals, TheActionsInForceBeforeArePutBackWhenTheLastCleanupGoes) {
    const sighandler_t before = currentAction(SIGTERM);
    {
        const EndingSignalCleanup outer(writeOuter);
        const sighandler_t ours = currentAction(SIGTERM);
        EXPECT_NE(ours, before);
        {
            const EndingSignalCleanup inner(writeInner);
            EXPECT_EQ(currentAction(SIGTERM), ours);
        }
        EXPECT_EQ(currentAction(SIGTERM), ours) << "the outer cleanup still stands";
    }
    EXPECT_EQ(currentAction(SIGTERM), before);
}
