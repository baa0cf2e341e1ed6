#pragma once
// Lane types for the formulas written once for every width: the triangle
// test (cramerLanes, triangle_lanes.h) and the node test (nodeLanesReject,
// wide_node.h). A lane type V holds kWidth floats and has +, -, *, / and
// negation lane by lane, V::load (kWidth floats from memory, aligned for the
// wide types), V::splat and store (kWidth floats to memory), and the
// functions below, each one IEEE operation
// that decides lane by lane as the scalar one does: so a formula gives the
// same bits in every width. One is a plain float (Lanes1); four are SSE,
// part of every x86-64 processor (Lanes4); eight are AVX (Lanes8), defined
// only in the unit compiled for AVX (lanes_avx.cpp) and called only where
// the processor has it (processorHasAvx).
//
// Everything here is in an unnamed namespace: each unit gets its own copy,
// compiled for its own instruction set, and no unit's copy can stand in for
// another's (the AVX unit includes this header too).

#include <cmath>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

// One lane: the scalar code itself.
struct Lanes1 {
    float v;
    static constexpr int kWidth = 1;
    static Lanes1 load(const float* p) { return {*p}; }
    static Lanes1 splat(float x) { return {x}; }
};
struct Mask1 {
    bool v;
};
inline void store(float* p, Lanes1 x) { *p = x.v; }
inline Lanes1 operator+(Lanes1 x, Lanes1 y) { return {x.v + y.v}; }
inline Lanes1 operator-(Lanes1 x, Lanes1 y) { return {x.v - y.v}; }
inline Lanes1 operator*(Lanes1 x, Lanes1 y) { return {x.v * y.v}; }
inline Lanes1 operator/(Lanes1 x, Lanes1 y) { return {x.v / y.v}; }
inline Lanes1 operator-(Lanes1 x) { return {-x.v}; }
// The SSE and AVX minimum and maximum: the second operand when either is NaN.
inline Lanes1 minOf(Lanes1 x, Lanes1 y) { return {x.v < y.v ? x.v : y.v}; }
inline Lanes1 maxOf(Lanes1 x, Lanes1 y) { return {x.v > y.v ? x.v : y.v}; }
inline Lanes1 absOf(Lanes1 x) { return {std::fabs(x.v)}; }
inline Lanes1 sqrtOf(Lanes1 x) { return {std::sqrt(x.v)}; }
// Ordered comparisons: false where either is NaN.
inline Mask1 greater(Lanes1 x, Lanes1 y) { return {x.v > y.v}; }
inline Mask1 less(Lanes1 x, Lanes1 y) { return {x.v < y.v}; }
inline Mask1 operator&(Mask1 x, Mask1 y) { return {x.v && y.v}; }
inline Mask1 operator|(Mask1 x, Mask1 y) { return {x.v || y.v}; }
// Bit l set: lane l's mask holds.
inline unsigned bitsOf(Mask1 m) { return m.v ? 1u : 0u; }

#if defined(__x86_64__)
struct Lanes4 {
    __m128 v;
    static constexpr int kWidth = 4;
    static Lanes4 load(const float* p) { return {_mm_load_ps(p)}; }
    static Lanes4 splat(float x) { return {_mm_set1_ps(x)}; }
};
struct Mask4 {
    __m128 v;
};
inline void store(float* p, Lanes4 x) { _mm_store_ps(p, x.v); }
inline Lanes4 operator+(Lanes4 x, Lanes4 y) { return {_mm_add_ps(x.v, y.v)}; }
inline Lanes4 operator-(Lanes4 x, Lanes4 y) { return {_mm_sub_ps(x.v, y.v)}; }
inline Lanes4 operator*(Lanes4 x, Lanes4 y) { return {_mm_mul_ps(x.v, y.v)}; }
inline Lanes4 operator/(Lanes4 x, Lanes4 y) { return {_mm_div_ps(x.v, y.v)}; }
// Flips the sign bit, as float negation does.
inline Lanes4 operator-(Lanes4 x) { return {_mm_xor_ps(x.v, _mm_set1_ps(-0.0f))}; }
inline Lanes4 minOf(Lanes4 x, Lanes4 y) { return {_mm_min_ps(x.v, y.v)}; }
inline Lanes4 maxOf(Lanes4 x, Lanes4 y) { return {_mm_max_ps(x.v, y.v)}; }
// Clears the sign bit, as fabs does.
inline Lanes4 absOf(Lanes4 x) { return {_mm_andnot_ps(_mm_set1_ps(-0.0f), x.v)}; }
inline Lanes4 sqrtOf(Lanes4 x) { return {_mm_sqrt_ps(x.v)}; }
inline Mask4 greater(Lanes4 x, Lanes4 y) { return {_mm_cmpgt_ps(x.v, y.v)}; }
inline Mask4 less(Lanes4 x, Lanes4 y) { return {_mm_cmplt_ps(x.v, y.v)}; }
inline Mask4 operator&(Mask4 x, Mask4 y) { return {_mm_and_ps(x.v, y.v)}; }
inline Mask4 operator|(Mask4 x, Mask4 y) { return {_mm_or_ps(x.v, y.v)}; }
inline unsigned bitsOf(Mask4 m) { return static_cast<unsigned>(_mm_movemask_ps(m.v)); }
#endif

}  // namespace

#if defined(__x86_64__)
// The processor runs AVX instructions (asked once: the answer never changes
// while the process runs). The only probe: every choice of eight lanes asks it.
bool processorHasAvx();
#endif
