/*
 * Puts a half-written file under a PendingRemoval and ends the program or the scope in different
 * ways. Signals and exit() must remove the file, while leaving the scope only forgets it and
 * restores the earlier signal actions. Cases that end the process run in a child, and the parent
 * then looks at the same file on disk. The others install their own handler and put the old one
 * back at the end.
 */
#include "base/pending_removal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temporary_directory.h"

namespace fs = std::filesystem;

namespace {

// Each test has a file standing for one half written.
class PendingRemovalTest : public ::testing::Test {
    test_support::TemporaryDirectory scratch{"pending_removal_test"};

protected:
    void SetUp() override { std::ofstream(file) << "half a file"; }

    // Needs scratch to be constructed already, so it has to come after it; SetUp then creates the
    // file before each test body.
    const std::string file = (scratch.path() / "being-written").string();
};

using PendingRemovalDeathTest = PendingRemovalTest;

// A handler receives nothing but the signal number, so it leaves its result in a global. Tests set
// it to 0 first, since a value may remain from an earlier one.
int handledSignal = 0;
void noteSignal(int signal) { handledSignal = signal; }

sighandler_t currentAction(int signal) {
    struct sigaction action;
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

}  // namespace

TEST_F(PendingRemovalDeathTest, AnEndingSignalRemovesThePendingFileAndEndsTheProgramAsItWould) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                std::signal(signal, SIG_DFL);  // a shell may start background jobs ignoring SIGINT
                PendingRemoval pending(file);
                raise(signal);
            },
            ::testing::KilledBySignal(signal), "")
            << signal;
        EXPECT_FALSE(fs::exists(file)) << signal;
        // The child removed the file the parent also sees, so the next signal needs a new one.
        std::ofstream(file) << "half a file";
    }
}

TEST_F(PendingRemovalDeathTest, ExitRemovesThePendingFile) {
    EXPECT_EXIT(
        {
            PendingRemoval pending(file);
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(PendingRemovalDeathTest, AnIgnoredSignalStaysIgnored) {
    // Exit code 7 means the file outlived the ignored signal. _Exit skips the exit handlers, so
    // the code reflects only what happened in the scope.
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            {
                PendingRemoval pending(file);
                raise(SIGHUP);
            }
            std::_Exit(fs::exists(file) ? 7 : 8);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST_F(PendingRemovalTest, ASignalLeftToAnEarlierHandlerReachesItAfterTheFileIsRemoved) {
    sighandler_t before = std::signal(SIGTERM, noteSignal);
    handledSignal = 0;
    {
        PendingRemoval pending(file);
        // raise() returns only after the handler has, so both effects can be checked on the next
        // lines.
        raise(SIGTERM);
        EXPECT_EQ(handledSignal, SIGTERM);
        EXPECT_FALSE(fs::exists(file));
    }
    std::signal(SIGTERM, before);
}

TEST_F(PendingRemovalTest, WhileAFileIsPendingAFileSizeSignalIsIgnoredAndEverythingIsPutBackAfter) {
    // Three starting points to restore: a handler of the test's own, the default action, and
    // whatever SIGTERM had.
    sighandler_t before = std::signal(SIGINT, noteSignal);
    sighandler_t fileSizeBefore = std::signal(SIGXFSZ, SIG_DFL);
    sighandler_t termBefore = currentAction(SIGTERM);
    {
        PendingRemoval pending(file);
        EXPECT_EQ(currentAction(SIGXFSZ), SIG_IGN);
        EXPECT_NE(currentAction(SIGINT), noteSignal);
    }
    EXPECT_EQ(currentAction(SIGXFSZ), SIG_DFL);
    EXPECT_EQ(currentAction(SIGINT), noteSignal);
    EXPECT_EQ(currentAction(SIGTERM), termBefore);
    EXPECT_TRUE(fs::exists(file));  // forgotten, not removed: its owner renamed or removed it
    std::signal(SIGINT, before);
    std::signal(SIGXFSZ, fileSizeBefore);
}

TEST_F(PendingRemovalTest, SignalsHeldArriveWhenTheHoldEnds) {
    sighandler_t before = std::signal(SIGHUP, noteSignal);
    handledSignal = 0;
    {
        SignalsHeld held;
        // The signal is raised but noteSignal has not run yet; it runs by the time the scope
        // closes.
        raise(SIGHUP);
        EXPECT_EQ(handledSignal, 0);
    }
    EXPECT_EQ(handledSignal, SIGHUP);
    std::signal(SIGHUP, before);
}
