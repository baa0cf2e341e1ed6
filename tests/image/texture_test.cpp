// Texture lookups: texel centres, bilinear filtering, repeat wrapping and
// the bottom row at v = 0, of colours and of coverage, on a 2 x 2 texture
// whose values are worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "image/texture.h"
#include "tests/support/vec3f_expect.h"

namespace {

using test_support::expectEqual;
using test_support::expectNear;

// Bottom row red, green; top row blue, white.
Texture quadrants() {
    return Texture(2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
}

TEST(Texture, EachTexelCentreShowsItsTexelExactly) {
    const Texture texture = quadrants();
    const struct {
        float u, v;
        Vec3f color;
    } cases[] = {
        {0.25f, 0.25f, Vec3f(1, 0, 0)},
        {0.75f, 0.25f, Vec3f(0, 1, 0)},
        {0.25f, 0.75f, Vec3f(0, 0, 1)},
        {0.75f, 0.75f, Vec3f(1, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
        expectEqual(texture.sample(c.u, c.v), c.color);
    }
}

TEST(Texture, BetweenCentresTheColoursAreMixedBilinearly) {
    const Texture texture = quadrants();
    expectNear(texture.sample(0.5f, 0.25f), Vec3f(0.5f, 0.5f, 0));          // red and green
    expectNear(texture.sample(0.25f, 0.5f), Vec3f(0.5f, 0, 0.5f));          // red and blue
    expectNear(texture.sample(0.5f, 0.5f), Vec3f(0.5f, 0.5f, 0.5f));        // all four
    expectNear(texture.sample(0.375f, 0.25f), Vec3f(0.75f, 0.25f, 0));      // a quarter of the way to green
}

TEST(Texture, CoordinatesRepeatWithPeriodOneAndTheEdgeMixesWithTheOppositeSide) {
    const Texture texture = quadrants();
    expectEqual(texture.sample(1.25f, -0.75f), Vec3f(1, 0, 0));
    expectEqual(texture.sample(-3.75f, 5.75f), Vec3f(0, 0, 1));
    // u = 0 lies halfway between the last column's centre (wrapped) and the first's.
    expectNear(texture.sample(0.0f, 0.25f), Vec3f(0.5f, 0.5f, 0));
    expectNear(texture.sample(1.0f, 0.25f), Vec3f(0.5f, 0.5f, 0));
}

TEST(Texture, CoordinatesThatAreNotFiniteReadAsZero) {
    const Texture texture = quadrants();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vec3f atOrigin = texture.sample(0, 0);
    expectNear(atOrigin, Vec3f(0.5f, 0.5f, 0.5f));
    expectEqual(texture.sample(nan, inf), atOrigin);
    expectEqual(texture.sample(-inf, nan), atOrigin);
}

TEST(Texture, BytesAreReadAsByteOver255WithoutOtherDecoding) {
    const Texture texture(1, 1, {128, 1, 254});
    expectEqual(texture.texel(0, 0), Vec3f(128 / 255.0f, 1 / 255.0f, 254 / 255.0f));
    expectEqual(texture.sample(0.9f, 0.1f), Vec3f(128 / 255.0f, 1 / 255.0f, 254 / 255.0f));
}

TEST(Texture, HugeCoordinatesStayInsideTheTexture) {
    const Texture texture = quadrants();
    const Vec3f c = texture.sample(1e30f, -1e30f);
    EXPECT_TRUE(std::isfinite(c.x()) && c.x() >= 0 && c.x() <= 1);
}

TEST(Texture, CoverageIsTheAlphaFilteredAsTheColoursAreElseTheGreyLevel) {
    // Alpha bottom row 0, 255; top row 255, 0.
    const Texture alpha(2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}, {0, 255, 255, 0});
    const Texture grey = quadrants();  // red, green; blue, white: grey 1/3, 1/3; 1/3, 1
    const struct {
        float u, v;
        float alpha, grey;
    } cases[] = {
        {0.25f, 0.25f, 0, 1 / 3.0f},       // centres
        {0.75f, 0.25f, 1, 1 / 3.0f},
        {0.75f, 0.75f, 0, 1},
        {0.375f, 0.25f, 0.25f, 1 / 3.0f},  // a quarter of the way along the bottom row
        {0.5f, 0.5f, 0.5f, 0.5f},          // all four alike
        {0.625f, 0.625f, 0.375f, 17 / 24.0f},  // the top right texel weighs 9/16, its neighbours 3/16
        {1.25f, -0.75f, 0, 1 / 3.0f},      // repeated
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
        ASSERT_TRUE(alpha.hasAlpha());
        ASSERT_FALSE(grey.hasAlpha());
        EXPECT_NEAR(alpha.coverage(c.u, c.v), c.alpha, 1e-6);
        EXPECT_NEAR(grey.coverage(c.u, c.v), c.grey, 1e-6);
    }
}

TEST(Texture, ATextureHalfCoveredAtEveryTexelIsHalfCoveredEverywhere) {
    const struct {
        const char* what;
        std::vector<unsigned char> rgb, alpha;
        bool halfCovered;
    } cases[] = {
        {"alpha 128 and 255", {0, 0, 0, 0, 0, 0}, {128, 255}, true},
        {"alpha 127 at one texel", {255, 255, 255, 255, 255, 255}, {255, 127}, false},
        {"grey sums 383 and 765", {128, 128, 127, 255, 255, 255}, {}, true},
        {"a grey sum of 382", {255, 255, 255, 127, 128, 127}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Texture texture(2, 1, c.rgb, c.alpha);
        EXPECT_EQ(texture.halfCoveredEverywhere(), c.halfCovered);
        // Between the centres, the filtered coverage says the same.
        bool everywhere = true;
        for (int k = 0; k <= 64; ++k) everywhere = everywhere && texture.coverage(k / 64.0f, 0.5f) >= 0.5f;
        EXPECT_EQ(everywhere, c.halfCovered);
    }
}

// A texel's coverage as a byte: its alpha, or its grey sum over 3 rounded to
// nearest, so that the byte is 128 or more exactly where the coverage is at
// least one half (a sum of 382 is 127.33, 383 is 127.67).
TEST(Texture, ACoverageByteIsAtLeast128ExactlyWhereTheTexelIsHalfCovered) {
    const struct {
        const char* what;
        std::vector<unsigned char> rgb, alpha;
        unsigned char left, right;
    } cases[] = {
        {"alpha", {255, 255, 255, 0, 0, 0}, {127, 128}, 127, 128},
        {"grey sums 382 and 383", {127, 128, 127, 128, 128, 127}, {}, 127, 128},
        {"grey sums 0 and 765", {0, 0, 0, 255, 255, 255}, {}, 0, 255},
        {"grey sums 1 and 2", {1, 0, 0, 1, 1, 0}, {}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Texture texture(2, 1, c.rgb, c.alpha);
        EXPECT_EQ(int(texture.coverageByte(0, 0)), int(c.left));
        EXPECT_EQ(int(texture.coverageByte(1, 0)), int(c.right));
    }
}

// Textures made one after another never share a serial, even where the
// later one takes the earlier one's place in memory; a copy, which holds the
// same texels, keeps the serial.
TEST(Texture, EveryTextureMadeHasASerialOfItsOwn) {
    std::vector<std::uint64_t> serials;
    for (int i = 0; i < 3; ++i)
        serials.push_back(std::make_unique<Texture>(1, 1, std::vector<unsigned char>{1, 2, 3})->serial());
    EXPECT_NE(serials[0], serials[1]);
    EXPECT_NE(serials[1], serials[2]);
    EXPECT_NE(serials[0], serials[2]);
    const Texture texture = quadrants();
    const Texture copy = texture;
    EXPECT_EQ(copy.serial(), texture.serial());
}

}  // namespace
