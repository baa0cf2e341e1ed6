#include "ifs/affine_map.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "tests/support/check_capture.h"

namespace {

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The same result: equal bits, or both NaN. Which of two NaN operands an
// addition passes on is the processor's choice of operand order, and a NaN
// point is never drawn.
bool sameResult(float mine, float reference) {
    return (std::isnan(mine) && std::isnan(reference)) || bitsOf(mine) == bitsOf(reference);
}

// The matrix Matrix::Read3x3 makes of the nine numbers a b c d e f g h i.
Matrix affineMatrix(const float (&n)[9]) {
    Matrix m;  // all +0
    const int index[3] = {0, 1, 3};
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++) m.Set(index[column], index[row], n[3 * row + column]);
    return m;
}

void expectSameAsTheProduct(const float (&n)[9], float x, float y) {
    const Matrix m = affineMatrix(n);
    Vec2f reference(x, y), mine(x, y);
    m.Transform(reference);
    AffineMap(m).apply(mine);
    EXPECT_TRUE(sameResult(mine.x(), reference.x()) && sameResult(mine.y(), reference.y()))
        << "map " << n[0] << " " << n[1] << " " << n[2] << " " << n[3] << " " << n[4] << " " << n[5] << " point "
        << x << " " << y << ": " << mine.x() << " " << mine.y() << " instead of " << reference.x() << " "
        << reference.y();
}

const std::vector<float> kSpecial = {0.0f,      -0.0f,          1.0f,     -1.0f,          0.5f,
                                     INFINITY,  -INFINITY,      NAN,      -NAN,           FLT_TRUE_MIN,
                                     -FLT_TRUE_MIN, 1e-40f,     -3e-39f,  FLT_MIN,        FLT_MAX,
                                     -FLT_MAX,  3.0f,           1e-30f};

}  // namespace

// Every combination of special values in the coefficients that meet in one
// output (a, b, c with x and y), where signed zeros, infinities, NaNs and
// denormals decide the bits.
TEST(AffineMap, GivesTheBitsOfTheMatrixProductForSpecialValues) {
    for (float a : kSpecial)
        for (float b : kSpecial)
            for (float c : kSpecial)
                for (float x : {0.0f, -0.0f, 0.25f, -1e-40f, INFINITY, NAN})
                    for (float y : {0.0f, -0.0f, 0.75f, FLT_TRUE_MIN, -INFINITY}) {
                        expectSameAsTheProduct({a, b, c, b, c, a, 0, 0, 1}, x, y);
                        if (HasFailure()) return;
                    }
}

TEST(AffineMap, GivesTheBitsOfTheMatrixProductForRandomMapsAndPoints) {
    std::mt19937 random(20261230);
    std::uniform_real_distribution<float> moderate(-2.0f, 2.0f);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    for (int k = 0; k < 200000; k++) {
        float n[9];
        for (float& v : n) {
            // Mostly ordinary coefficients, some of any bit pattern at all.
            if (k % 4 == 0) {
                const std::uint32_t bits = anyBits(random);
                std::memcpy(&v, &bits, sizeof v);
            } else {
                v = moderate(random);
            }
        }
        expectSameAsTheProduct(n, moderate(random), moderate(random));
        if (HasFailure()) return;
    }
}

// The third row is stored but takes no part; column 2 must hold +0 as
// Matrix::Read3x3 leaves it.
TEST(AffineMap, IgnoresTheThirdRowAndRefusesAMatrixNotLaidOutByRead3x3) {
    Vec2f p(1, 1);
    AffineMap(affineMatrix({1, 0, 5, 0, 1, 6, 3, 4, 5})).apply(p);
    EXPECT_EQ(p.x(), 6);
    EXPECT_EQ(p.y(), 7);
    Matrix m = affineMatrix({1, 0, 5, 0, 1, 6, 0, 0, 1});
    m.Set(2, 1, -0.0f);
    const auto stopped = test_support::stoppingCheck([&] { AffineMap map(m); });
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->expression, "isPositiveZero(m.Get(2, 0)) && isPositiveZero(m.Get(2, 1))");
}
