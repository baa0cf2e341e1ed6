#pragma once
// The generator drand48 is defined as, written out independently of the C
// library, for tests that predict what code drawing from it does.

#include <cmath>
#include <cstdint>

namespace test_support {

// X' = (0x5DEECE66D * X + 0xB) mod 2^48, the result X' / 2^48. An unseeded
// generator starts from X = 0.
class Drand48 {
public:
    double next() {
        state = (0x5DEECE66DULL * state + 0xBULL) & ((1ULL << 48) - 1);
        return std::ldexp(double(state), -48);
    }

private:
    std::uint64_t state = 0;
};

}  // namespace test_support
