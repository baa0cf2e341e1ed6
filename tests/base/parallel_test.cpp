// The thread team: every worker's job runs exactly once, also where the
// system refuses to start more threads.

#include "base/parallel.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

// True when every one of `threads` workers ran its job once.
bool everyWorkerRanOnce(int threads) {
    std::vector<std::atomic<int>> runs(threads);
    runWorkers(threads, [&](int worker) { runs[worker].fetch_add(1); });
    for (const std::atomic<int>& count : runs)
        if (count.load() != 1) return false;
    return true;
}

TEST(RunWorkers, EveryWorkerRunsItsJobOnce) {
    for (int threads : {1, 2, 7, 64}) EXPECT_TRUE(everyWorkerRanOnce(threads)) << threads;
}

TEST(RunWorkers, AnEscapedExceptionIsRethrownAfterTheJoin) {
    std::atomic<int> finished{0};
    EXPECT_THROW(runWorkers(4,
                            [&](int worker) {
                                if (worker == 2) throw std::runtime_error("worker 2");
                                finished.fetch_add(1);
                            }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 3);
}

TEST(RunWorkers, WorkersWhoseThreadsCannotStartRunOnTheCallingThread) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Address space for what the process holds now and 4 MB more: too
        // little for a thread's stack, so no thread can start.
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (4u << 20);
        const rlimit bound{limit, limit};
        if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(2);
        _exit(everyWorkerRanOnce(8) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
