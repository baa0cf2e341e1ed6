// Compiled for AVX (and for nothing else beyond the baseline): called only
// where the processor has it. It defines nothing inline that other units
// share, so no AVX copy of a shared function can stand in for theirs.

#include "geometry/triangle_lanes.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

struct Lanes8 {
    __m256 v;
};
inline Lanes8 operator+(Lanes8 x, Lanes8 y) { return {_mm256_add_ps(x.v, y.v)}; }
inline Lanes8 operator-(Lanes8 x, Lanes8 y) { return {_mm256_sub_ps(x.v, y.v)}; }
inline Lanes8 operator*(Lanes8 x, Lanes8 y) { return {_mm256_mul_ps(x.v, y.v)}; }
inline Lanes8 operator/(Lanes8 x, Lanes8 y) { return {_mm256_div_ps(x.v, y.v)}; }
// Flips the sign bit, as float negation does.
inline Lanes8 operator-(Lanes8 x) { return {_mm256_xor_ps(x.v, _mm256_set1_ps(-0.0f))}; }

}  // namespace

void avxTriangleLanes(const TriangleLanesIn& in, TriangleLanesOut& out) {
    Lanes8 corners[3][3], o[3], d[3];
    for (int v = 0; v < 3; ++v) {
        for (int k = 0; k < 3; ++k) corners[v][k] = {_mm256_load_ps(in.corner[v][k])};
    }
    for (int k = 0; k < 3; ++k) {
        o[k] = {_mm256_set1_ps(in.origin[k])};
        d[k] = {_mm256_set1_ps(in.direction[k])};
    }
    Lanes8 beta, gamma, t;
    cramerLanes(corners[0], corners[1], corners[2], o, d, beta, gamma, t);
    const __m256 zero = _mm256_setzero_ps();
    __m256 inside = _mm256_and_ps(_mm256_cmp_ps(beta.v, zero, _CMP_GT_OQ), _mm256_cmp_ps(gamma.v, zero, _CMP_GT_OQ));
    inside = _mm256_and_ps(inside, _mm256_cmp_ps(_mm256_add_ps(beta.v, gamma.v), _mm256_set1_ps(1.0f), _CMP_LT_OQ));
    _mm256_store_ps(out.beta, beta.v);
    _mm256_store_ps(out.gamma, gamma.v);
    _mm256_store_ps(out.t, t.v);
    out.inside = static_cast<unsigned>(_mm256_movemask_ps(inside));
    _mm256_zeroupper();
}
#endif
