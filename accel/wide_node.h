#pragma once
// Eight children of a hierarchy node side by side, lane by lane, and the node
// tests of triangle_line_bound.h over them. The tests are written once
// (nodeLanesReject), for every lane type of float_lanes.h: one lane at a time
// (the reference the others are tested against), four by SSE, eight in one
// pass by AVX where the processor has it. Each width performs the same float
// operations in the same order and without contraction, so all decide alike
// lane for lane; the bound's soundness rests on exactly these operations
// (triangle_line_bound.cpp).
//
// This header holds plain data, declarations and the formula only (in an
// unnamed namespace): the AVX unit includes it.

#include <cstdint>
#include <limits>

#include "accel/float_lanes.h"
#include "accel/triangle_line_bound.h"

constexpr int kNodeWidth = 8;

struct alignas(32) WideNode {
    float lo[3][kNodeWidth], hi[3][kNodeWidth], axis[3][kNodeWidth], centre[3][kNodeWidth];
    float coneSine[kNodeWidth], coneChord[kNodeWidth], aspect[kNodeWidth], edgePad[kNodeWidth];
    float halfDiagonal[kNodeWidth], reach[kNodeWidth];
    // An inner lane's node; a leaf lane's first entry in the member order.
    std::uint32_t child[kNodeWidth];
    // A leaf lane's member count; 0 for an inner lane or an unused one.
    std::uint32_t count[kNodeWidth];
    unsigned usedLanes;  // bit l: lane l holds a child
};

// Writes the figures of b into lane l of node.
void setLane(WideNode& node, int l, const NodeBound& b);

// Bit l of byBox (byHeight) set: the box test (the height test) proves that
// every member below lane l rejects the line. Unused lanes are never set.
struct RejectedLanes {
    unsigned byBox = 0, byHeight = 0;
    unsigned any() const { return byBox | byHeight; }
};

// The node tests one lane at a time, four lanes at a time, and eight in one
// pass (only where processorHasAvx()).
RejectedLanes scalarRejectedLanes(const WideNode& node, const RayBound& ray);
#if defined(__x86_64__)
RejectedLanes sseRejectedLanes(const WideNode& node, const RayBound& ray);
RejectedLanes avxRejectedLanes(const WideNode& node, const RayBound& ray);
#endif

namespace {

// The box test (Theorem 1: the cone bounds every member's sine below by
// s = x - coneSine > 0, and the line misses the box widened by the pad for
// that s) and the height test (Theorem 2: the line, at its nearest approach
// to the box's centre, stands too far from every member's plane), with
// x = |c . u|, for lanes first .. first + V::kWidth - 1 of n; their verdicts
// land in the lanes' bits of `rejected`.
template <class V>
inline void nodeLanesReject(const WideNode& n, int first, const RayBound& ray, RejectedLanes& rejected) {
    auto at = [&](const float* lanes) { return V::load(lanes + first); };
    const V u0 = V::splat(ray.unit[0]), u1 = V::splat(ray.unit[1]), u2 = V::splat(ray.unit[2]);
    const V o[3] = {V::splat(ray.origin[0]), V::splat(ray.origin[1]), V::splat(ray.origin[2])};
    const V c0 = at(n.axis[0]), c1 = at(n.axis[1]), c2 = at(n.axis[2]);
    const V x = absOf(c0 * u0 + c1 * u1 + c2 * u2);
    const V scaledAspect = V::splat(ray.errorScale) * at(n.aspect);

    // The box test.
    const V s = x - at(n.coneSine);
    const auto coneHolds = greater(s, V::splat(0.0f));
    const V pad = scaledAspect / s + (V::splat(ray.originPad) + at(n.edgePad));
    V enter = V::splat(-std::numeric_limits<float>::infinity());
    V exit = V::splat(std::numeric_limits<float>::infinity());
    for (int k = 0; k < 3; ++k) {
        const V inverse = V::splat(ray.inverse[k]);
        const V t1 = ((at(n.lo[k]) - o[k]) - pad) * inverse;
        const V t2 = ((at(n.hi[k]) - o[k]) + pad) * inverse;
        enter = maxOf(enter, minOf(t1, t2));
        exit = minOf(exit, maxOf(t1, t2));
    }
    const auto boxRejects = coneHolds & greater(enter, exit);

    // The height test.
    const V chord = at(n.coneChord);
    const auto chordHolds = less(chord, V::splat(kHeightChordLimit));
    const V q0 = o[0] - at(n.centre[0]), q1 = o[1] - at(n.centre[1]), q2 = o[2] - at(n.centre[2]);
    const V qu = q0 * u0 + q1 * u1 + q2 * u2;
    const V v0 = q0 - qu * u0, v1 = q1 - qu * u1, v2 = q2 - qu * u2;
    const V cv = absOf(c0 * v0 + c1 * v1 + c2 * v2);
    const V distance = sqrtOf(v0 * v0 + v1 * v1 + v2 * v2);
    const V sineMax = minOf(V::splat(1.0f), x + chord);
    const V rhs = at(n.reach) + scaledAspect + chord * distance + sineMax * at(n.halfDiagonal) + V::splat(ray.heightPad);
    const auto heightRejects = chordHolds & greater(cv, rhs * V::splat(kHeightRounding));

    rejected.byBox |= bitsOf(boxRejects) << first;
    rejected.byHeight |= bitsOf(heightRejects) << first;
}

// The node tests of every lane of n, V::kWidth lanes at a time.
template <class V>
inline RejectedLanes nodeRejects(const WideNode& n, const RayBound& ray) {
    RejectedLanes rejected;
    for (int first = 0; first < kNodeWidth; first += V::kWidth) nodeLanesReject<V>(n, first, ray, rejected);
    rejected.byBox &= n.usedLanes;
    rejected.byHeight &= n.usedLanes;
    return rejected;
}

}  // namespace
