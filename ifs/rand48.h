#pragma once
// The C library's drand48 generator as a value: a 48-bit linear congruential
// generator X' = (0x5DEECE66D X + 0xB) mod 2^48 whose draw is X' / 2^48,
// exactly the double drand48 returns. Because k steps of the generator are
// themselves one step X' = (A X + C) mod 2^48 with A and C found in O(log k)
// multiplications, any position of the stream can be reached directly, and
// several workers can each draw their own stretch of the same stream.

#include <cstdint>

class Rand48 {
public:
    explicit Rand48(std::uint64_t state) : state(state & kMask) {}

    // The state the C library's drand48 would draw from next: in a process
    // that never seeded it, the library's unseeded state. The library's
    // generator is left as it was.
    static Rand48 ofCLibrary();
    // Makes the C library's drand48 continue from this state.
    void handToCLibrary() const;

    double next() {
        state = (kMultiplier * state + kIncrement) & kMask;
        return double(state) * 0x1p-48;  // exact: the state has 48 bits
    }

    std::uint64_t raw() const { return state; }

    // The generator's k-step map X -> (multiplier X + increment) mod 2^48.
    class Jump {
    public:
        explicit Jump(std::uint64_t draws);
        Rand48 from(Rand48 start) const { return Rand48(multiplier * start.state + increment); }

    private:
        std::uint64_t multiplier = 1;
        std::uint64_t increment = 0;
    };

    // The generator moved on by `draws` draws.
    Rand48 after(std::uint64_t draws) const { return Jump(draws).from(*this); }

private:
    static constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr std::uint64_t kIncrement = 0xBULL;
    static constexpr std::uint64_t kMask = (1ULL << 48) - 1;

    std::uint64_t state;
};
