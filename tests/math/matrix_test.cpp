/*
 * Checks Matrix through small worked examples: element order, transforms, products, inverses, and
 * text reading and writing. Get and Set take the column first, while construction and text go row
 * by row, so many expectations exist to catch a swapped pair. Tests that expect a check to fail
 * use the MatrixChecks fixture, where failedCheck returns the text of the failed condition, or an
 * empty string if none failed. Those strings repeat the conditions in the checks, so rewording a
 * condition means changing the test too.
 */
#include "math/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/regular_file.h"
#include "tests/support/check_capture.h"

using test_support::failedCheck;

namespace {

// Failing checks throw for the whole test, so that one firing outside
// failedCheck fails this test only.
class MatrixChecks : public ::testing::Test {
    test_support::ThrowingChecks throwing;
};

// A default Matrix is all zeros, so the diagonal has to be set explicitly.
Matrix identity() {
    Matrix m;
    m.SetToIdentity();
    return m;
}

// With the default tolerance of 0 the components must match exactly.
void expectVec(const Vec3f& v, float x, float y, float z, float tolerance = 0) {
    EXPECT_NEAR(v.x(), x, tolerance);
    EXPECT_NEAR(v.y(), y, tolerance);
    EXPECT_NEAR(v.z(), z, tolerance);
}

void expectNear(const Matrix& a, const Matrix& b, float tolerance) {
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) EXPECT_NEAR(a.Get(x, y), b.Get(x, y), tolerance) << "row " << y << " column " << x;
}

// Takes a pointer to a const member so that Write and Write3x3 share one capture path.
std::string written(void (Matrix::*write)(FILE*) const, const Matrix& m) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    (m.*write)(stream);
    // The buffer and size are settled only once the stream is closed, so the text is copied after
    // this. The buffer then belongs to the caller and is freed here.
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// Reads `text` into `m` with `read`.
void readFrom(void (Matrix::*read)(FILE*), Matrix& m, const std::string& text) {
    const OwnedFile stream(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
    (m.*read)(stream.get());
}

// Not symmetric, so a cofactor matrix left untransposed shows.
Matrix general() {
    // The axis has unit length and the scales multiply to 3, so the determinant is about 3, far
    // above the 1e-8 threshold the inverse tests pass.
    return Matrix::MakeTranslation(Vec3f(1, -2, 3)) * Matrix::MakeAxisRotation(Vec3f(0.6f, 0, 0.8f), 0.7f) *
           Matrix::MakeScale(Vec3f(2, 0.5f, 3));
}

}  // namespace

TEST(Matrix, DefaultIsZeroAndSendsEveryPointToTheOrigin) {
    Vec3f p(1, 2, 3);
    Matrix().Transform(p);
    expectVec(p, 0, 0, 0);
}

TEST(Matrix, ConstructionFromFloatsIsRowOrder) {
    float values[16];
    for (int i = 0; i < 16; i++) values[i] = float(i);
    // Element (x, y) comes from values[4 * y + x]; column 3 of row 2 is therefore 11.
    Matrix m(values);
    EXPECT_EQ(m.Get(1, 0), 1);   // row 0, column 1
    EXPECT_EQ(m.Get(0, 1), 4);   // row 1, column 0
    EXPECT_EQ(m.Get(3, 2), 11);  // row 2, column 3
}

TEST(Matrix, TranslationMovesPointsButNotDirections) {
    Matrix t = Matrix::MakeTranslation(Vec3f(1, 2, 3));
    Vec3f p(0, 0, 0), d(1, 0, 0);
    t.Transform(p);
    t.TransformDirection(d);
    expectVec(p, 1, 2, 3);
    expectVec(d, 1, 0, 0);
}

TEST(Matrix, SetIsColumnFirst) {
    Matrix m = identity();
    // Column 3 of row 0 holds the x translation; with the indices swapped, the 5 would land in the
    // bottom row instead.
    m.Set(3, 0, 5);
    EXPECT_TRUE(m == Matrix::MakeTranslation(Vec3f(5, 0, 0)));
}

TEST(Matrix, TransformDropsTheFourthComponentWithoutDividing) {
    Matrix m = identity();
    m.Set(3, 3, 0);
    m.Set(2, 3, 1);  // row 3 is (0, 0, 1, 0): the product's w is 3
    Vec3f p(1, 2, 3);
    m.Transform(p);
    // Dividing by w = 3 would have given (1/3, 2/3, 1).
    expectVec(p, 1, 2, 3);
}

TEST(Matrix, Transform4AndTransform2UseTheWholeRow) {
    float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Matrix m(values);
    Vec4f v(1, 0, -1, 2);
    m.Transform(v);
    // Row 0 is (1, 2, 3, 4), so x is 1*1 + 2*0 + 3*(-1) + 4*2 = 6. The w of the input counts, and
    // the w of the result is kept.
    EXPECT_EQ(v.x(), 1 - 3 + 8);
    EXPECT_EQ(v.w(), 13 - 15 + 32);
    Vec2f p(1, 2);  // taken as (1, 2, 1, 1)
    m.Transform(p);
    EXPECT_EQ(p.x(), 1 + 4 + 3 + 4);
    EXPECT_EQ(p.y(), 5 + 12 + 7 + 8);
}

TEST(Matrix, ProductAppliesTheRightOperandFirst) {
    Matrix translate = Matrix::MakeTranslation(Vec3f(1, 0, 0));
    Matrix scale = Matrix::MakeScale(Vec3f(2, 2, 2));
    Vec3f p(1, 1, 1);
    (translate * scale).Transform(p);
    // Scaling first gives (2, 2, 2), and the translation then makes x 3. The other order would
    // give (4, 2, 2).
    expectVec(p, 3, 2, 2);

    Matrix m = translate;
    m *= scale;
    EXPECT_TRUE(m == translate * scale);
}

TEST(Matrix, RotationsAreRightHanded) {
    // The float nearest to a quarter turn is not exact, so its cosine is not quite zero and the
    // comparison below needs a tolerance.
    const float quarter = float(M_PI / 2);
    struct Case {
        Matrix rotation;
        Vec3f from, to;
    } cases[] = {
        {Matrix::MakeXRotation(quarter), Vec3f(0, 1, 0), Vec3f(0, 0, 1)},
        {Matrix::MakeYRotation(quarter), Vec3f(0, 0, 1), Vec3f(1, 0, 0)},
        {Matrix::MakeZRotation(quarter), Vec3f(1, 0, 0), Vec3f(0, 1, 0)},
        {Matrix::MakeAxisRotation(Vec3f(1, 0, 0), quarter), Vec3f(0, 1, 0), Vec3f(0, 0, 1)},
    };
    for (const Case& c : cases) {
        Vec3f v = c.from;
        c.rotation.Transform(v);
        expectVec(v, c.to.x(), c.to.y(), c.to.z(), 1e-6f);
    }
}

TEST(Matrix, RotationTakesCosineAndSineInDoubleRoundedToFloat) {
    const float angle = 0.3f;
    Matrix z = Matrix::MakeZRotation(angle);
    // These comparisons are exact, so computing in float could fail by the last bit. The positive
    // sine sits in row 1, column 0, and the negative one in row 0, column 1.
    EXPECT_EQ(z.Get(0, 0), float(std::cos(double(angle))));
    EXPECT_EQ(z.Get(0, 1), float(std::sin(double(angle))));
    EXPECT_EQ(z.Get(1, 0), -float(std::sin(double(angle))));
}

TEST(Matrix, AxisRotationAboutZEqualsZRotation) {
    for (float angle : {0.0f, 0.4f, -1.3f, 2.9f}) {
        expectNear(Matrix::MakeAxisRotation(Vec3f(0, 0, 1), angle), Matrix::MakeZRotation(angle), 1e-6f);
    }
}

TEST(Matrix, InverseOfAScaleIsTheReciprocalDiagonal) {
    Matrix inverse;
    // The return value 1 signals success.
    EXPECT_EQ(Matrix::MakeScale(Vec3f(2, 3, 4)).Inverse(inverse, 1e-8f), 1);
    float expected[16] = {0.5f, 0, 0, 0, 0, 1 / 3.0f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1};
    expectNear(inverse, Matrix(expected), 1e-7f);
}

TEST(Matrix, MatrixTimesItsInverseIsTheIdentity) {
    Matrix m = general();
    Matrix inverse;
    m.Inverse(inverse, 1e-8f);
    // Both orders are checked, within a tolerance because the products round.
    expectNear(m * inverse, identity(), 1e-5f);
    expectNear(inverse * m, identity(), 1e-5f);

    Matrix inPlace = m;
    inPlace.Inverse(1e-8f);
    // Exact equality: inverting in place must not read elements it has already overwritten.
    EXPECT_TRUE(inPlace == inverse);
}

TEST_F(MatrixChecks, SingularMatrixPrintsTheMessageAndStops) {
    Matrix inverse;
    ::testing::internal::CaptureStdout();
    // The scale of 0 makes the determinant 0. The message is printed before the check fails, so it
    // is captured even though the failure throws.
    std::string failed = failedCheck([&] { Matrix::MakeScale(Vec3f(0, 1, 1)).Inverse(inverse, 1e-8f); });
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Matrix::Inverse --- singular matrix, can't invert!\n");
    EXPECT_EQ(failed, "std::fabs(det) >= epsilon");
}

// Uses plain TEST rather than the fixture, because here the failing check must really end the
// process; EXPECT_EXIT runs it in a child. The pattern is a regular expression, hence the escaped
// parentheses.
TEST(MatrixDeathTest, SingularMatrixEndsTheProgramWithStatusOne) {
    Matrix m;
    EXPECT_EXIT(m.Inverse(1e-8f), ::testing::ExitedWithCode(1), "Check `std::fabs\\(det\\) >= epsilon' failed");
}

TEST_F(MatrixChecks, DeterminantEqualToEpsilonStillInverts) {
    Matrix scale = Matrix::MakeScale(Vec3f(2, 1, 1));  // determinant 2
    Matrix inverse;
    // The comparison is inclusive: determinant 2 passes epsilon 2 and fails 2.0001.
    EXPECT_EQ(failedCheck([&] { scale.Inverse(inverse, 2.0f); }), "");
    EXPECT_EQ(inverse.Get(0, 0), 0.5f);
    EXPECT_EQ(failedCheck([&] { scale.Inverse(inverse, 2.0001f); }), "std::fabs(det) >= epsilon");
}

TEST(Matrix, TryInverseOfASingularMatrixReportsFalseQuietly) {
    Matrix untouched = general();
    Matrix m = untouched;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(Matrix::MakeScale(Vec3f(1, 0, 1)).TryInverse(m, 1e-8f));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // On failure the output matrix keeps its old contents. This must be checked before the
    // successful call below overwrites m.
    EXPECT_TRUE(m == untouched);
    EXPECT_TRUE(general().TryInverse(m, 1e-8f));
    expectNear(general() * m, identity(), 1e-5f);
}

TEST(Matrix, TransposeIntoItself) {
    Matrix m = Matrix::MakeTranslation(Vec3f(1, 2, 3));
    m.Transpose();
    // The translation moves from column 3 to row 3. The zero at column 3, row 0 shows that
    // elements were exchanged, not just copied across.
    EXPECT_EQ(m.Get(0, 3), 1);
    EXPECT_EQ(m.Get(2, 3), 3);
    EXPECT_EQ(m.Get(3, 0), 0);
}

TEST(Matrix, GlGetIsColumnOrder) {
    // glGet hands over a new array that the caller must release, which the unique_ptr does with
    // delete[].
    std::unique_ptr<float[]> columns(Matrix::MakeTranslation(Vec3f(1, 2, 3)).glGet());
    // In column order the translation fills elements 12 to 14; row order would put the 1 at index
    // 3, which is checked to be 0.
    EXPECT_EQ(columns[12], 1);
    EXPECT_EQ(columns[13], 2);
    EXPECT_EQ(columns[14], 3);
    EXPECT_EQ(columns[15], 1);
    EXPECT_EQ(columns[3], 0);
}

TEST(Matrix, WriteFormatsEachElementAndPrintsTinyValuesAsZero) {
    Matrix m = identity();
    // Six decimals would print this as -0.000001; the expected text has a plain zero with no minus
    // sign.
    m.Set(1, 1, -0.000001f);
    m.Set(3, 2, -2.5f);
    EXPECT_EQ(written(&Matrix::Write, m),
              "    1.000000     0.000000     0.000000     0.000000 \n"
              "    0.000000     0.000000     0.000000     0.000000 \n"
              "    0.000000     0.000000     1.000000    -2.500000 \n"
              "    0.000000     0.000000     0.000000     1.000000 \n");
}

TEST(Matrix, Write3x3PrintsRowsAndColumnsZeroOneAndThree) {
    // The 99s fill row 2 and column 2, so one appearing in the output would reveal a wrong index.
    float values[16] = {1, 2, 99, 3, 4, 5, 99, 6, 99, 99, 99, 99, 7, 8, 99, 9};
    EXPECT_EQ(written(&Matrix::Write3x3, Matrix(values)),
              "    1.000000     2.000000     3.000000 \n"
              "    4.000000     5.000000     6.000000 \n"
              "    7.000000     8.000000     9.000000 \n");
}

TEST(Matrix, ReadTakesSixteenNumbersInRowOrderAcrossLines) {
    Matrix m;
    // Line breaks and tabs count only as separators: the second line ends after 8, but the third
    // holds five numbers.
    readFrom(&Matrix::Read, m, "1 2 3 4\n5 6 7 8\n\t9 10 11 12 13\n14 15 16");
    float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_TRUE(m == Matrix(values));
}

TEST(Matrix, Read3x3ClearsAndFillsRowsAndColumnsZeroOneAndThree) {
    // Starting from the identity puts a 1 at row 2, column 2, which the read does not supply, so a
    // missing clear would show.
    Matrix m = identity();
    readFrom(&Matrix::Read3x3, m, "1 0 5\n0 1 6\n0 0 1\n");
    float expected[16] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(m == Matrix(expected));  // data[2][2] included: it stays 0

    Vec2f p(1, 1);
    m.Transform(p);
    // The point is taken as (1, 1, 1, 1) and column 2 is zero, so x is 1 + 5 = 6 and y is 1 + 6 =
    // 7.
    EXPECT_EQ(p.x(), 6);
    EXPECT_EQ(p.y(), 7);
}

TEST_F(MatrixChecks, ShortOrMalformedTextFailsAtTheFirstMissingNumber) {
    struct Case {
        void (Matrix::*read)(FILE*);
        const char* text;
    } cases[] = {
        {&Matrix::Read, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
        {&Matrix::Read3x3, "1 0 5 0 1 6 0 0"},
        {&Matrix::Read3x3, "1 0 x 0 1 6 0 0 1"},
    };
    for (const Case& c : cases) {
        Matrix m;
        // The first two texts run out one number early, and the third stops at the letter x. Each
        // must fail on the scan itself rather than leave the matrix partly filled unnoticed.
        EXPECT_EQ(failedCheck([&] { readFrom(c.read, m, c.text); }), "scanned == 1") << c.text;
    }
    Matrix m;
    EXPECT_EQ(failedCheck([&] { m.Read(nullptr); }), "F != NULL");
    EXPECT_EQ(failedCheck([&] { m.Write3x3(nullptr); }), "F != NULL");
}

TEST_F(MatrixChecks, IndicesOutsideTheMatrixFailTheirChecks) {
    Matrix m;
    // Covers one past the end and one before the start; the failed condition also tells which
    // argument was rejected.
    EXPECT_EQ(failedCheck([&] { m.Set(4, 0, 1); }), "x >= 0 && x < 4");
    EXPECT_EQ(failedCheck([&] { m.Set(0, -1, 1); }), "y >= 0 && y < 4");
    EXPECT_EQ(failedCheck([&] { m.Get(-1, 0); }), "x >= 0 && x < 4");
}
