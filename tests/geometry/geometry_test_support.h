#pragma once
// Helpers shared by the geometry tests: asserting on checks without ending
// the test process, capturing what print writes, comparing vectors.

#include <string>

#include "tests/support/check_capture.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/vec3f_expect.h"

namespace geometry_test {

using test_support::capturedStdout;
using test_support::CheckFailed;
using test_support::expectEqual;
using test_support::expectNear;

// Runs the action and returns the check it failed, with the file that check
// stands in (empty expression: none did).
template <typename Action>
CheckFailed failedCheck(Action action) {
    return test_support::stoppingCheck(action).value_or(CheckFailed{});
}

}  // namespace geometry_test
