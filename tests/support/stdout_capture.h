#pragma once
// What an action prints on standard output, for tests of print functions.

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace test_support {

// Everything the action wrote to standard output, through stdio or iostreams.
template <typename Action>
std::string capturedStdout(Action action) {
    testing::internal::CaptureStdout();
    action();
    std::cout.flush();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace test_support
