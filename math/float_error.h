#pragma once
// Bounds on the rounding of float arithmetic, in the usual notation of
// forward error analysis: with u = 2^-24, the unit roundoff of float under
// round-to-nearest, one operation gives fl(x op y) = (x op y)(1 + d) with
// |d| <= u, and a chain of n operations multiplies its exact result by a
// factor within 1 +- gamma(n), gamma(n) = n u / (1 - n u). A sum of k
// products evaluated left to right is off by at most gamma(k) times the sum
// of the products' magnitudes (both the products and the additions rounded).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace float_error {

constexpr double kUnitRoundoff = std::numeric_limits<float>::epsilon() * 0.5;

// gamma(n), in double (exact enough: its own rounding is 2^-53 relative).
constexpr double gamma(int n) { return n * kUnitRoundoff / (1 - n * kUnitRoundoff); }

// The float next to x towards +infinity (up) or -infinity, as
// std::nextafter gives it, without the library call; an infinity or a NaN
// stays as it is.
inline float nextFloat(float x, bool up) {
    if (!std::isfinite(x)) return x;
    if (x == 0) return up ? std::numeric_limits<float>::denorm_min() : -std::numeric_limits<float>::denorm_min();
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // Away from zero is one step up in the magnitude's bits, towards it one down.
    if ((x > 0) == up)
        ++bits;
    else
        --bits;
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}

// x rounded to a float no smaller than it.
inline float roundedUp(double x) {
    const float rounded = static_cast<float>(x);
    return rounded < x ? nextFloat(rounded, true) : rounded;
}

}  // namespace float_error
