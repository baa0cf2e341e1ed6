#pragma once
// The triangle test of Triangle::intersect for several triangles at once,
// lane by lane: every lane performs the same IEEE float operations in the
// same order as the scalar test (no contraction, no reassociation), so each
// lane's beta, gamma and t are bit for bit the scalar ones. The lane types
// are those of float_lanes.h: four by SSE, eight by AVX where the processor
// has it. This header holds plain data and the formula only: the AVX unit
// includes it, and nothing it compiles may be shared with code run elsewhere.

#include <cstdint>

#include "accel/float_lanes.h"

constexpr int kMaxTriangleLanes = 8;

// Corners a, b, c and the ray, lane by lane: corner[v][k][l] is coordinate k
// of corner v of lane l's triangle.
struct alignas(32) TriangleLanesIn {
    float corner[3][3][kMaxTriangleLanes];
    float origin[3];
    float direction[3];
};

// Each lane's quotients, and bit l of inside set when lane l's beta and
// gamma pass the test (0 < beta, 0 < gamma, beta + gamma < 1).
struct alignas(32) TriangleLanesOut {
    float beta[kMaxTriangleLanes], gamma[kMaxTriangleLanes], t[kMaxTriangleLanes];
    unsigned inside;
};

namespace {

// Cramer's rule exactly as Triangle::intersect writes it, for a lane type V
// with +, -, *, / and negation lane by lane: a, b, c are the corners, o and
// d the ray's origin and direction, coordinate by coordinate.
template <class V>
inline void cramerLanes(const V a[3], const V b[3], const V c[3], const V o[3], const V d[3], V& beta, V& gamma,
                        V& t) {
    const V A = a[0] - b[0], B = a[1] - b[1], C = a[2] - b[2];
    const V D = a[0] - c[0], E = a[1] - c[1], F = a[2] - c[2];
    const V G = d[0], H = d[1], I = d[2];
    const V J = a[0] - o[0], K = a[1] - o[1], L = a[2] - o[2];

    const V EIHF = E * I - H * F;
    const V GFDI = G * F - D * I;
    const V DHEG = D * H - E * G;
    const V M = A * EIHF + B * GFDI + C * DHEG;
    beta = (J * EIHF + K * GFDI + L * DHEG) / M;
    const V AKJB = A * K - J * B;
    const V JCAL = J * C - A * L;
    const V BLKC = B * L - K * C;
    gamma = (I * AKJB + H * JCAL + G * BLKC) / M;
    t = -(F * AKJB + E * JCAL + D * BLKC) / M;
}

// The test of lanes 0 .. V::kWidth - 1 of `in`: the quotients, and which
// lanes' beta and gamma pass.
template <class V>
inline void triangleLanes(const TriangleLanesIn& in, TriangleLanesOut& out) {
    V corners[3][3], o[3], d[3];
    for (int v = 0; v < 3; ++v) {
        for (int k = 0; k < 3; ++k) corners[v][k] = V::load(in.corner[v][k]);
    }
    for (int k = 0; k < 3; ++k) {
        o[k] = V::splat(in.origin[k]);
        d[k] = V::splat(in.direction[k]);
    }
    V beta, gamma, t;
    cramerLanes(corners[0], corners[1], corners[2], o, d, beta, gamma, t);
    const V zero = V::splat(0.0f);
    const auto inside = greater(beta, zero) & greater(gamma, zero) & less(beta + gamma, V::splat(1.0f));
    store(out.beta, beta);
    store(out.gamma, gamma);
    store(out.t, t);
    out.inside = bitsOf(inside);
}

}  // namespace

#if defined(__x86_64__)
// Lanes 0-3 by SSE.
void sseTriangleLanes(const TriangleLanesIn& in, TriangleLanesOut& out);
// Lanes 0-7 by AVX; only where processorHasAvx().
void avxTriangleLanes(const TriangleLanesIn& in, TriangleLanesOut& out);
#endif
