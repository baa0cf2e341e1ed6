#pragma once
// Random numbers without a generator. A render that needs chance (a jittered
// sub-sample, a point on a lens or on a light, an occlusion ray) asks for the
// value belonging to (pixel, sample, use): the pixel's place in the image,
// the sub-sample's number within the pixel, and a number saying what the
// value is for. The value is a fixed function of the three, so it does not
// depend on which thread renders the pixel, in which order, or when: every
// thread count and every shard gives the same bytes.
//
// The function: the three numbers are packed into two 64-bit words,
//   a = pixel,  b = (sample << 32) | use,
// and the result is mix(mix(a + K) ^ b), where K is the 64-bit golden-ratio
// constant and mix is the finaliser of the SplitMix64 generator (two
// xor-shift-multiply rounds, a bijection on 64-bit words with good
// avalanche: each input bit flips about half of the output bits). Two uniform
// numbers in [0, 1) are taken from the top 48 bits, 24 bits each, so that
// each is exact as a float.

#include <cstdint>

#include "math/vectors.h"

namespace counter_hash {

inline std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

inline std::uint64_t hash(std::uint64_t pixel, std::uint32_t sample, std::uint32_t use) {
    const std::uint64_t b = (std::uint64_t(sample) << 32) | use;
    return mix(mix(pixel + 0x9e3779b97f4a7c15ULL) ^ b);
}

// Two numbers in [0, 1), each a multiple of 2^-24, from the top 48 bits of h.
// Each 24-bit part goes to float through a 32-bit integer: exact either way,
// and far cheaper than the conversion of an unsigned 64-bit word.
inline Vec2f unitPair(std::uint64_t h) {
    constexpr float scale = 1.0f / 16777216.0f;  // 2^-24
    const auto high = std::int32_t(h >> 40);
    const auto low = std::int32_t((h >> 16) & 0xFFFFFF);
    return Vec2f(float(high) * scale, float(low) * scale);
}

}  // namespace counter_hash

// What a random pair of one sub-sample is for. The image point and the lens
// point have fixed uses; the tracer numbers its draws from FIRST_TRACE_USE
// on, in the order it makes them while it traces that sub-sample (which is
// fixed by the scene and the ray, not by the thread).
enum SampleUse : std::uint32_t { USE_IMAGE_POINT = 0, USE_LENS_POINT = 1, FIRST_TRACE_USE = 2 };

// The random pairs of one sub-sample of one pixel, drawn in order.
class SampleStream {
public:
    SampleStream() = default;
    SampleStream(std::uint64_t pixel, std::uint32_t sample) : pixel(pixel), sample(sample) {}

    std::uint32_t sampleNumber() const { return sample; }
    // The pair for a fixed use.
    Vec2f pairFor(std::uint32_t use) const { return counter_hash::unitPair(counter_hash::hash(pixel, sample, use)); }
    // The next of the tracer's pairs.
    Vec2f next() { return pairFor(nextUse++); }

private:
    std::uint64_t pixel = 0;
    std::uint32_t sample = 0;
    std::uint32_t nextUse = FIRST_TRACE_USE;
};
