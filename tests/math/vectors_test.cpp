/*
 * Checks the vector operations at their edges: degenerate lengths, output aliasing an input, box
 * faces, NaN and an index past the end.
 */
#include "math/vectors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectVec(const Vec3f& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x(), x);
    EXPECT_FLOAT_EQ(v.y(), y);
    EXPECT_FLOAT_EQ(v.z(), z);
}

}  // namespace

TEST(Vec3f, NormalizeScalesToUnitLengthAndLeavesDegenerateVectorsAlone) {
    Vec3f v(3, 4, 0);
    // The length is 5, giving 3/5 and 4/5.
    v.Normalize();
    expectVec(v, 0.6f, 0.8f, 0);

    Vec3f zero;
    zero.Normalize();
    expectVec(zero, 0, 0, 0);

    Vec3f undefined(NAN, 1, 0);
    undefined.Normalize();
    EXPECT_TRUE(std::isnan(undefined.x()));
    // NaN never equals itself, so x needs isnan; y still being 1 shows that no division by a NaN
    // length took place.
    EXPECT_EQ(undefined.y(), 1);
}

TEST(Vec3f, Cross3IntoItsOwnOperand) {
    Vec3f c(1, 0, 0);
    // The output is also the first operand. Storing x = 0 before computing z = 1*1 - 0*0 would
    // turn the result into the zero vector.
    Vec3f::Cross3(c, c, Vec3f(0, 1, 0));
    expectVec(c, 0, 0, 1);
}

TEST(Vec3f, InsideBoundingBoxIncludesTheFacesAndRejectsNaN) {
    Vec3f min(0, 0, 0), max(1, 1, 1);
    EXPECT_TRUE(Vec3f(1, 0.5f, 0).insideBoundingBox(min, max));
    EXPECT_FALSE(Vec3f(1.0001f, 0.5f, 0.5f).insideBoundingBox(min, max));
    // Comparisons with NaN are false, so a test written as "not outside" would wrongly accept this
    // point.
    EXPECT_FALSE(Vec3f(NAN, 0.5f, 0.5f).insideBoundingBox(min, max));
}

TEST(Vec3f, MinIsTheSmallestComponent) {
    // The smallest value takes each position in turn, and the sign counts: -5 is below 2.
    EXPECT_EQ(Vec3f(3, 1, 2).Min(), 1);
    EXPECT_EQ(Vec3f(-1, 1, 2).Min(), -1);
    EXPECT_EQ(Vec3f(3, 2, -5).Min(), -5);
}

TEST(Vec4fDeathTest, IndexOutsideTheVectorFailsItsCheck) {
    Vec4f v(1, 2, 3, 4);
    EXPECT_EQ(v[3], 4);
    EXPECT_EXIT(v[4], ::testing::ExitedWithCode(1), "Check `i >= 0 && i < 4' failed");
}
