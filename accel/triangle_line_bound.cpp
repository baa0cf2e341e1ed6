#include "accel/triangle_line_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The bound.
//
// Triangle::intersect, for vertices a, b, c and a ray o + t d, forms in float
// e1 = fl(a - b), e2 = fl(a - c), r = fl(a - o), then the three determinants
// M = det[e1, e2, d], Nb = det[r, e2, d], Ng = det[e1, r, d] by cofactor
// expansion, beta = fl(Nb / M), gamma = fl(Ng / M), and accepts only if
// beta > 0, gamma > 0 and fl(beta + gamma) < 1. Below, M, Nb, Ng are the
// exact determinants of those float vectors and a hat marks a computed
// value. u = 2^-24, g_k = k u / (1 - k u); L1 = |e1|_1, L2 = |e2|_1,
// L = max(L1, L2), C = |e1 x e2|_2 and n the unit normal of e1 x e2;
// sigma = L1 L2 / C (the aspect), lambda = L / C; R = |r|_1, D1 = |d|_1,
// kappa = D1 / |d|_2; s = |n . d| / |d|_2, the sine between the line and the
// plane of T' = (a, a - e1, a - e2), a real triangle; o' = a - r.
//
// Lemma 0, an accepted test. An infinity or NaN anywhere in a determinant
// makes beta or gamma 0, infinite or NaN (inf + x = inf, inf - inf = NaN,
// 0 inf = NaN, x / inf = 0), and the test then fails: so every intermediate
// is finite and M^ != 0. Rounding is monotone and 1 is a float, so
// 0 < beta <= fl(beta + gamma) < 1 gives 0 < Nb^ / M^ < 1, likewise for Ng^,
// and beta + gamma < 1 as reals: X = a - beta e1 - gamma e2 lies in T'.
//
// Rounding count. In the order written, M^ = (A fl(EI - HF) + B fl(GF - DI))
// + C fl(DH - EG): the monomials of the first two cofactor terms carry five
// roundings (the product inside the cofactor, its difference, the outer
// product, two sums), those of the third four; Nb^ has the same structure
// with J, K, L outside, and Ng^ = (I AKJB + H JCAL) + G BLKC at most five
// again. So each of the six signed monomials is multiplied by at most five
// factors (1 + e), |e| <= u, and |M^ - M| <= g_5 perm(|e1|, |e2|, |d|)
// <= g_5 L1 L2 D1 (the permanent's six terms are among the 27 of the product
// of the 1-norms); |Nb^ - Nb| <= g_5 R L2 D1, |Ng^ - Ng| <= g_5 L1 R D1. A
// product below the normal range has absolute error at most 2^-150 and sums
// are exact there, so underflow adds at most 2^-148 (L1 + 1), 2^-148 (R + 1),
// 2^-148 (D1 + 1); a quotient adds u relative or 2^-150 absolute, never both.
//
// Theorem 1 (where an accepted line crosses the plane). With
// X - o' = lambda' d + mu1 e1 + mu2 e2 (M != 0), Cramer's rule gives
// mu1 M = Nb - beta M and mu2 M = Ng - gamma M. Split
// Nb - beta M = (Nb - Nb^) + (Nb^ - beta M^) + beta (M^ - M) with
// |Nb^ - beta M^| <= u |M^| and |beta| < 1:
//     |mu1| |M| <= |dNb| + (1 + u) |dM| + u |M|, the same for mu2.
// With |M| = C |d| s, P' = o' + lambda' d is where the line through o'
// crosses the plane of T', and |X - P'|_2 <= |mu1| |e1| + |mu2| |e2|
// <= E(s) = K / s + 4 u L, where
//     K = 2 g_5 sigma kappa (R + 1.0001 L) + 2^-147 (R + D1 + L + 3) lambda / |d|.
// This holds for every s > 0. The true line passes within u |a - o|_inf of
// o' (r is rounded componentwise), and T' lies in the box of a, b, c widened
// by u L (|a - e1 - b| <= u |a - b| componentwise). Box bound: a line that
// misses the vertex box widened by E(s) + u |a - o|_inf + u L is rejected,
// whatever tmin and the hit.
//
// Theorem 2 (the height of the line above the plane). Let Q* be the foot of
// X on the line through o'. |Q* - P'| <= |X - P'| (Pythagoras), and the
// height above the plane changes by s per unit of length along the line, so
//     |n . (Q* - a)| = s |Q* - P'| <= K + 4 u L s.
// When the exact M is 0 while M^ != 0 (s = 0, the line parallel to the
// plane), the same holds with s = 0: write d = d1 e1 + d2 e2 and
// h = n . (o' - a); then |Nb| = |e2 x d| |h| and |Ng| = |e1 x d| |h|, and
// |Nb^| < |M^| = |M^ - M| gives |e2 x d| |h| < |dM| + |dNb|, likewise for
// Ng. Weighting the two by |e1| and |e2| and using
// C |d| <= |d1| C |e1| + |d2| C |e2| = |e1| |e2 x d| + |e2| |e1 x d| gives
// |h| <= g_5 sigma kappa (2 R + L1 + L2) + underflow <= K. So an accepted
// line, at the foot of some point of T', stands within K + 4 u L s of the
// triangle's plane; neither tmin nor the hit enters.
//
// Over a node. The members' normals lie in a cone of half-angle theta about
// the unit axis c^ (up to sign), and each member's sine is at least
// cos(phi) - sin(theta) for phi the angle between c^ and the line whenever
// that is positive (cos(phi + theta) >= cos(phi) - sin(theta) exactly when
// phi + theta <= 90 degrees, and cos(phi) > sin(theta) ensures that); it is
// at most |c^ . u| + |n - c^| for every member. K of a member is at most
// K_ray sigma_N with K_ray = 2 g_5 kappa (R_1 + 1.0001 L_max) (1 + margins)
// where R_1 bounds R for every member (the 1-norm distance from o to the
// farthest corner of the root box, times 1 + u), sigma_N the node's largest
// sigma and L_max the hierarchy's largest L, once the underflow term is checked to
// be at most 1e-6 of the first (otherwise the ray asks every member).
//
// The box test (nodeLanesReject, wide_node.h): s = x - coneSine with x = |c . u| in float;
// when s > 0, the pad K_ray sigma_N / s + (A + edgePad) widens the node's box
// and a float slab test of the line (o, d') runs on it. edgePad = 6.01 u L_N
// holds the 4 u L + u L of the theorem plus slack for rounding; A holds
// u R_inf for o' against o, 1.01 g_4 R_inf for the slab test (fl(lo - o),
// minus the pad, times inv, inv = fl(1 / d'_k): four roundings, each the same
// as moving a slab face by a relative g_4 of |lo - o| + pad; the part from
// the pad is inside the 1e-5 margin on K and the slack of edgePad), and
// 2^-30 R_inf for d' against d: d'_k is d_k pushed away from 0 to at least
// 2^-30 |d|_inf, a line within 2^-30 (R_inf + pad) of the true one where that
// one is near the box, and a slab test with no 0 * infinity. A miss computed
// this way means the exact line misses the box widened by the members' E(s),
// so every member rejects it.
//
// The height test (nodeLanesReject): with q = o - x0 and
// v = q - (q . u) u (the perpendicular from the line to the box's centre),
//     |c . v| <= chord |v| + reach + |n . (Q* - a)| + s |(x0 - X) . u|
//                + (1 + s) |o - o'| + rounding
// for every member (n, a) and accepted X; with s <= min(1, x + chord),
// |(x0 - X) . u| + 4 u L <= halfDiagonal (which needs (sqrt(3) + 4) u L and
// holds 10.9 u L), and the o' and rounding terms inside heightPad = 44 u R_1
// (the float v and c . v round by about 12 u R, 30 u R with u in float), a
// larger |c . v| (times 1 + 8 u for the test's own rounding) proves that no
// member accepts.
//
// Margins, as reviewed. The height test has no geometric slack: a line
// through a far corner along the half-diagonal nearly attains
// s |(X - x0) . u| = x halfDiagonal, so its soundness rests on the float
// margins. x = |c . u| in float differs from |c^ . d^| by at most about
// 5.2 u = 3.1e-7 (u_k = fl(d_k / |d|) with |d| in double, c rounded to
// float, a float dot product), against the 2e-6 added to coneSine and to
// coneChord: an approximate reciprocal square root (12 bits) would break it,
// and so would contracting any of these products into fused multiply-adds or
// reordering the sums (this unit and its callers are compiled without
// contraction; the wide tests evaluate the same operations in the same
// order). sin(theta) is taken as the largest |n x c^| in double, without the
// cancellation of sqrt(1 - cos^2) (about 3e-8 near cos = 1). Each figure is
// computed in double and multiplied up by at least 1e-6 before its
// round-to-nearest conversion to float, so each float is at least its
// double value; subnormal K or A lose at most 2^-150, inside the 2^-100 of A
// and the 1e-30 of heightPad. A NaN compares false, which proves nothing;
// overflow only widens the slabs; within the 2^40 limits on coordinates and
// the direction the slab parameters stay finite.

namespace {

constexpr double kUnit = 1.0 / (1 << 24);
constexpr double gammaOf(int k) { return k * kUnit / (1 - k * kUnit); }
constexpr double kGamma4 = gammaOf(4);
constexpr double kGamma5 = gammaOf(5);

// Vertices and origins beyond this (in absolute value) are left to the plain
// loop, and so are directions whose largest component lies outside
// [1 / kFar, kFar]: within them no node test overflows into a NaN.
constexpr double kFar = 0x1p40;
// Thinner triangles are always asked: they would loosen their nodes' bound
// for every ray, for little pruning of their own.
constexpr double kMaxAspect = 1e3;
// Cones whose least cosine is below this bound nothing.
constexpr double kMinConeCosine = 1e-3;
// The margin on the cone figures for the float evaluation of |c . u|
// (3.1e-7 at most) and the double figures (about 1e-9).
constexpr double kConeMargin = 2e-6 + 1e-9;

double up(double x, double relative) { return x * (1 + relative); }
double down(double x, double relative) { return x * (1 - relative); }
// A double rounded up into a float: 1e-6 is far above the conversion's u.
float upToFloat(double x, double relative) { return static_cast<float>(up(x, relative)); }

double component(const Vec3f& v, int k) { return k == 0 ? v.x() : k == 1 ? v.y() : v.z(); }

double norm1(const float v[3]) {
    return up(std::fabs(double(v[0])) + std::fabs(double(v[1])) + std::fabs(double(v[2])), 1e-12);
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

TriangleAspect triangleAspect(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
    TriangleAspect result;
    for (const Vec3f* p : {&a, &b, &c}) {
        for (int k = 0; k < 3; ++k) {
            if (!(std::fabs(component(*p, k)) <= kFar)) return result;
        }
    }
    // The same float differences as the test.
    Vec3f d1 = a - b, d2 = a - c;
    float e1[3] = {d1.x(), d1.y(), d1.z()}, e2[3] = {d2.x(), d2.y(), d2.z()};
    // Products of floats are exact in double; the differences round once.
    double x = double(e1[1]) * e2[2] - double(e1[2]) * e2[1];
    double y = double(e1[2]) * e2[0] - double(e1[0]) * e2[2];
    double z = double(e1[0]) * e2[1] - double(e1[1]) * e2[0];
    double cross = std::sqrt(x * x + y * y + z * z);
    double l1 = norm1(e1), l2 = norm1(e2);
    if (!(cross > 0) || !std::isfinite(cross) || !std::isfinite(l1) || !std::isfinite(l2)) return result;
    double crossDown = down(cross, 1e-9);
    result.aspect = up(l1 * l2 / crossDown, 1e-9);
    if (!(result.aspect <= kMaxAspect)) return result;
    result.covered = true;
    result.normal[0] = x / cross;
    result.normal[1] = y / cross;
    result.normal[2] = z / cross;
    result.edge = std::max(l1, l2);
    result.edgePerArea = up(result.edge / crossDown, 1e-9);
    return result;
}

NodeBound nodeBound(const TriangleAspect* aspects, const Vec3f* corners, const std::uint32_t* index,
                    std::uint32_t count) {
    NodeBound node;
    for (int k = 0; k < 3; ++k) {
        node.lo[k] = std::numeric_limits<float>::infinity();
        node.hi[k] = -std::numeric_limits<float>::infinity();
    }
    // The axis: the sum of the normals, each turned to the side of the first.
    const double* first = aspects[index[0]].normal;
    double sum[3] = {0, 0, 0}, aspect = 0, edge = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const TriangleAspect& t = aspects[index[i]];
        for (int v = 0; v < 3; ++v) {
            for (int k = 0; k < 3; ++k) {
                float x = static_cast<float>(component(corners[3 * index[i] + v], k));
                node.lo[k] = std::min(node.lo[k], x);
                node.hi[k] = std::max(node.hi[k], x);
            }
        }
        double side = dot(t.normal, first) < 0 ? -1 : 1;
        for (int k = 0; k < 3; ++k) sum[k] += side * t.normal[k];
        aspect = std::max(aspect, t.aspect);
        edge = std::max(edge, t.edge);
    }
    double length = std::sqrt(dot(sum, sum));
    // The unit axis the figures are measured against: the float axis, normalised.
    double unitAxis[3] = {0, 0, 1};
    node.axis[0] = node.axis[1] = 0;
    node.axis[2] = 1;
    if (length > 0) {
        for (int k = 0; k < 3; ++k) node.axis[k] = static_cast<float>(sum[k] / length);
        double axisLength = std::sqrt(double(node.axis[0]) * node.axis[0] + double(node.axis[1]) * node.axis[1] +
                                      double(node.axis[2]) * node.axis[2]);
        for (int k = 0; k < 3; ++k) unitAxis[k] = node.axis[k] / axisLength;
    }
    double cosMin = 1, sinMax = 0, chord = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const double* n = aspects[index[i]].normal;
        double along = dot(n, unitAxis);
        double side = along < 0 ? -1 : 1;
        cosMin = std::min(cosMin, std::fabs(along));
        double cross[3] = {n[1] * unitAxis[2] - n[2] * unitAxis[1], n[2] * unitAxis[0] - n[0] * unitAxis[2],
                           n[0] * unitAxis[1] - n[1] * unitAxis[0]};
        sinMax = std::max(sinMax, std::sqrt(dot(cross, cross)));
        double apart[3] = {side * n[0] - unitAxis[0], side * n[1] - unitAxis[1], side * n[2] - unitAxis[2]};
        chord = std::max(chord, std::sqrt(dot(apart, apart)));
    }
    node.coneSine = length > 0 && cosMin >= kMinConeCosine ? upToFloat(sinMax + kConeMargin, 1e-6) : 2.0f;
    node.coneChord = upToFloat(chord + kConeMargin, 1e-6);
    node.aspect = upToFloat(aspect, 1e-5);
    node.edgePad = upToFloat(6.01 * kUnit * edge, 1e-5);
    double half = 0;
    for (int k = 0; k < 3; ++k) {
        node.centre[k] = node.lo[k] * 0.5f + node.hi[k] * 0.5f;
        double h = std::max(double(node.hi[k]) - node.centre[k], double(node.centre[k]) - node.lo[k]);
        half += h * h;
    }
    node.halfDiagonal = upToFloat(std::sqrt(half) + 10.9 * kUnit * edge, 1e-5);
    double reach = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const double* n = aspects[index[i]].normal;
        const Vec3f& a = corners[3 * index[i]];
        double along = 0, size = 0;
        for (int k = 0; k < 3; ++k) {
            double term = n[k] * (component(a, k) - double(node.centre[k]));
            along += term;
            size += std::fabs(term);
        }
        // The dot product rounds relative to the size of its terms.
        reach = std::max(reach, std::fabs(along) + 1e-12 * size);
    }
    node.reach = upToFloat(reach, 1e-6);
    return node;
}

LineFigures::LineFigures(const Ray& r) {
    const Vec3f& o = r.getOrigin();
    const Vec3f& d = r.getDirection();
    double largest = 0, sum = 0, squares = 0;
    for (int k = 0; k < 3; ++k) {
        origin[k] = static_cast<float>(component(o, k));
        double dk = component(d, k);
        if (!(std::fabs(double(origin[k])) <= kFar) || !std::isfinite(dk)) return;
        largest = std::max(largest, std::fabs(dk));
        sum += std::fabs(dk);
        squares += dk * dk;
    }
    if (!(largest >= 1 / kFar) || !(largest <= kFar)) return;
    double length = std::sqrt(squares);
    l1 = sum;
    kappa = up(sum / length, 1e-12);
    underflowScale = 0x1p-147 / length;
    double floor = largest * 0x1p-30;  // exact: largest is at least 2^-40
    for (int k = 0; k < 3; ++k) {
        double dk = component(d, k);
        unit[k] = static_cast<float>(dk / length);
        if (std::fabs(dk) < floor) dk = std::copysign(floor, dk);
        inverse[k] = static_cast<float>(1 / dk);
    }
    inRange = true;
}

RayBound rayBound(const HierarchyFigures& hierarchy, const LineFigures& line) {
    RayBound ray;
    if (!line.inRange) return ray;
    // R_1 and R_inf: the 1-norm and infinity-norm distances from the origin
    // to the root box's farthest corner.
    double r1 = 0, rInf = 0;
    for (int k = 0; k < 3; ++k) {
        double far = std::max(std::fabs(double(hierarchy.lo[k]) - line.origin[k]), std::fabs(double(hierarchy.hi[k]) - line.origin[k]));
        r1 += far;
        rInf = std::max(rInf, far);
    }
    r1 = up(r1 * (1 + kUnit), 1e-9);  // |r|_1 <= (1 + u) |a - o|_1
    double scale = 2 * kGamma5 * line.kappa * (r1 + 1.0001 * hierarchy.edgeMax);
    // The underflow term 2^-147 (R + D1 + L + 3) lambda / |d|, rounded up by
    // the margins below; where it is not negligible the ray asks every member.
    double underflow = line.underflowScale * (r1 + line.l1 + hierarchy.edgeMax + 3);
    if (!(underflow * hierarchy.edgePerAreaMax <= 1e-6 * scale * hierarchy.aspectMin)) return ray;
    ray.errorScale = upToFloat(scale * (1 + 1e-6) * (1 + 1e-5), 1e-6);
    ray.originPad = upToFloat((kUnit + 1.01 * kGamma4 + 0x1p-30) * rInf + 0x1p-100, 1e-5);
    ray.heightPad = upToFloat(44 * kUnit * r1 + 1e-30, 1e-5);
    for (int k = 0; k < 3; ++k) {
        ray.origin[k] = line.origin[k];
        ray.unit[k] = line.unit[k];
        ray.inverse[k] = line.inverse[k];
    }
    ray.fast = true;
    return ray;
}
