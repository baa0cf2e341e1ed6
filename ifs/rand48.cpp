#include "ifs/rand48.h"

#include <cstdlib>

Rand48::Jump::Jump(std::uint64_t draws) {
    // Square-and-multiply on affine maps: `step` is the map of 2^i draws,
    // composed into the result for every bit i set in `draws`. Arithmetic
    // modulo 2^64 keeps the low 48 bits right; the mask is applied on use.
    std::uint64_t stepMultiplier = kMultiplier, stepIncrement = kIncrement;
    for (; draws != 0; draws >>= 1) {
        if (draws & 1) {
            multiplier = stepMultiplier * multiplier;
            increment = stepMultiplier * increment + stepIncrement;
        }
        stepIncrement = (stepMultiplier + 1) * stepIncrement;
        stepMultiplier = stepMultiplier * stepMultiplier;
    }
}

// seed48 installs a state and returns the one it replaced: installing the
// old one again leaves the library as it was.
Rand48 Rand48::ofCLibrary() {
    unsigned short probe[3] = {0, 0, 0};
    const unsigned short* previous = seed48(probe);
    unsigned short words[3] = {previous[0], previous[1], previous[2]};
    seed48(words);
    return Rand48(std::uint64_t(words[0]) | std::uint64_t(words[1]) << 16 | std::uint64_t(words[2]) << 32);
}

void Rand48::handToCLibrary() const {
    unsigned short words[3] = {static_cast<unsigned short>(state), static_cast<unsigned short>(state >> 16),
                               static_cast<unsigned short>(state >> 32)};
    seed48(words);
}
