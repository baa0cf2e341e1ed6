#include "base/parallel.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <stdexcept>
#include <vector>

namespace {

// Every worker's job ran exactly once.
bool eachRanOnce(const std::vector<std::atomic<int>>& runs) {
    for (const std::atomic<int>& count : runs)
        if (count.load() != 1) return false;
    return true;
}

// The address space this process takes now, in bytes.
rlim_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    return static_cast<rlim_t>(pages) * 4096;
}

// With the address space capped just above what the process takes, no thread
// stack fits: ends the process with 0 if all 64 jobs still ran once each.
[[noreturn]] void runWithoutRoomForThreads() {
    const rlim_t cap = addressSpaceInUse() + (4u << 20);
    const rlimit limit{cap, cap};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
    std::vector<std::atomic<int>> runs(64);
    runWorkers(64, [&](int worker) { ++runs[worker]; });
    std::_Exit(eachRanOnce(runs) ? 0 : 1);
}

}  // namespace

TEST(RunWorkers, RunsEveryWorkerOnceAndRethrowsTheLowestWorkersFailure) {
    for (int threads : {1, 2, 9}) {
        std::vector<std::atomic<int>> runs(threads);
        runWorkers(threads, [&](int worker) { ++runs[worker]; });
        EXPECT_TRUE(eachRanOnce(runs)) << threads << " threads";
    }
    try {
        runWorkers(5, [](int worker) {
            if (worker == 2 || worker == 4) throw std::runtime_error(std::to_string(worker));
        });
        ADD_FAILURE() << "nothing rethrown";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "2");
    }
}

TEST(RunWorkersDeathTest, WorkersTheSystemGivesNoThreadRunOnTheCallingThread) {
    EXPECT_EXIT(runWithoutRoomForThreads(), ::testing::ExitedWithCode(0), "");
}
