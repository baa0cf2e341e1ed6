// The eight-lane forms of the lane formulas, compiled for AVX (and for
// nothing else beyond the baseline) and called only where processorHasAvx().
// It defines nothing inline that other units share, so no AVX copy of a
// shared function can stand in for theirs.

#include "accel/float_lanes.h"
#include "accel/triangle_lanes.h"
#include "accel/wide_node.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

struct Lanes8 {
    __m256 v;
    static constexpr int kWidth = 8;
    static Lanes8 load(const float* p) { return {_mm256_load_ps(p)}; }
    static Lanes8 splat(float x) { return {_mm256_set1_ps(x)}; }
};
struct Mask8 {
    __m256 v;
};
inline void store(float* p, Lanes8 x) { _mm256_store_ps(p, x.v); }
inline Lanes8 operator+(Lanes8 x, Lanes8 y) { return {_mm256_add_ps(x.v, y.v)}; }
inline Lanes8 operator-(Lanes8 x, Lanes8 y) { return {_mm256_sub_ps(x.v, y.v)}; }
inline Lanes8 operator*(Lanes8 x, Lanes8 y) { return {_mm256_mul_ps(x.v, y.v)}; }
inline Lanes8 operator/(Lanes8 x, Lanes8 y) { return {_mm256_div_ps(x.v, y.v)}; }
// Flips the sign bit, as float negation does.
inline Lanes8 operator-(Lanes8 x) { return {_mm256_xor_ps(x.v, _mm256_set1_ps(-0.0f))}; }
inline Lanes8 minOf(Lanes8 x, Lanes8 y) { return {_mm256_min_ps(x.v, y.v)}; }
inline Lanes8 maxOf(Lanes8 x, Lanes8 y) { return {_mm256_max_ps(x.v, y.v)}; }
// Clears the sign bit, as fabs does.
inline Lanes8 absOf(Lanes8 x) { return {_mm256_andnot_ps(_mm256_set1_ps(-0.0f), x.v)}; }
inline Lanes8 sqrtOf(Lanes8 x) { return {_mm256_sqrt_ps(x.v)}; }
inline Mask8 greater(Lanes8 x, Lanes8 y) { return {_mm256_cmp_ps(x.v, y.v, _CMP_GT_OQ)}; }
inline Mask8 less(Lanes8 x, Lanes8 y) { return {_mm256_cmp_ps(x.v, y.v, _CMP_LT_OQ)}; }
inline Mask8 operator&(Mask8 x, Mask8 y) { return {_mm256_and_ps(x.v, y.v)}; }
inline Mask8 operator|(Mask8 x, Mask8 y) { return {_mm256_or_ps(x.v, y.v)}; }
inline unsigned bitsOf(Mask8 m) { return static_cast<unsigned>(_mm256_movemask_ps(m.v)); }

}  // namespace

void avxTriangleLanes(const TriangleLanesIn& in, TriangleLanesOut& out) {
    triangleLanes<Lanes8>(in, out);
    _mm256_zeroupper();
}

RejectedLanes avxRejectedLanes(const WideNode& node, const RayBound& ray) {
    RejectedLanes rejected = nodeRejects<Lanes8>(node, ray);
    _mm256_zeroupper();
    return rejected;
}
#endif
