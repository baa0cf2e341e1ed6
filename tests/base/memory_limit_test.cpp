// The memory a program may have, and byte counts in messages.

#include "base/memory_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

TEST(MemoryLimit, IsTheMachinesMemoryWithoutAnAddressSpaceLimit) {
    // The limit is set in a child because it holds for the whole process and would stay on for
    // later tests. The child reports through its exit status: 0 for a match, 1 for a mismatch, 2
    // if the limit could not be set.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &unlimited) != 0) _exit(2);  // only where none was set
        const MemoryLimit limit = memoryLimit();
        const std::uint64_t machine = std::uint64_t(sysconf(_SC_PHYS_PAGES)) * std::uint64_t(sysconf(_SC_PAGESIZE));
        _exit(limit.bytes == machine && std::strcmp(limit.what, "the machine's memory") == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(MemoryLimit, IsTheAddressSpaceLimitWhereThatIsLower) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 3 GB as the soft limit; the hard limit stays unlimited.
        const rlim_t bound = rlim_t(3) << 30;
        const rlimit space{bound, RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &space) != 0) _exit(2);
        const MemoryLimit limit = memoryLimit();
        // With 8 GB of memory the limit is the lower and must be reported; with 2 GB the memory
        // is. In the second case the expected bytes are taken from the result itself, so only the
        // wording is tested.
        const bool lower = std::uint64_t(sysconf(_SC_PHYS_PAGES)) * std::uint64_t(sysconf(_SC_PAGESIZE)) > bound;
        const MemoryLimit expected = lower ? MemoryLimit{bound, "the address-space limit"}
                                           : MemoryLimit{limit.bytes, "the machine's memory"};
        _exit(limit.bytes == expected.bytes && std::strcmp(limit.what, expected.what) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The divisor is 1024 per step: 664000074 / 1048576 is 633.24, shown as 633.2 MB, while 1023 stays
// in bytes without a decimal. TB is the last unit, so 2048 TB isn't carried further.
TEST(DescribeBytes, UsesTheLargestUnitThatLeavesAtLeastOne) {
    const struct {
        double bytes;
        const char* shown;
    } cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {664000074, "633.2 MB"},
        {1.5 * (1 << 30), "1.5 GB"},
        {5.0 * (1ULL << 40), "5.0 TB"},
        {2048.0 * (1ULL << 40), "2048.0 TB"},
    };
    for (const auto& c : cases) EXPECT_EQ(describeBytes(c.bytes), c.shown) << c.bytes;
}

}  // namespace
