#pragma once
// Four children of a hierarchy node side by side, lane by lane, so that the
// node tests of triangle_line_bound.h run for all four at once. The wide
// evaluation (SSE, part of every x86-64 processor) performs exactly the
// float operations of the scalar nodeRejects, in the same order and without
// contraction, so both decide alike lane for lane; the scalar one serves
// elsewhere and checks the wide one in the tests.

#include <cstdint>

#include "geometry/triangle_line_bound.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define RT_WIDE_NODE_AVX 1
#endif

constexpr int kNodeWidth = 4;

struct alignas(16) WideNode {
    float lo[3][kNodeWidth], hi[3][kNodeWidth], axis[3][kNodeWidth], centre[3][kNodeWidth];
    float coneSine[kNodeWidth], coneChord[kNodeWidth], aspect[kNodeWidth], edgePad[kNodeWidth];
    float halfDiagonal[kNodeWidth], reach[kNodeWidth];
    // An inner lane's node; a leaf lane's first entry in the member order.
    std::uint32_t child[kNodeWidth];
    // A leaf lane's member count; 0 for an inner lane or an unused one.
    std::uint32_t count[kNodeWidth];
    unsigned usedLanes;  // bit l: lane l holds a child
    bool isLeaf(int l) const { return count[l] != 0; }

    void setLane(int l, const NodeBound& b);
    NodeBound lane(int l) const;
};

inline void WideNode::setLane(int l, const NodeBound& b) {
    for (int k = 0; k < 3; ++k) {
        lo[k][l] = b.lo[k];
        hi[k][l] = b.hi[k];
        axis[k][l] = b.axis[k];
        centre[k][l] = b.centre[k];
    }
    coneSine[l] = b.coneSine;
    coneChord[l] = b.coneChord;
    aspect[l] = b.aspect;
    edgePad[l] = b.edgePad;
    halfDiagonal[l] = b.halfDiagonal;
    reach[l] = b.reach;
}

inline NodeBound WideNode::lane(int l) const {
    NodeBound b;
    for (int k = 0; k < 3; ++k) {
        b.lo[k] = lo[k][l];
        b.hi[k] = hi[k][l];
        b.axis[k] = axis[k][l];
        b.centre[k] = centre[k][l];
    }
    b.coneSine = coneSine[l];
    b.coneChord = coneChord[l];
    b.aspect = aspect[l];
    b.edgePad = edgePad[l];
    b.halfDiagonal = halfDiagonal[l];
    b.reach = reach[l];
    return b;
}

// Bit l set: every member below lane l provably rejects the line.
inline unsigned scalarRejectedLanes(const WideNode& node, const RayBound& ray) {
    unsigned rejected = 0;
    for (int l = 0; l < kNodeWidth; ++l) {
        if ((node.usedLanes >> l & 1u) && nodeRejects(node.lane(l), ray)) rejected |= 1u << l;
    }
    return rejected;
}

#if defined(__SSE2__)
// A ray's figures, each repeated in the four lanes, formed once per query.
struct WideRay {
    explicit WideRay(const RayBound& ray) {
        for (int k = 0; k < 3; ++k) {
            origin[k] = _mm_set1_ps(ray.origin[k]);
            unit[k] = _mm_set1_ps(ray.unit[k]);
            inverse[k] = _mm_set1_ps(ray.inverse[k]);
        }
        errorScale = _mm_set1_ps(ray.errorScale);
        originPad = _mm_set1_ps(ray.originPad);
        heightPad = _mm_set1_ps(ray.heightPad);
        bound = ray;
    }
    __m128 origin[3], unit[3], inverse[3], errorScale, originPad, heightPad;
    RayBound bound;  // the same figures once, for the eight-lane test
};

namespace wide {

inline __m128 abs(__m128 x) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), x); }
inline __m128 load(const float* p) { return _mm_load_ps(p); }

}  // namespace wide

// The same as scalarRejectedLanes, four lanes per operation.
inline unsigned sseRejectedLanes(const WideNode& node, const WideRay& ray) {
    using namespace wide;
    const __m128 u0 = ray.unit[0], u1 = ray.unit[1], u2 = ray.unit[2];
    const __m128 c0 = load(node.axis[0]), c1 = load(node.axis[1]), c2 = load(node.axis[2]);
    const __m128 x = abs(_mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, u0), _mm_mul_ps(c1, u1)), _mm_mul_ps(c2, u2)));
    const __m128 scaledAspect = _mm_mul_ps(ray.errorScale, load(node.aspect));

    // Box test.
    const __m128 s = _mm_sub_ps(x, load(node.coneSine));
    const __m128 coneHolds = _mm_cmpgt_ps(s, _mm_setzero_ps());
    const __m128 pad = _mm_add_ps(_mm_div_ps(scaledAspect, s), _mm_add_ps(ray.originPad, load(node.edgePad)));
    __m128 enter = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    __m128 exit = _mm_set1_ps(std::numeric_limits<float>::infinity());
    for (int k = 0; k < 3; ++k) {
        const __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(load(node.lo[k]), ray.origin[k]), pad), ray.inverse[k]);
        const __m128 t2 = _mm_mul_ps(_mm_add_ps(_mm_sub_ps(load(node.hi[k]), ray.origin[k]), pad), ray.inverse[k]);
        enter = _mm_max_ps(enter, _mm_min_ps(t1, t2));
        exit = _mm_min_ps(exit, _mm_max_ps(t1, t2));
    }
    const __m128 boxRejects = _mm_and_ps(coneHolds, _mm_cmpgt_ps(enter, exit));

    // Height test.
    const __m128 chord = load(node.coneChord);
    const __m128 chordHolds = _mm_cmplt_ps(chord, _mm_set1_ps(kHeightChordLimit));
    const __m128 q0 = _mm_sub_ps(ray.origin[0], load(node.centre[0]));
    const __m128 q1 = _mm_sub_ps(ray.origin[1], load(node.centre[1]));
    const __m128 q2 = _mm_sub_ps(ray.origin[2], load(node.centre[2]));
    const __m128 qu = _mm_add_ps(_mm_add_ps(_mm_mul_ps(q0, u0), _mm_mul_ps(q1, u1)), _mm_mul_ps(q2, u2));
    const __m128 v0 = _mm_sub_ps(q0, _mm_mul_ps(qu, u0));
    const __m128 v1 = _mm_sub_ps(q1, _mm_mul_ps(qu, u1));
    const __m128 v2 = _mm_sub_ps(q2, _mm_mul_ps(qu, u2));
    const __m128 cv = abs(_mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, v0), _mm_mul_ps(c1, v1)), _mm_mul_ps(c2, v2)));
    const __m128 distance =
        _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(v0, v0), _mm_mul_ps(v1, v1)), _mm_mul_ps(v2, v2)));
    const __m128 sineMax = _mm_min_ps(_mm_set1_ps(1.0f), _mm_add_ps(x, chord));
    __m128 rhs = _mm_add_ps(load(node.reach), scaledAspect);
    rhs = _mm_add_ps(rhs, _mm_mul_ps(chord, distance));
    rhs = _mm_add_ps(rhs, _mm_mul_ps(sineMax, load(node.halfDiagonal)));
    rhs = _mm_add_ps(rhs, ray.heightPad);
    const __m128 heightRejects =
        _mm_and_ps(chordHolds, _mm_cmpgt_ps(cv, _mm_mul_ps(rhs, _mm_set1_ps(kHeightRounding))));

    return static_cast<unsigned>(_mm_movemask_ps(_mm_or_ps(boxRejects, heightRejects))) & node.usedLanes;
}

#if defined(RT_WIDE_NODE_AVX)
// The same as sseRejectedLanes for two nodes at once, eight lanes per
// operation (the AVX forms of the same IEEE operations, lane for lane), for
// processors that have it: first's lanes in bits 0-3, second's in bits 4-7.
namespace wide {

// Lanes a[0..3] then b[0..3].
__attribute__((target("avx"), always_inline)) inline __m256 load(const float* a, const float* b) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(a)), _mm_load_ps(b), 1);
}
__attribute__((target("avx"), always_inline)) inline __m256 abs(__m256 v) {
    return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v);
}

}  // namespace wide

__attribute__((target("avx"))) inline unsigned avxRejectedLanesOfTwo(const WideNode& first, const WideNode& second,
                                                                     const WideRay& wideRay) {
    using wide::abs;
    using wide::load;
    const RayBound& ray = wideRay.bound;
    const __m256 u0 = _mm256_set1_ps(ray.unit[0]), u1 = _mm256_set1_ps(ray.unit[1]), u2 = _mm256_set1_ps(ray.unit[2]);
    const __m256 c0 = load(first.axis[0], second.axis[0]);
    const __m256 c1 = load(first.axis[1], second.axis[1]);
    const __m256 c2 = load(first.axis[2], second.axis[2]);
    const __m256 x =
        abs(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(c0, u0), _mm256_mul_ps(c1, u1)), _mm256_mul_ps(c2, u2)));
    const __m256 scaledAspect = _mm256_mul_ps(_mm256_set1_ps(ray.errorScale), load(first.aspect, second.aspect));

    // Box test.
    const __m256 s = _mm256_sub_ps(x, load(first.coneSine, second.coneSine));
    const __m256 coneHolds = _mm256_cmp_ps(s, _mm256_setzero_ps(), _CMP_GT_OQ);
    const __m256 pad = _mm256_add_ps(_mm256_div_ps(scaledAspect, s),
                                     _mm256_add_ps(_mm256_set1_ps(ray.originPad), load(first.edgePad, second.edgePad)));
    __m256 enter = _mm256_set1_ps(-std::numeric_limits<float>::infinity());
    __m256 exit = _mm256_set1_ps(std::numeric_limits<float>::infinity());
    for (int k = 0; k < 3; ++k) {
        const __m256 o = _mm256_set1_ps(ray.origin[k]), inverse = _mm256_set1_ps(ray.inverse[k]);
        const __m256 t1 = _mm256_mul_ps(_mm256_sub_ps(_mm256_sub_ps(load(first.lo[k], second.lo[k]), o), pad), inverse);
        const __m256 t2 = _mm256_mul_ps(_mm256_add_ps(_mm256_sub_ps(load(first.hi[k], second.hi[k]), o), pad), inverse);
        enter = _mm256_max_ps(enter, _mm256_min_ps(t1, t2));
        exit = _mm256_min_ps(exit, _mm256_max_ps(t1, t2));
    }
    const __m256 boxRejects = _mm256_and_ps(coneHolds, _mm256_cmp_ps(enter, exit, _CMP_GT_OQ));

    // Height test.
    const __m256 chord = load(first.coneChord, second.coneChord);
    const __m256 chordHolds = _mm256_cmp_ps(chord, _mm256_set1_ps(kHeightChordLimit), _CMP_LT_OQ);
    const __m256 q0 = _mm256_sub_ps(_mm256_set1_ps(ray.origin[0]), load(first.centre[0], second.centre[0]));
    const __m256 q1 = _mm256_sub_ps(_mm256_set1_ps(ray.origin[1]), load(first.centre[1], second.centre[1]));
    const __m256 q2 = _mm256_sub_ps(_mm256_set1_ps(ray.origin[2]), load(first.centre[2], second.centre[2]));
    const __m256 qu = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(q0, u0), _mm256_mul_ps(q1, u1)), _mm256_mul_ps(q2, u2));
    const __m256 v0 = _mm256_sub_ps(q0, _mm256_mul_ps(qu, u0));
    const __m256 v1 = _mm256_sub_ps(q1, _mm256_mul_ps(qu, u1));
    const __m256 v2 = _mm256_sub_ps(q2, _mm256_mul_ps(qu, u2));
    const __m256 cv =
        abs(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(c0, v0), _mm256_mul_ps(c1, v1)), _mm256_mul_ps(c2, v2)));
    const __m256 distance = _mm256_sqrt_ps(
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(v0, v0), _mm256_mul_ps(v1, v1)), _mm256_mul_ps(v2, v2)));
    const __m256 sineMax = _mm256_min_ps(_mm256_set1_ps(1.0f), _mm256_add_ps(x, chord));
    __m256 rhs = _mm256_add_ps(load(first.reach, second.reach), scaledAspect);
    rhs = _mm256_add_ps(rhs, _mm256_mul_ps(chord, distance));
    rhs = _mm256_add_ps(rhs, _mm256_mul_ps(sineMax, load(first.halfDiagonal, second.halfDiagonal)));
    rhs = _mm256_add_ps(rhs, _mm256_set1_ps(ray.heightPad));
    const __m256 heightRejects = _mm256_and_ps(
        chordHolds, _mm256_cmp_ps(cv, _mm256_mul_ps(rhs, _mm256_set1_ps(kHeightRounding)), _CMP_GT_OQ));

    const unsigned rejected = static_cast<unsigned>(_mm256_movemask_ps(_mm256_or_ps(boxRejects, heightRejects)));
    return rejected & (first.usedLanes | second.usedLanes << kNodeWidth);
}

// The processor can run avxRejectedLanesOfTwo.
inline bool processorHasAvx() { return __builtin_cpu_supports("avx"); }
#endif

// The ray as the node tests read it.
using NodeRay = WideRay;
inline unsigned rejectedLanes(const WideNode& node, const WideRay& ray) { return sseRejectedLanes(node, ray); }
#else
using NodeRay = RayBound;
inline unsigned rejectedLanes(const WideNode& node, const RayBound& ray) { return scalarRejectedLanes(node, ray); }
#endif
