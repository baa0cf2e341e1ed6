/*
 * Tests one ray against four triangles at once with SSE: the operators on Lanes4 let cramerLanes
 * compute in whole registers, and each lane's beta, gamma and t are stored beside a mask of
 * accepted lanes.
 */
#include "geometry/triangle_lanes.h"

#if defined(__x86_64__)
#include <emmintrin.h>

namespace {

struct Lanes4 {
    __m128 v;
};
inline Lanes4 operator+(Lanes4 x, Lanes4 y) { return {_mm_add_ps(x.v, y.v)}; }
inline Lanes4 operator-(Lanes4 x, Lanes4 y) { return {_mm_sub_ps(x.v, y.v)}; }
inline Lanes4 operator*(Lanes4 x, Lanes4 y) { return {_mm_mul_ps(x.v, y.v)}; }
inline Lanes4 operator/(Lanes4 x, Lanes4 y) { return {_mm_div_ps(x.v, y.v)}; }
// Flips the sign bit, as float negation does.
inline Lanes4 operator-(Lanes4 x) { return {_mm_xor_ps(x.v, _mm_set1_ps(-0.0f))}; }

}  // namespace

void sseTriangleLanes(const TriangleLanesIn& in, TriangleLanesOut& out) {
    Lanes4 corners[3][3], o[3], d[3];
    // Aligned loads, like the stores below: the arrays must lie on 16-byte boundaries.
    for (int v = 0; v < 3; ++v) {
        for (int k = 0; k < 3; ++k) corners[v][k] = {_mm_load_ps(in.corner[v][k])};
    }
    for (int k = 0; k < 3; ++k) {
        o[k] = {_mm_set1_ps(in.origin[k])};
        d[k] = {_mm_set1_ps(in.direction[k])};
    }
    Lanes4 beta, gamma, t;
    cramerLanes(corners[0], corners[1], corners[2], o, d, beta, gamma, t);
    const __m128 zero = _mm_setzero_ps();
    // Comparisons with NaN are false, so a lane with a NaN beta or gamma stays outside; points
    // exactly on an edge do too.
    __m128 inside = _mm_and_ps(_mm_cmpgt_ps(beta.v, zero), _mm_cmpgt_ps(gamma.v, zero));
    inside = _mm_and_ps(inside, _mm_cmplt_ps(_mm_add_ps(beta.v, gamma.v), _mm_set1_ps(1.0f)));
    _mm_store_ps(out.beta, beta.v);
    _mm_store_ps(out.gamma, gamma.v);
    _mm_store_ps(out.t, t.v);
    // Bit i stands for lane i: lanes 0 and 2 inside give 1 + 4 = 5.
    out.inside = static_cast<unsigned>(_mm_movemask_ps(inside));
}

bool processorRunsEightTriangleLanes() {
    // Asked once; the answer never changes while the process runs.
    static const bool hasAvx = __builtin_cpu_supports("avx");
    return hasAvx;
}
#endif
