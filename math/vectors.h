#pragma once
// Small float vectors held inline: Vec2f (image positions, 2D points), Vec3f
// (points, directions, normals and RGB colours) and Vec4f (homogeneous points
// inside the matrix code). All arithmetic is single precision, evaluated in
// the order written, so that results are the same on every machine.

#include <cmath>
#include <cstdio>

#include "base/check.h"

// Ties keep the first operand: minOf(a, b) is b only when b < a, maxOf(a, b)
// is b only when b > a (so a NaN in b is never chosen).
inline float minOf(float a, float b) { return b < a ? b : a; }
inline float maxOf(float a, float b) { return b > a ? b : a; }

class Vec2f {
public:
    Vec2f() : data{0, 0} {}
    Vec2f(float d0, float d1) : data{d0, d1} {}

    float x() const { return data[0]; }
    float y() const { return data[1]; }
    void Set(float d0, float d1) {
        data[0] = d0;
        data[1] = d1;
    }

private:
    float data[2];
};

class Vec3f {
public:
    Vec3f() : data{0, 0, 0} {}
    Vec3f(float d0, float d1, float d2) : data{d0, d1, d2} {}

    float x() const { return data[0]; }
    float y() const { return data[1]; }
    float z() const { return data[2]; }
    float r() const { return data[0]; }
    float g() const { return data[1]; }
    float b() const { return data[2]; }

    void Set(float d0, float d1, float d2) {
        data[0] = d0;
        data[1] = d1;
        data[2] = d2;
    }

    float Length() const { return std::sqrt(data[0] * data[0] + data[1] * data[1] + data[2] * data[2]); }

    // A zero vector, or one whose length is not a number, stays as it is.
    // Returns the length it had (Length()), for callers that need both.
    float Normalize() {
        const float length = Length();
        if (length > 0) {
            data[0] /= length;
            data[1] /= length;
            data[2] /= length;
        }
        return length;
    }

    void Negate() {
        data[0] = -data[0];
        data[1] = -data[1];
        data[2] = -data[2];
    }
    void Abs() {
        data[0] = std::fabs(data[0]);
        data[1] = std::fabs(data[1]);
        data[2] = std::fabs(data[2]);
    }
    void Scale(float d0, float d1, float d2) {
        data[0] *= d0;
        data[1] *= d1;
        data[2] *= d2;
    }

    Vec3f& operator+=(const Vec3f& v) {
        data[0] += v.data[0];
        data[1] += v.data[1];
        data[2] += v.data[2];
        return *this;
    }
    Vec3f& operator*=(float f) {
        data[0] *= f;
        data[1] *= f;
        data[2] *= f;
        return *this;
    }

    float Dot3(const Vec3f& v) const { return data[0] * v.data[0] + data[1] * v.data[1] + data[2] * v.data[2]; }

    // Bounds included on every face; any NaN makes the point lie outside.
    bool insideBoundingBox(const Vec3f& min, const Vec3f& max) const {
        return min.data[0] <= data[0] && data[0] <= max.data[0] && min.data[1] <= data[1] &&
               data[1] <= max.data[1] && min.data[2] <= data[2] && data[2] <= max.data[2];
    }

    // Ties keep the first operand: min(a, b) is b only when b < a.
    float Min() const { return minOf(data[0], minOf(data[1], data[2])); }

    // c may be one of the operands.
    static void Cross3(Vec3f& c, const Vec3f& v1, const Vec3f& v2) {
        float x = v1.data[1] * v2.data[2] - v1.data[2] * v2.data[1];
        float y = v1.data[2] * v2.data[0] - v1.data[0] * v2.data[2];
        float z = v1.data[0] * v2.data[1] - v1.data[1] * v2.data[0];
        c.Set(x, y, z);
    }

    void Write(FILE* file) const { std::fprintf(file, "%f %f %f\n", data[0], data[1], data[2]); }

    friend void Add(Vec3f& a, const Vec3f& b, const Vec3f& c);
    friend void Sub(Vec3f& a, const Vec3f& b, const Vec3f& c);
    friend void CopyScale(Vec3f& a, const Vec3f& b, float c);
    friend Vec3f operator*(const Vec3f& v1, const Vec3f& v2);

private:
    float data[3];
};

// Whether every component is a finite number.
inline bool isFinite(const Vec3f& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

inline void Add(Vec3f& a, const Vec3f& b, const Vec3f& c) {
    a.data[0] = b.data[0] + c.data[0];
    a.data[1] = b.data[1] + c.data[1];
    a.data[2] = b.data[2] + c.data[2];
}

inline void Sub(Vec3f& a, const Vec3f& b, const Vec3f& c) {
    a.data[0] = b.data[0] - c.data[0];
    a.data[1] = b.data[1] - c.data[1];
    a.data[2] = b.data[2] - c.data[2];
}

inline void CopyScale(Vec3f& a, const Vec3f& b, float c) {
    a.data[0] = b.data[0] * c;
    a.data[1] = b.data[1] * c;
    a.data[2] = b.data[2] * c;
}

inline Vec3f operator+(const Vec3f& v1, const Vec3f& v2) {
    Vec3f v;
    Add(v, v1, v2);
    return v;
}

inline Vec3f operator-(const Vec3f& v1, const Vec3f& v2) {
    Vec3f v;
    Sub(v, v1, v2);
    return v;
}

// There is deliberately no form with the float on the left.
inline Vec3f operator*(const Vec3f& v1, float f) {
    Vec3f v;
    CopyScale(v, v1, f);
    return v;
}

// Component-wise product, used to filter one colour by another.
inline Vec3f operator*(const Vec3f& v1, const Vec3f& v2) {
    return Vec3f(v1.data[0] * v2.data[0], v1.data[1] * v2.data[1], v1.data[2] * v2.data[2]);
}

class Vec4f {
public:
    Vec4f() : data{0, 0, 0, 0} {}
    Vec4f(float d0, float d1, float d2, float d3) : data{d0, d1, d2, d3} {}

    float x() const { return data[0]; }
    float y() const { return data[1]; }
    float z() const { return data[2]; }
    float w() const { return data[3]; }

    float& operator[](int i) {
        CHECK(i >= 0 && i < 4);
        return data[i];
    }
    float operator[](int i) const {
        CHECK(i >= 0 && i < 4);
        return data[i];
    }

private:
    float data[4];
};
