#pragma once
// Bounds on the rounding of float arithmetic, in the usual notation of
// forward error analysis: with u = 2^-24, the unit roundoff of float under
// round-to-nearest, one operation gives fl(x op y) = (x op y)(1 + d) with
// |d| <= u, and a chain of n operations multiplies its exact result by a
// factor within 1 +- gamma(n), gamma(n) = n u / (1 - n u). A sum of k
// products evaluated left to right is off by at most gamma(k) times the sum
// of the products' magnitudes (both the products and the additions rounded).

#include <cmath>
#include <limits>

namespace float_error {

constexpr double kUnitRoundoff = std::numeric_limits<float>::epsilon() * 0.5;

// gamma(n) as a float, rounded up: the bounds that use it never understate.
inline float gamma(int n) {
    const double exact = n * kUnitRoundoff / (1 - n * kUnitRoundoff);
    const float rounded = static_cast<float>(exact);
    return rounded < exact ? std::nextafter(rounded, std::numeric_limits<float>::infinity()) : rounded;
}

}  // namespace float_error
