#pragma once
// Runs a piece of a test in a child process that starts as the test program
// did, so that the C library's drand48 is in the state a program starts
// with, whatever the test process has drawn or seeded since.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace test_support {

// The text `work` returns, computed in a forked child.
template <typename Work>
std::string inFreshProcess(Work work) {
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "pipe failed";
        return "";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const std::string text = work();
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = write(channel[1], text.data() + written, text.size() - written);
            if (n <= 0) _exit(2);
            written += std::size_t(n);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child process failed";
    return text;
}

}  // namespace test_support
