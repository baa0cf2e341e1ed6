// The counter-based hash: its mixing function against the published
// SplitMix64 sequence, and the properties the renders rely on.

#include "math/counter_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// SplitMix64 from seed 0 adds the golden-ratio constant and mixes: its
// first two outputs are the reference values below.
TEST(CounterHash, TheMixIsTheSplitMix64Finaliser) {
    EXPECT_EQ(counter_hash::mix(0x9e3779b97f4a7c15ULL), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(counter_hash::mix(0x9e3779b97f4a7c15ULL * 2), 0x6e789e6aa1b965f4ULL);
}

TEST(CounterHash, TheValueDependsOnPixelSampleAndUseAlone) {
    EXPECT_EQ(counter_hash::hash(12345, 7, 3), counter_hash::hash(12345, 7, 3));
    std::set<std::uint64_t> values;
    for (std::uint64_t pixel : {0ULL, 1ULL, 1ULL << 32, 123456789ULL})
        for (std::uint32_t sample : {0u, 1u, 255u})
            for (std::uint32_t use : {0u, 1u, 2u, 1000u}) values.insert(counter_hash::hash(pixel, sample, use));
    EXPECT_EQ(values.size(), 4u * 3u * 4u);
    // Sample and use are not interchangeable.
    EXPECT_NE(counter_hash::hash(5, 1, 2), counter_hash::hash(5, 2, 1));
}

TEST(CounterHash, PairsAreInTheUnitIntervalAndSpreadEvenly) {
    double sumX = 0, sumY = 0, sumXY = 0;
    int lowerHalf = 0;
    const int n = 100000;
    for (int pixel = 0; pixel < n; pixel++) {
        const Vec2f p = counter_hash::unitPair(counter_hash::hash(pixel, 0, USE_IMAGE_POINT));
        ASSERT_GE(p.x(), 0);
        ASSERT_LT(p.x(), 1);
        ASSERT_GE(p.y(), 0);
        ASSERT_LT(p.y(), 1);
        sumX += p.x();
        sumY += p.y();
        sumXY += (p.x() - 0.5) * (p.y() - 0.5);
        if (p.x() < 0.5f) lowerHalf++;
    }
    // Means within five standard errors of 1/2 (sd 1/sqrt(12 n)), no correlation.
    EXPECT_NEAR(sumX / n, 0.5, 5 * 0.29 / std::sqrt(double(n)));
    EXPECT_NEAR(sumY / n, 0.5, 5 * 0.29 / std::sqrt(double(n)));
    EXPECT_NEAR(sumXY / n, 0, 5 * (1.0 / 12) / std::sqrt(double(n)));
    EXPECT_NEAR(lowerHalf, n / 2, 5 * std::sqrt(n / 4.0));
    // The extremes of the 24-bit values.
    EXPECT_EQ(counter_hash::unitPair(0).x(), 0);
    EXPECT_EQ(counter_hash::unitPair(~0ULL).x(), 1 - 1.0f / 16777216);
}

TEST(CounterHash, AStreamGivesItsFixedUsesAndThenTheTracersInOrder) {
    SampleStream stream(42, 3);
    const Vec2f image = stream.pairFor(USE_IMAGE_POINT);
    const Vec2f first = stream.next();
    const Vec2f second = stream.next();
    const Vec2f expectedFirst = counter_hash::unitPair(counter_hash::hash(42, 3, FIRST_TRACE_USE));
    const Vec2f expectedSecond = counter_hash::unitPair(counter_hash::hash(42, 3, FIRST_TRACE_USE + 1));
    EXPECT_EQ(first.x(), expectedFirst.x());
    EXPECT_EQ(second.y(), expectedSecond.y());
    EXPECT_EQ(image.x(), counter_hash::unitPair(counter_hash::hash(42, 3, 0)).x());
    EXPECT_EQ(stream.sampleNumber(), 3u);
}

}  // namespace
