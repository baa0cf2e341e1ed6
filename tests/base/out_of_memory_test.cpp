// Running out of memory: one line naming what the program was doing, and
// exit status 1, from whichever thread the allocation failed on.

#include "base/out_of_memory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/check.h"

namespace {

// The address sanitizer's allocator reports a failed allocation itself and
// never calls the program's report, so these run without it.
#ifndef __SANITIZE_ADDRESS__

struct Ending {
    int status;  // exit status, or -1 for a signal
    std::string err;
};

// Runs `job` in a child process with the report installed, and what it wrote on standard error.
template <class Job>
Ending runReporting(Job job) {
    char name[] = "/tmp/out_of_memory_test.XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return Ending{-2, "no temporary file"};
    const pid_t child = fork();
    if (child == 0) {
        dup2(fd, STDERR_FILENO);
        check::setProgramName("tester");
        reportOutOfMemory("testing");
        job();
        _exit(0);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    std::ifstream in(name);
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    close(fd);
    std::remove(name);
    return Ending{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, err};
}

// More than any machine has: the allocation fails at once, without a limit set.
constexpr std::size_t kTooMuch = std::size_t(1) << 50;

void allocateTooMuch() {
    std::vector<char> block;
    block.reserve(kTooMuch);
    std::printf("%zu\n", block.capacity());  // the vector is used, so the allocation stays
}


TEST(OutOfMemory, SaysWhatTheProgramWasDoingAndExitsWithOne) {
    const Ending ending = runReporting(allocateTooMuch);
    EXPECT_EQ(ending.status, 1);
    EXPECT_EQ(ending.err, "tester: out of memory while testing\n");
}

TEST(OutOfMemory, AnActivityNarrowsTheLineOnItsThreadWhileAlive) {
    const Ending inside = runReporting([] {
        const MemoryActivity outer("reading");
        {
            const MemoryActivity inner("building");
        }
        allocateTooMuch();
    });
    EXPECT_EQ(inside.status, 1);
    EXPECT_EQ(inside.err, "tester: out of memory while reading\n");

    const Ending onWorker = runReporting([] {
        const MemoryActivity reading("reading");
        std::thread worker(allocateTooMuch);
        worker.join();
    });
    EXPECT_EQ(onWorker.status, 1);
    EXPECT_EQ(onWorker.err, "tester: out of memory while testing\n");
}

#endif

}  // namespace
