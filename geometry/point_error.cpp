#include "geometry/point_error.h"

#include <cmath>

#include "math/float_error.h"

// Notation of math/float_error.h: u = 2^-24, gamma(n) = n u / (1 - n u).
// Every bound below is evaluated in double from float inputs: a product of
// two floats is exact there and each double operation is off by at most
// 2^-53 relative, so where the analysis needs gamma(n) the code takes
// gamma(n + 1), whose extra u covers the double evaluation many times over,
// and the result is rounded up to a float.

namespace {

using float_error::roundedUp;

constexpr double gammaOf(int n) { return float_error::gamma(n); }

// The factor of the triangle's bound (see trianglePoint).
const float kTriangleFactor = roundedUp(gammaOf(10));

}  // namespace

// How the point is computed: u1 = fl(1 - beta), alpha = fl(u1 - gamma), then
// per component p = fl(fl(fl(alpha a) + fl(beta b)) + fl(gamma c)).
//
// With u1 = (1 - beta)(1 + e1) and alpha = (u1 - gamma)(1 + e2), |e1|, |e2| <= u,
// the exact combination q = alpha a + beta b + gamma c has weights summing to
// s = alpha + beta + gamma, and
//     s - 1 = e1 (1 - beta) + e2 alpha / (1 + e2),
// so |s - 1| <= gamma(1) (|u1| + |alpha|). The point r = q - (s - 1) a has
// weights summing to exactly 1, so it lies on the triangle's plane (the
// corners are exact floats), and |q - r| = |s - 1| |a| per component. Each
// component of p is a left-to-right sum of three rounded products, so
// |p - q| <= gamma(3) (|alpha a| + |beta b| + |gamma c|). Together, per component,
//     |p - r| <= gamma(3) (|alpha a| + |beta b| + |gamma c| + (|u1| + |alpha|) |a|).
// The errors of beta and gamma themselves (how far the intersection test's
// quotients are from the exact ones) do not enter: they move the point
// within the plane, which is why the point is recomputed from them rather
// than taken as o + t d, whose error along the normal grows with t's.
//
// This bound, taken on every hit of an extension mesh, is evaluated in float
// from the very products that make the point: S' = |fl(alpha a)| +
// |fl(beta b)| + |fl(gamma c)| + fl(|u1| + |alpha|) |a|, each term within at
// most two roundings of its exact value and three sums after them, so the
// exact sum S <= S' (1 + gamma(5)). Then gamma(3) S <= gamma(3) (1 + gamma(5))
// S' < gamma(4) S', and the float kTriangleFactor >= gamma(10) times S',
// rounded once more, is far above it.
BoundedPoint trianglePoint(const Vec3f& a, const Vec3f& b, const Vec3f& c, float beta, float gamma) {
    const float u1 = 1 - beta;
    const float alpha = u1 - gamma;
    Vec3f ta = a * alpha, tb = b * beta, tc = c * gamma;
    const Vec3f p = ta + tb + tc;
    ta.Abs();
    tb.Abs();
    tc.Abs();
    Vec3f reach = a;
    reach.Abs();
    const Vec3f sum = ta + tb + tc + reach * (std::fabs(u1) + std::fabs(alpha));
    return {p, sum * kTriangleFactor};
}

void boundTriangleHit(Hit& h, const Vec3f (&corner)[3], const Vec3f& faceNormal, const TriangleCorners* corners,
                      float beta, float gamma, const Vec3f& rayDirection) {
    const BoundedPoint p = trianglePoint(corner[0], corner[1], corner[2], beta, gamma);
    h.setBoundedPoint(p);
    if (corners != nullptr && rayDirection.Dot3(faceNormal) < 0)
        h.setShadowLift(corners->shadowLift(corner, p.point, beta, gamma, faceNormal));
}

// The point is left as computed; its distance from the plane is measured.
// With x = fl(n . p) (three rounded products summed left to right, so
// |x - n . p| <= gamma(3) N, N = sum |n_k p_k|) and the residual r =
// fl(x - offset) = (x - offset)(1 + e), the exact residual R = n . p - offset
// satisfies |R| <= |r| (1 + gamma(1)) + gamma(3) N <= (|r| + gamma(3) N) (1 + gamma(1)).
// The distance is |R| / |n|, and a vector normalised in float has
// |n| >= 1 - gamma(3); so the distance is at most
//     delta = (|r| + gamma(3) N) (1 + gamma(1)) / (1 - gamma(3)) <= (|r| + gamma(3) N) (1 + gamma(5)).
// The nearest point of the plane is within delta of p in every component.
BoundedPoint planePoint(const Vec3f& p, const Vec3f& normal, float offset) {
    const float r = normal.Dot3(p) - offset;
    const double n = std::fabs(double(normal.x()) * p.x()) + std::fabs(double(normal.y()) * p.y()) +
                     std::fabs(double(normal.z()) * p.z());
    const float delta = roundedUp((std::fabs(double(r)) + gammaOf(3 + 1) * n) * (1 + gammaOf(5 + 1)));
    return {p, Vec3f(delta, delta, delta)};
}

// The point is left as computed; its distance from the sphere is measured.
// With v = fl(p - c) (each component within u of p - c relative, so |v| is
// within u of D = |p - c|), fl(v . v) within gamma(3) of |v|^2 (non-negative
// terms) and L = fl(sqrt(fl(v . v))), L = D (1 + theta) with
// |theta| <= (1 + u)(1 + gamma(3))^(1/2)(1 + u) - 1 <= gamma(4). The residual
// r = fl(L - radius) = (L - radius)(1 + e), so the exact distance from the
// sphere |D - radius| <= |L - radius| + gamma(4) D
//     <= |r| (1 + gamma(1)) + gamma(4) L / (1 - gamma(4)) <= (|r| + gamma(5) L) (1 + gamma(1)).
// The nearest point of the sphere is within that distance of p in every component.
BoundedPoint spherePoint(const Vec3f& p, const Vec3f& center, float radius) {
    const float length = (p - center).Length();
    const float r = length - radius;
    const float delta =
        roundedUp((std::fabs(double(r)) + gammaOf(5 + 1) * length) * (1 + gammaOf(1 + 1)));
    return {p, Vec3f(delta, delta, delta)};
}

// Matrix::Transform computes component k as (((0 + m_k0 x) + m_k1 y) + m_k2 z)
// + m_k3: a left-to-right sum of four products (the first addition and the
// product m_k3 * 1 are exact), so it is within gamma(4) A_k of the exact M p,
// A_k = sum_j |m_kj p_j| with p_3 = 1. The exact surface point s near p
// (|p - s| <= e per component) maps to M s, a point of the mapped surface, and
// |M p - M s|_k <= B_k = sum_j |m_kj| e_j. So the mapped point is within
// gamma(4) A_k + B_k of M s.
BoundedPoint transformedPoint(const Matrix& m, const BoundedPoint& p) {
    Vec3f mapped = p.point;
    m.Transform(mapped);
    const double in[4] = {p.point.x(), p.point.y(), p.point.z(), 1};
    const double error[3] = {p.error.x(), p.error.y(), p.error.z()};
    float bound[3];
    for (int k = 0; k < 3; ++k) {
        double a = 0, b = 0;
        for (int j = 0; j < 4; ++j) a += std::fabs(double(m.Get(j, k)) * in[j]);
        for (int j = 0; j < 3; ++j) b += std::fabs(double(m.Get(j, k))) * error[j];
        // The extra u of each factor covers the double sums' rounding.
        bound[k] = roundedUp(gammaOf(4 + 1) * a + b * (1 + gammaOf(1)));
    }
    return {mapped, Vec3f(bound[0], bound[1], bound[2])};
}
