/*
 * Builds, combines, inverts and prints 4x4 float matrices stored as data[row][column], with
 * translation in the last column, so in a product the right-hand factor acts first on a column
 * vector. Inversion runs from Inverse through TryInverse, which tests the determinant and then
 * scales the adjugate built from the cofactors. Results are formed in a separate matrix where
 * source and destination may be the same object. The text functions pass their elements through
 * one shared writer and one shared reader, so number format and read failures are handled in one
 * place.
 */
#include "math/matrix.h"

#include <cmath>

// Takes 16 floats row after row: m[3] lands in data[0][3], the x translation. glGet() gives the
// opposite order, so feeding its array back here yields the transpose.
Matrix::Matrix(const float* m) {
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) data[y][x] = m[4 * y + x];
}

// The column comes first and the row second, the reverse of data's own indexing: Get(3, 0) reads
// data[0][3].
float Matrix::Get(int x, int y) const {
    CHECK(x >= 0 && x < 4);
    CHECK(y >= 0 && y < 4);
    return data[y][x];
}

void Matrix::Set(int x, int y, float v) {
    CHECK(x >= 0 && x < 4);
    CHECK(y >= 0 && y < 4);
    data[y][x] = v;
}

void Matrix::SetToIdentity() {
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) data[y][x] = (x == y) ? 1 : 0;
}

void Matrix::Clear() {
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) data[y][x] = 0;
}

void Matrix::Transpose(Matrix& m) const {
    Matrix source = *this;  // m may be this matrix
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) m.data[y][x] = source.data[x][y];
}

void Matrix::Transpose() { Transpose(*this); }

// ---------------------------------------------------------------------------
// Inversion by the adjugate. The determinants are evaluated left to right in
// float, each 3x3 minor passed column by column with rows and columns in
// increasing order, so that the result is the same on every machine.

float det2x2(float a, float b, float c, float d) { return a * d - b * c; }

// Expands along a1, b1, c1. Determinant and Cofactor pass columns as the letters, so the digits
// are rows; swapping the two would keep the exact value but could change the float rounding.
float det3x3(float a1, float a2, float a3, float b1, float b2, float b3, float c1, float c2, float c3) {
    return a1 * det2x2(b2, b3, c2, c3) - b1 * det2x2(a2, a3, c2, c3) + c1 * det2x2(a2, a3, b2, b3);
}

float det4x4(float a1, float a2, float a3, float a4, float b1, float b2, float b3, float b4, float c1, float c2,
             float c3, float c4, float d1, float d2, float d3, float d4) {
    return a1 * det3x3(b2, b3, b4, c2, c3, c4, d2, d3, d4) - b1 * det3x3(a2, a3, a4, c2, c3, c4, d2, d3, d4) +
           c1 * det3x3(a2, a3, a4, b2, b3, b4, d2, d3, d4) - d1 * det3x3(a2, a3, a4, b2, b3, b4, c2, c3, c4);
}

float Matrix::Determinant() const {
    const float(&e)[4][4] = data;
    return det4x4(e[0][0], e[1][0], e[2][0], e[3][0], e[0][1], e[1][1], e[2][1], e[3][1], e[0][2], e[1][2], e[2][2],
                  e[3][2], e[0][3], e[1][3], e[2][3], e[3][3]);
}

// (-1)^(row+column) times the determinant of what is left when `row` and
// `column` are removed.
float Matrix::Cofactor(int row, int column) const {
    float minor[9];
    int n = 0;
    for (int x = 0; x < 4; x++) {
        if (x == column) continue;
        // The kept columns, then the kept rows, both in increasing order, fill exactly nine slots.
        // For row 0, column 1 these are rows 1 to 3 of columns 0, 2 and 3, and the odd sum 0 + 1
        // negates the determinant.
        for (int y = 0; y < 4; y++)
            if (y != row) minor[n++] = data[y][x];
    }
    float det = det3x3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5], minor[6], minor[7], minor[8]);
    return ((row + column) % 2 == 0) ? det : -det;
}

// The transposed cofactor matrix: element (y, x) is the cofactor of (x, y).
Matrix Matrix::Adjugate() const {
    Matrix adjugate;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) adjugate.data[y][x] = Cofactor(x, y);
    return adjugate;
}

bool Matrix::TryInverse(Matrix& m, float epsilon) const {
    float det = Determinant();
    // The threshold is absolute, so it must suit the matrix's scale: a uniform scale by 0.01 has
    // determinant 0.000001 and is refused at epsilon 0.00001. A refusal leaves m untouched.
    if (epsilon > std::fabs(det)) return false;
    // Adjugate() finishes its own matrix before the assignment, so m may be this matrix; det has
    // to be taken before this point.
    m = Adjugate();
    m *= 1 / det;
    return true;
}

int Matrix::Inverse(Matrix& m, float epsilon) const {
    if (!TryInverse(m, epsilon)) {
        check::printOutput("Matrix::Inverse --- singular matrix, can't invert!\n");
        // TryInverse has not written to m, so even when inverting in place this recomputes the
        // determinant that was refused, and the check below fails on it.
        float det = Determinant();
        CHECK(std::fabs(det) >= epsilon);
    }
    return 1;
}

int Matrix::Inverse(float epsilon) { return Inverse(*this, epsilon); }

// ---------------------------------------------------------------------------

int Matrix::operator==(const Matrix& m) const {
    // Exact comparison with no tolerance: 0 equals -0, and a matrix holding a NaN is unequal even
    // to itself.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            if (data[y][x] != m.data[y][x]) return 0;
    return 1;
}

// Multiplies on the right, so m acts before the transform already held here. The product is
// complete before it is assigned, so m may be this matrix.
Matrix& Matrix::operator*=(const Matrix& m) {
    *this = *this * m;
    return *this;
}

Matrix& Matrix::operator*=(float f) {
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) data[y][x] *= f;
    return *this;
}

Matrix operator+(const Matrix& m1, const Matrix& m2) {
    Matrix sum;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) sum.data[y][x] = m1.data[y][x] + m2.data[y][x];
    return sum;
}

Matrix operator-(const Matrix& m1, const Matrix& m2) {
    Matrix difference;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) difference.data[y][x] = m1.data[y][x] - m2.data[y][x];
    return difference;
}

// Row of m1 times column of m2. A translation by 5 times a scale by 2 takes x = 1 to 7 (scaled
// first); the other order gives 12.
Matrix operator*(const Matrix& m1, const Matrix& m2) {
    Matrix product;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            float sum = 0;
            for (int k = 0; k < 4; k++) sum += m1.data[i][k] * m2.data[k][j];
            product.data[i][j] = sum;
        }
    return product;
}

Matrix operator*(const Matrix& m1, float f) {
    Matrix scaled = m1;
    scaled *= f;
    return scaled;
}

// ---------------------------------------------------------------------------

Matrix Matrix::MakeTranslation(const Vec3f& v) {
    Matrix t;
    t.SetToIdentity();
    t.data[0][3] = v.x();
    t.data[1][3] = v.y();
    t.data[2][3] = v.z();
    return t;
}

Matrix Matrix::MakeScale(const Vec3f& v) {
    Matrix s;
    s.SetToIdentity();
    s.data[0][0] = v.x();
    s.data[1][1] = v.y();
    s.data[2][2] = v.z();
    return s;
}

// The cosine and sine are taken in double and stored as floats.
static float cosOf(float theta) { return float(std::cos(double(theta))); }
static float sinOf(float theta) { return float(std::sin(double(theta))); }

// The angle is in radians, and a positive one turns +y towards +z. A float quarter turn leaves a
// cosine near -0.00000004 instead of 0, which WriteElement prints as 0.
Matrix Matrix::MakeXRotation(float theta) {
    float c = cosOf(theta), s = sinOf(theta);
    Matrix rx;
    rx.SetToIdentity();
    rx.data[1][1] = c;
    rx.data[1][2] = -s;
    rx.data[2][1] = s;
    rx.data[2][2] = c;
    return rx;
}

// Turns +z towards +x, which is why the minus sign sits below the diagonal here, unlike in the x
// and z rotations.
Matrix Matrix::MakeYRotation(float theta) {
    float c = cosOf(theta), s = sinOf(theta);
    Matrix ry;
    ry.SetToIdentity();
    ry.data[0][0] = c;
    ry.data[0][2] = s;
    ry.data[2][0] = -s;
    ry.data[2][2] = c;
    return ry;
}

Matrix Matrix::MakeZRotation(float theta) {
    float c = cosOf(theta), s = sinOf(theta);
    Matrix rz;
    rz.SetToIdentity();
    rz.data[0][0] = c;
    rz.data[0][1] = -s;
    rz.data[1][0] = s;
    rz.data[1][1] = c;
    return rz;
}

// Rodrigues' rotation formula. The axis must have unit length, as it is not normalised here: (0,
// 0, 1) reproduces MakeZRotation, but (0, 0, 2) at a quarter turn would put about 4 in data[2][2]
// instead of 1.
Matrix Matrix::MakeAxisRotation(const Vec3f& axis, float theta) {
    float c = cosOf(theta), s = sinOf(theta), t = 1 - c;
    float x = axis.x(), y = axis.y(), z = axis.z();
    Matrix r;
    r.SetToIdentity();
    r.data[0][0] = c + t * x * x;
    r.data[0][1] = t * x * y - z * s;
    r.data[0][2] = t * x * z + y * s;
    r.data[1][0] = t * x * y + z * s;
    r.data[1][1] = c + t * y * y;
    r.data[1][2] = t * y * z - x * s;
    r.data[2][0] = t * x * z - y * s;
    r.data[2][1] = t * y * z + x * s;
    r.data[2][2] = c + t * z * z;
    return r;
}

// ---------------------------------------------------------------------------

void Matrix::Transform(Vec2f& v) const {
    // Both z and w go in as 1, and only x and y are taken back, with no division by w here.
    Vec4f v4(v.x(), v.y(), 1, 1);
    Transform(v4);
    v.Set(v4.x(), v4.y());
}

// Column after column, so the translation lands at indices 12, 13 and 14. The caller owns the
// array and must release it with delete[].
float* Matrix::glGet() const {
    float* columns = new float[16];
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) columns[4 * x + y] = data[y][x];
    return columns;
}

// ---------------------------------------------------------------------------
// Text form.

// A tiny element prints as 0, so that -0.000001 never shows a minus sign.
void Matrix::WriteElement(FILE* F, float value) {
    if (std::fabs(value) < 0.00001) value = 0;
    // Six decimals do not preserve a float exactly, so a matrix written and read back may differ
    // slightly. The trailing space separates numbers that overflow the 12-character width.
    std::fprintf(F, "%12.6f ", value);
}

float Matrix::ReadElement(FILE* F) {
    float value;
    // Skips leading white space, line breaks included, so the layout of the input does not matter.
    // End of file or a non-number fails the check.
    int scanned = std::fscanf(F, "%f", &value);
    CHECK(scanned == 1);
    return value;
}

void Matrix::Write(FILE* F) const {
    CHECK(F != NULL);
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) WriteElement(F, data[y][x]);
        std::fprintf(F, "\n");
    }
}

// The rows and columns of a transform in the x-y plane: x, y and the translation or w, leaving out
// z.
static const int kAffineIndices[3] = {0, 1, 3};

void Matrix::Write3x3(FILE* F) const {
    CHECK(F != NULL);
    for (int y : kAffineIndices) {
        for (int x : kAffineIndices) WriteElement(F, data[y][x]);
        std::fprintf(F, "\n");
    }
}

void Matrix::Read(FILE* F) {
    CHECK(F != NULL);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) data[y][x] = ReadElement(F);
}

void Matrix::Read3x3(FILE* F) {
    CHECK(F != NULL);
    // Only nine elements are read, so row 2 and column 2 stay zero, data[2][2] included.
    Clear();
    for (int y : kAffineIndices)
        for (int x : kAffineIndices) data[y][x] = ReadElement(F);
}
