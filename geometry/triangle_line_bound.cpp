#include "geometry/triangle_line_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The bound.
//
// Triangle::intersect, for vertices a, b, c and a ray o + t d, forms in float
// e1 = fl(a - b), e2 = fl(a - c), r = fl(a - o), then the three determinants
// M = det[e1, e2, d], Nb = det[r, e2, d], Ng = det[e1, r, d] by cofactor
// expansion, beta = fl(Nb / M), gamma = fl(Ng / M), and accepts only if
// beta > 0, gamma > 0 and fl(beta + gamma) < 1. Rounding is monotone, so an
// accepted pair satisfies beta > 0, gamma > 0, beta + gamma < 1 as real
// numbers: the point X = a - beta e1 - gamma e2 lies in the closed triangle
// T' = (a, a - e1, a - e2).
//
// Exact problem. The test is a rounded evaluation of Cramer's rule for the
// exact system beta' e1 + gamma' e2 + t' d = r, i.e. for the line through
// o' = a - r with direction d and the triangle T'. Its solution point
// P' = a - beta' e1 - gamma' e2 = o' + t' d lies on that line. Write
// u = 2^-24, g_k = k u / (1 - k u), L1 = |e1|_1, L2 = |e2|_1, L = max(L1, L2),
// C = |e1 x e2|, R = |r|_1, s = |n . d| / |d| (the sine of the angle between
// the line and T''s plane, n its unit normal), sigma = L1 L2 / C and
// kappa = |d|_1 / |d|. Then |det[e1, e2, d]| = m = C |d| s.
//
// Rounding of the determinants. Each of the six products of a cofactor
// expansion evaluated as the test does (2x2 cofactor: two products and a
// difference; times the third column's entry; two additions) carries at most
// five rounding factors (1 + e), |e| <= u, so a computed determinant differs
// from the exact one by at most g_5 times the permanent of the absolute
// values, which is at most the product of the columns' 1-norms; products
// that underflow add at most mu = 2^-146 (1 + R + L + |d|_1) in absolute
// value (a product's absolute error below the normal range is 2^-150, the
// cofactors' errors are scaled by one entry, sums of floats are exact there).
// So |dM| <= g_5 L1 L2 |d|_1 + mu, i.e. |dM| / m <= rho with
//     rho = g_5 sigma kappa / s + nu,   nu = mu / (C |d| s),
// and |dNb| <= g_5 R L2 |d|_1 + mu, |Nb| <= R L2 |d|_1 (likewise for Ng with
// L1). Assume rho <= 1/4.
//
// Error of beta. With beta = (Nb + dNb)(1 + e) / (m + dM) and beta' = Nb / m,
//     beta - beta' = (dNb (1 + e) + e Nb) / (m + dM) - beta' dM / (m + dM),
// so |beta - beta'| <= Eb + |beta'| rho / (1 - rho) with
// Eb = ((1 + u) |dNb| + u |Nb|) / (m (1 - rho)) and
// Eb L1 <= (rho6 R + 2 nu L1) / (1 - rho), rho6 = g_6 sigma kappa / s.
// An accepted beta lies in (0, 1), so |beta'| <= (1 + Eb)(1 - rho) / (1 - 2 rho)
// and |beta - beta'| L1 <= (Eb L1 (1 - rho) + rho L1) / (1 - 2 rho)
// <= 2 (rho6 R + (rho + 2 nu) L1). The same holds for gamma with L2 (a
// quotient below the normal range adds 2^-150, covered by 2^-140 L below).
//
// Distance. |X - P'|_inf <= |beta - beta'| L1 + |gamma - gamma'| L2
// <= 4 rho6 R + 4 (rho + 2 nu) L. The ray's own line passes through
// P' + (o - o') with |o - o'|_inf <= u |a - o|_1, and T' lies in the box of
// a, b, c widened by u L. With R <= (1 + u) |a - o|_1, |a - o|_1 <= D (the
// 1-norm distance from o to the farthest point of a box holding the
// vertices) and u <= rho6: an accepting line passes within
//     pad = 5 rho6 (D + L) + 12 nu L + 2^-140 L
// of that box in every coordinate. A line that misses the box widened by
// pad on every side is therefore rejected by the test of every member, for
// every tmin and every hit.
//
// Second bound: lines nearly in the triangle's plane. The first bound
// needs s well away from 0; this one does not divide by M. The three
// determinants are the triangle's edge functions for the line through o':
// Ng = W(a, b'), Nb = W(c', a), M - Nb - Ng = W(b', c') with b' = a - e1,
// c' = a - e2 and W(p, q) = det[p - o', q - o', d]. An accepted test has, for
// sigma the sign of the computed M, sigma Nb > 0, sigma Ng > 0 and
// sigma (M - Nb(1 + e) - Ng(1 + e')) > 0 in computed values, so the exact
// edge functions satisfy sigma W > -E for all three, with
//     E = g_6 L (L + 2 R) |d|_1 + 4 mu
// (the three determinant errors, u times the two numerators, and a quotient
// below the normal range). Suppose a plane through the line (normal v
// perpendicular to d) has all of T' at distances h_p >= g' > 0 on one side.
// In the frame of v, w = d x v / |d| and d, with p - o' = alpha_p w + h_p v
// + ..., W(p, q) = +-|d| h_p h_q (k_p - k_q) for k = alpha / h. The three
// x_pq = sigma' (k_p - k_q) sum to 0 and each exceeds -E / (|d| h_p h_q), so
// x_ab < E / |d| (1 / (h_b h_c) + 1 / (h_c h_a)). The plane through the line
// and a has b at distance at most h_b |k_b - k_a|; as the corners' h differ
// by at most 2L, b and c lie within
//     delta = E / |d| (2 + 2 L / g') / g'
// of it. An affine function on a triangle with values in [-delta, delta] at
// the corners has a gradient of at most 2 delta / h_min (h_min its least
// altitude, at least C / (2L)), so the triangle's normal n makes with that
// plane's normal m an angle whose sine is at most psi = 4 delta L / C. As m
// is perpendicular to d: (ii) s <= psi; and as a and o' both lie in that
// plane: (i) |n . (o - a)| <= psi |o' - a| + |o - o'| <= psi R + sqrt(3) u D.
// Either failing rejects the line:
//     psi = 8 (g_6 kappa (L^2 / C) (L + 2 R) + 4 mu L / (C |d|)) (1 + L / g') / g'.
// For a box that the line misses by p (smallest widening, in every
// coordinate, at which the line meets it) such a plane exists with
// g' = p - sqrt(3) u (L + D), for the moved origin and corners of T'.
//
// Over a node, sigma, L^2 / C, L and 1 / C are replaced by the members'
// maxima and s by a lower bound from the normal cone: a member normal within
// angle theta of the axis c (up to sign) gives s >= |c.u| cos theta -
// sqrt(1 - (c.u)^2) sin theta, for u = d / |d| and theta < 90 degrees. Both
// bounds only loosen as s shrinks, so a proof made for a sine level s0 holds
// for every member whose sine is at least s0, whatever the others.
//
// (i) and (ii) together pin the normal down. With x0 the box's centre, r at
// least every member's |n . (a - x0)| (a flat node has r far below its
// size) and q = o - x0: |n . q| <= |n . (o - a)| + r <= zeta + r,
// zeta = psi R + sqrt(3) u D, and |n . u| <= psi. Write n = (n . m) m + y,
// m = u x q / |u x q|, y in the plane of u and q (angle phi apart): the map
// y -> (y . u, y . q / |q|) there has least singular value
// sqrt(1 - |cos phi|) >= sin phi / sqrt(2), so |y|, the sine of the angle
// from n to +-m, is at most omega = sqrt(2) (psi |q| + zeta + r) / |u x q|
// (|q| sin phi = |u x q|, the centre's distance to the line). A cone whose
// axis lies farther than theta + asin(omega) from +-m holds no member that
// can accept the line, whatever its members' sines.
//
// Evaluation. For the first bound pad(s) = A / s + B with A = 10 g_6 sigma
// kappa (D + L) + 24 mu L / (C |d|) and B = 2^-139 L after doubling, and
// rho <= 1/4 holds for s >= 4 (g_5 sigma kappa + mu / (C |d|)); with the gap
// p every member whose sine is at least max(that, A / (p - B)) rejects the
// line. The figures are computed in double precision (relative rounding
// about 2^-50), each rounded up by a relative 1e-12, the first bound's pad
// doubled; the gap is taken 2^-45 (D + p) smaller than computed for its own
// rounding (each slab's face moves by at most a few roundings of D + p), and
// the cone tests keep a margin of 1e-9 on cosines. Each comparison is
// written so that a NaN or an infinity proves nothing.

namespace {

constexpr double kUnit = 1.0 / (1 << 24);
double gammaOf(int k) { return k * kUnit / (1 - k * kUnit); }
const double kGamma5 = gammaOf(5);
const double kGamma6 = gammaOf(6);
const double kUnderflow = std::ldexp(1.0, -146);
const double kQuotientUnderflow = std::ldexp(1.0, -140);
const double kGapRounding = std::ldexp(1.0, -45);
const double kSqrt2 = std::sqrt(2.0);
const double kSqrt3 = std::sqrt(3.0);

// Relative slack for the figures computed in double: far above their
// rounding, far below anything that changes what is pruned.
constexpr double kSlack = 1e-12;
// Margin on the cone's sine bound for the rounding of unit vectors and dots.
constexpr double kConeMargin = 1e-9;
// Thinner triangles are always asked: they would make their node's bound
// too loose to prune anything.
constexpr double kMaxShape = 1e3;

double up(double x) { return x * (1 + kSlack); }
double down(double x) { return x * (1 - kSlack); }

double component(const Vec3f& v, int k) { return k == 0 ? v.x() : k == 1 ? v.y() : v.z(); }

double norm1(const Vec3f& v) {
    return up(std::fabs(double(v.x())) + std::fabs(double(v.y())) + std::fabs(double(v.z())));
}

}  // namespace

TriangleShape triangleShape(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
    // The same float differences as the test.
    Vec3f e1 = a - b;
    Vec3f e2 = a - c;
    // Products of floats are exact in double; the differences round once.
    double x = double(e1.y()) * e2.z() - double(e1.z()) * e2.y();
    double y = double(e1.z()) * e2.x() - double(e1.x()) * e2.z();
    double z = double(e1.x()) * e2.y() - double(e1.y()) * e2.x();
    double cross = std::sqrt(x * x + y * y + z * z);
    TriangleShape result;
    double l1 = norm1(e1), l2 = norm1(e2);
    if (!(cross > 0) || !std::isfinite(cross) || !std::isfinite(l1) || !std::isfinite(l2)) return result;
    result.shape = up(l1 * l2 / cross);
    if (!(result.shape <= kMaxShape)) return result;
    result.covered = true;
    result.normal[0] = x / cross;
    result.normal[1] = y / cross;
    result.normal[2] = z / cross;
    result.corner[0] = a.x();
    result.corner[1] = a.y();
    result.corner[2] = a.z();
    result.edge = std::max(l1, l2);
    result.elongation = up(result.edge * result.edge / down(cross));
    result.cross = down(cross);
    result.inverseCross = up(1 / result.cross);
    return result;
}

ShapeBound shapeBound(const TriangleShape* shapes, const std::uint32_t* index, std::uint32_t count) {
    ShapeBound bound;
    // The axis: the sum of the normals, each turned to the side of the first.
    const double* first = shapes[index[0]].normal;
    double sum[3] = {0, 0, 0};
    for (std::uint32_t i = 0; i < count; ++i) {
        const TriangleShape& s = shapes[index[i]];
        const double* n = s.normal;
        double side = n[0] * first[0] + n[1] * first[1] + n[2] * first[2] < 0 ? -1 : 1;
        for (int k = 0; k < 3; ++k) sum[k] += side * n[k];
        bound.shape = std::max(bound.shape, s.shape);
        bound.elongation = std::max(bound.elongation, s.elongation);
        bound.edge = std::max(bound.edge, s.edge);
        bound.inverseCross = std::max(bound.inverseCross, s.inverseCross);
    }
    double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    if (!(length > 0)) return bound;  // cosHalf stays 0: the cone bounds nothing
    for (int k = 0; k < 3; ++k) bound.axis[k] = sum[k] / length;
    double cosHalf = 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        const double* n = shapes[index[i]].normal;
        cosHalf = std::min(cosHalf, std::fabs(n[0] * bound.axis[0] + n[1] * bound.axis[1] + n[2] * bound.axis[2]));
    }
    bound.cosHalf = cosHalf - kConeMargin;
    bound.sinHalf = std::min(1.0, std::sqrt(std::max(0.0, 1 - cosHalf * cosHalf)) + kConeMargin);
    return bound;
}

double planeReach(const TriangleShape* shapes, const std::uint32_t* index, std::uint32_t count,
                  const double centre[3]) {
    double reach = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const TriangleShape& s = shapes[index[i]];
        double along = 0, size = 0;
        for (int k = 0; k < 3; ++k) {
            double term = s.normal[k] * (s.corner[k] - centre[k]);
            along += term;
            size += std::fabs(term);
        }
        // The dot product rounds relative to the size of its terms.
        reach = std::max(reach, std::fabs(along) + kSlack * size);
    }
    return up(reach);
}

LineQuery::LineQuery(const Ray& r) {
    const Vec3f& o = r.getOrigin();
    const Vec3f& d = r.getDirection();
    double l1 = 0, l2 = 0;
    finite = true;
    for (int k = 0; k < 3; ++k) {
        origin[k] = component(o, k);
        direction[k] = component(d, k);
        finite = finite && std::isfinite(origin[k]) && std::isfinite(direction[k]);
        l1 += std::fabs(direction[k]);
        l2 += direction[k] * direction[k];
    }
    length = std::sqrt(l2);
    finite = finite && length > 0 && std::isfinite(length);
    l1Ratio = up(l1 / length);
    for (int k = 0; k < 3; ++k) {
        unit[k] = direction[k] / length;
        inverse[k] = 1 / direction[k];
    }
    for (int k = 0; k < 3; ++k) {
        double a = std::fabs(direction[k]), b = std::fabs(direction[(k + 1) % 3]);
        pairWeight[k] = a == 0 || b == 0 ? 0 : a * (b / (a + b));
    }
    l1Length = 1 + l1;
    underflowScale = kUnderflow / length;
}

double sineLowerBound(const ShapeBound& bound, const LineQuery& line) {
    if (!line.finite || !(bound.cosHalf > 0)) return 0;
    double along = std::fabs(bound.axis[0] * line.unit[0] + bound.axis[1] * line.unit[1] + bound.axis[2] * line.unit[2]);
    along = std::min(along, 1.0);
    double s = along * bound.cosHalf - std::sqrt(1 - along * along) * bound.sinHalf - kConeMargin;
    return s > 0 ? s : 0;
}

namespace {

// The smallest p for which the line meets the box widened by p on every side.
// Along axis k the line lies in the widened slab for t in
// [enter_k - p / |d_k|, exit_k + p / |d_k|]; two axes' intervals meet once
// p >= (enter_k - exit_j) |d_k| |d_j| / (|d_k| + |d_j|). An axis the line runs
// parallel to needs p at least the origin's distance to its slab.
double gapToBox(const float lo[3], const float hi[3], const LineQuery& line) {
    double enter[3], exit[3];
    double gap = 0;
    for (int k = 0; k < 3; ++k) {
        double o = line.origin[k];
        if (line.direction[k] == 0) {
            gap = std::max(gap, std::max(lo[k] - o, o - hi[k]));
            enter[k] = exit[k] = 0;  // unused: the pair weights of this axis are 0
            continue;
        }
        double t1 = (lo[k] - o) * line.inverse[k], t2 = (hi[k] - o) * line.inverse[k];
        enter[k] = std::min(t1, t2);
        exit[k] = std::max(t1, t2);
    }
    for (int k = 0; k < 3; ++k) {
        int j = (k + 1) % 3;
        double weight = line.pairWeight[k];
        if (weight == 0) continue;
        gap = std::max(gap, std::max(enter[k] - exit[j], enter[j] - exit[k]) * weight);
    }
    return gap;
}

}  // namespace

namespace {

// True when no normal of the cone lies within angle asin(omega) of +-m / |m|
// (|m| at least `length`): the angle from the axis to it exceeds the cone's
// half-angle theta plus asin(omega). Since sqrt(1 - omega^2) >= 1 - omega^2,
// cos(theta + asin(omega)) >= cos theta (1 - omega^2) - sin theta omega.
bool coneAvoids(const ShapeBound& bound, const double m[3], double length, double omega) {
    if (!(bound.cosHalf > 0) || !(omega < 1)) return false;
    double along = std::fabs(bound.axis[0] * m[0] + bound.axis[1] * m[1] + bound.axis[2] * m[2]);
    double limit = bound.cosHalf * (1 - omega * omega) - bound.sinHalf * omega - kConeMargin;
    return along < down(limit * length);
}

}  // namespace

double provenSine(const float lo[3], const float hi[3], double reach, const ShapeBound& bound,
                  const LineQuery& line) {
    const double none = std::numeric_limits<double>::infinity();
    if (!line.finite) return none;
    double gap = gapToBox(lo, hi, line);
    if (!(gap > 0)) return none;
    double farthest = 0;  // D: 1-norm distance from the origin to the box's farthest point
    for (int k = 0; k < 3; ++k) {
        farthest += std::max(std::fabs(lo[k] - line.origin[k]), std::fabs(hi[k] - line.origin[k]));
    }
    farthest = up(farthest);
    // mu / (C |d|)
    double underflow = line.underflowScale * (line.l1Length + farthest + bound.edge) * bound.inverseCross;

    // First bound: pad(s) = A / s + B, doubled; rho <= 1/4 needs s >= sRho.
    double A = up(2 * (5 * kGamma6 * bound.shape * line.l1Ratio * (farthest + bound.edge) + 12 * underflow * bound.edge));
    double B = 2 * kQuotientUnderflow * bound.edge;
    double sRho = up(4 * (kGamma5 * bound.shape * line.l1Ratio + underflow));
    double margin = gap - B - kGapRounding * (farthest + gap);
    double proven = none;
    if (margin > 0) proven = up(std::max(sRho, A / margin));

    // Second bound, with g' as above.
    double separation = gap - kSqrt3 * kUnit * (bound.edge + farthest) - kGapRounding * (farthest + gap);
    if (!(separation > 0)) return std::isfinite(proven) ? proven : none;
    double R = up(farthest * (1 + kUnit));
    double inverseSeparation = up(1 / separation);
    double psi = up(8 * (kGamma6 * line.l1Ratio * bound.elongation * (bound.edge + 2 * R) + 4 * underflow * bound.edge) *
                    (1 + bound.edge * inverseSeparation) * inverseSeparation);
    // (i) and (ii) together, around the box centre x0 (see above), with
    // |q| <= D.
    double q[3];
    for (int k = 0; k < 3; ++k) q[k] = line.origin[k] - (lo[k] * 0.5 + hi[k] * 0.5);
    double m[3] = {line.unit[1] * q[2] - line.unit[2] * q[1], line.unit[2] * q[0] - line.unit[0] * q[2],
                   line.unit[0] * q[1] - line.unit[1] * q[0]};
    double distance = down(std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]));  // |u x q|
    if (!(kSqrt2 * reach < distance)) return std::min(proven, psi);  // omega >= 1: the cone test cannot hold
    double zeta = psi * R + kSqrt3 * kUnit * farthest;
    double omega = up(kSqrt2 * (psi * farthest + zeta + reach) / distance);
    if (coneAvoids(bound, m, distance, omega)) return 0;
    return std::min(proven, psi);
}
