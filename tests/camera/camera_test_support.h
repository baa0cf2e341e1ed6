/*
 * Gives the camera tests pi as a double and the shared vector expectations unqualified.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "math/vectors.h"
#include "tests/support/vec3f_expect.h"

using test_support::expectEqual;
using test_support::expectNear;
using test_support::expectNearUlps;

constexpr double kPi = 3.14159265358979323846;
