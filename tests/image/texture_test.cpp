// Texture lookups: texel centres, bilinear filtering, repeat wrapping and
// the bottom row at v = 0, on a 2 x 2 texture whose values are worked out
// by hand.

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
