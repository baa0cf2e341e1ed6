#pragma once
// A 4x4 single-precision matrix held inline. Element (row y, column x) is
// data[y][x]; points are column vectors multiplied on the right (M * p), a
// translation lives in column 3, and A * B applies B first. Element access by
// index pairs is column first: Set(x, y, v) writes data[y][x]. Angles are
// radians. A default matrix is the zero matrix, not the identity.

#include <cstdio>

#include "math/vectors.h"

class Matrix {
public:
    Matrix() { Clear(); }
    Matrix(const Matrix& m) = default;
    // Sixteen floats in row order: data[y][x] = m[4 * y + x].
    explicit Matrix(const float* m);
    Matrix& operator=(const Matrix& m) = default;

    float Get(int x, int y) const;
    void Set(int x, int y, float v);
    void SetToIdentity();
    void Clear();

    // m may be this matrix.
    void Transpose(Matrix& m) const;
    void Transpose();

    // m = the inverse (m may be this matrix); returns 1. A matrix whose
    // determinant is smaller in magnitude than epsilon prints a message and
    // stops the program.
    int Inverse(Matrix& m, float epsilon) const;
    int Inverse(float epsilon);
    // As Inverse, but a singular matrix only makes it return false, leaving m
    // untouched, without a message.
    bool TryInverse(Matrix& m, float epsilon) const;

    int operator==(const Matrix& m) const;
    Matrix& operator*=(const Matrix& m);
    Matrix& operator*=(float f);

    static Matrix MakeTranslation(const Vec3f& v);
    static Matrix MakeScale(const Vec3f& v);
    static Matrix MakeXRotation(float theta);
    static Matrix MakeYRotation(float theta);
    static Matrix MakeZRotation(float theta);
    // The axis is used as given; the result is a rotation only for a unit axis.
    static Matrix MakeAxisRotation(const Vec3f& axis, float theta);

    // Inline: transforms carry every ray into their object's space.
    void Transform(Vec4f& v) const {
        float in[4] = {v.x(), v.y(), v.z(), v.w()};
        float out[4];
        for (int y = 0; y < 4; y++) {
            out[y] = 0;
            for (int x = 0; x < 4; x++) out[y] += data[y][x] * in[x];
        }
        v = Vec4f(out[0], out[1], out[2], out[3]);
    }
    // The point (x, y, z, 1); the fourth component of the product is dropped,
    // never divided by.
    void Transform(Vec3f& v) const {
        Vec4f v4(v.x(), v.y(), v.z(), 1);
        Transform(v4);
        v.Set(v4.x(), v4.y(), v4.z());
    }
    // The direction (x, y, z, 0): translation does not apply.
    void TransformDirection(Vec3f& v) const {
        Vec4f v4(v.x(), v.y(), v.z(), 0);
        Transform(v4);
        v.Set(v4.x(), v4.y(), v4.z());
    }
    // The 2D point (x, y, 1, 1); keeps the first two components.
    void Transform(Vec2f& v) const;

    // A new array of 16 floats in column order (element 4x + y is data[y][x]),
    // as the OpenGL matrix calls take it; the caller frees it with delete[].
    float* glGet() const;

    // Text form: "%12.6f " per element, one row per line; the 3x3 forms use
    // rows and columns 0, 1 and 3 (a 2D affine map embedded in the matrix).
    void Write(FILE* F) const;
    void Write3x3(FILE* F) const;
    void Read(FILE* F);
    // Clears the matrix first: every element not read stays 0.
    void Read3x3(FILE* F);

    friend Matrix operator+(const Matrix& m1, const Matrix& m2);
    friend Matrix operator-(const Matrix& m1, const Matrix& m2);
    friend Matrix operator*(const Matrix& m1, const Matrix& m2);
    friend Matrix operator*(const Matrix& m1, float f);

private:
    float Determinant() const;
    Matrix Adjugate() const;
    float Cofactor(int row, int column) const;
    static void WriteElement(FILE* F, float value);
    static float ReadElement(FILE* F);

    float data[4][4];
};

float det4x4(float a1, float a2, float a3, float a4, float b1, float b2, float b3, float b4, float c1, float c2,
             float c3, float c4, float d1, float d2, float d3, float d4);
float det3x3(float a1, float a2, float a3, float b1, float b2, float b3, float c1, float c2, float c3);
float det2x2(float a, float b, float c, float d);
