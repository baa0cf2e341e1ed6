#pragma once
// A bounding-volume hierarchy over the triangles of one group, used to leave
// unasked only those members whose test provably rejects the ray; the answer,
// the hit and the counts stay those of asking every member in order.
//
// Triangles the bound covers (triangle_line_bound.h) go into the tree; every
// other member (planes, spheres, groups, transforms, grids, degenerate or
// sliver triangles) is always asked. A query walks the tree, four children
// per node, gathers the members of the leaves it cannot rule out, and asks
// them together with the always-asked members in index order with the
// caller's hit. Each member left unasked is a triangle, whose ask counts one
// intersection test: those tests are counted without being made.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/Object3D.h"
#include "geometry/triangle_line_bound.h"
#include "geometry/wide_node.h"
#include "stats/raytracing_stats.h"

// Asks every member in index order with the same hit and tmin.
bool askInOrder(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin);

// The product's proof, the bound of triangle_line_bound.h: bit l set when
// every member below lane l rejects the ray's line.
struct LineBoundProof {
    unsigned rejectedLanes(const WideNode& node, const NodeRay& ray, const Ray&, const Hit&, float) const {
        return ::rejectedLanes(node, ray);
    }
};

// The rejected lanes of two nodes (first's, second's): with the eight-lane
// test where the hierarchy chose it, the product's proof tests both at once.
template <class Proof>
void rejectedLanesOfTwo(const Proof& proof, bool, const WideNode& first, const WideNode& second, const NodeRay& ray,
                        const Ray& r, const Hit& h, float tmin, unsigned& firstRejected, unsigned& secondRejected) {
    firstRejected = proof.rejectedLanes(first, ray, r, h, tmin);
    secondRejected = proof.rejectedLanes(second, ray, r, h, tmin);
}

inline void rejectedLanesOfTwo(const LineBoundProof& proof, bool eightLanes, const WideNode& first,
                               const WideNode& second, const NodeRay& ray, const Ray& r, const Hit& h, float tmin,
                               unsigned& firstRejected, unsigned& secondRejected) {
#if defined(RT_WIDE_NODE_AVX) && defined(__SSE2__)
    if (eightLanes) {
        unsigned both = avxRejectedLanesOfTwo(first, second, ray);
        firstRejected = both & 0xfu;
        secondRejected = both >> kNodeWidth;
        return;
    }
#endif
    rejectedLanesOfTwo<LineBoundProof>(proof, false, first, second, ray, r, h, tmin, firstRejected, secondRejected);
}

// What a query did, for the benchmarks; the product counts nothing.
struct NoTally {
    void slowPath() {}
    void nodeTests(int) {}
    void leafMembers(int) {}
};

class MemberHierarchy {
public:
    // A group's members below this many covered triangles are asked plainly:
    // there the walk costs more than the plain loop's triangle tests
    // (measured on the bench meshes).
    static constexpr std::size_t kMinTreeMembers = 2048;

    // The hierarchy over `members`, or null when fewer than minTreeMembers
    // of them (and at least one) are triangles the bound covers.
    static std::unique_ptr<MemberHierarchy> build(const std::vector<Object3D*>& members,
                                                  std::size_t minTreeMembers = kMinTreeMembers);

    // What askInOrder(members, ...) answers, with the same hit and counts,
    // for the members this hierarchy was built over. Proof says which
    // children of a node reject the ray unasked (see LineBoundProof).
    template <class Proof = LineBoundProof, class Tally = NoTally>
    bool intersect(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin,
                   const Proof& proof = Proof(), Tally&& tally = Tally()) const;

    // Calls ask(i) for every member i of the memberCount this hierarchy was
    // built over that must be asked for the ray, in increasing i: the
    // always-asked members and those of the leaves not ruled out (all of
    // them for a ray the bound is not proved for). Returns how many were
    // left unasked: triangles that reject the ray's line, each of whose
    // asks would have counted one intersection test.
    // line is the ray's LineFigures.
    template <class Ask, class Proof = LineBoundProof, class Tally = NoTally>
    std::size_t askNeeded(std::size_t memberCount, const Ray& r, const LineFigures& line, const Hit& h, float tmin,
                          Ask ask, const Proof& proof = Proof(), Tally&& tally = Tally()) const;

    // Writes into `candidates` (room for kMaxCandidates), increasing, the
    // tree members whose test may accept the ray's line, and returns their
    // number; kEveryMember when the ray must ask every member instead (the
    // bound is not proved for it, or too many leaves are open).
    template <class Proof = LineBoundProof, class Tally = NoTally>
    std::uint32_t gather(const Ray& r, const LineFigures& line, const Hit& h, float tmin, std::uint32_t* candidates,
                         const Proof& proof = Proof(), Tally&& tally = Tally()) const;
    static constexpr std::uint32_t kEveryMember = ~0u;
    static constexpr std::uint32_t kMaxCandidates = 1024;

    std::size_t treeMemberCount() const { return order.size(); }
    // The members outside the tree, increasing.
    const std::vector<std::uint32_t>& alwaysAskedMembers() const { return alwaysAsked; }
    // The most members of one leaf.
    static constexpr std::uint32_t kLeafSize = 1;

private:
    static constexpr int kMaxDepth = 40;
    // Every level of the walk leaves at most kNodeWidth - 1 nodes waiting, and
    // two nodes are opened at a time.
    static constexpr int kStackSize = 2 * kMaxDepth * kNodeWidth;

    // Two nodes are tested together in eight lanes (the processor has AVX).
    bool eightLanes = false;
    std::vector<WideNode> nodes;  // nodes[0] is the root
    std::vector<std::uint32_t> order;  // member indices, each leaf's contiguous
    std::vector<std::uint32_t> alwaysAsked;  // increasing member indices
    TreeFigures figures;

    friend class HierarchyBuilder;
};

// Asks for the first cache lines of a node about to be tested.
inline void prefetch(const WideNode* node) {
    const char* at = reinterpret_cast<const char*>(node);
    for (int line = 0; line < 4; ++line) __builtin_prefetch(at + 64 * line);
}

template <class Proof, class Tally>
bool MemberHierarchy::intersect(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin,
                                const Proof& proof, Tally&& tally) const {
    bool result = false;
    std::size_t unasked = askNeeded(
        members.size(), r, LineFigures(r), h, tmin,
        [&](std::uint32_t i) {
            if (members[i]->intersect(r, h, tmin)) result = true;
        },
        proof, tally);
    RayTracingStats::AddNumIntersections(unasked);
    return result;
}

template <class Ask, class Proof, class Tally>
std::size_t MemberHierarchy::askNeeded(std::size_t memberCount, const Ray& r, const LineFigures& line, const Hit& h,
                                       float tmin, Ask ask, const Proof& proof, Tally&& tally) const {
    std::uint32_t candidates[kMaxCandidates];
    const std::uint32_t found = gather(r, line, h, tmin, candidates, proof, tally);
    if (found == kEveryMember) {
        for (std::uint32_t i = 0; i < memberCount; ++i) ask(i);
        return 0;
    }
    // Merge the two increasing index lists and ask in that order.
    std::uint32_t c = 0;
    std::size_t a = 0;
    while (c < found || a < alwaysAsked.size()) {
        bool takeCandidate = a == alwaysAsked.size() || (c < found && candidates[c] < alwaysAsked[a]);
        ask(takeCandidate ? candidates[c++] : alwaysAsked[a++]);
    }
    return order.size() - found;
}

template <class Proof, class Tally>
std::uint32_t MemberHierarchy::gather(const Ray& r, const LineFigures& line, const Hit& h, float tmin,
                                      std::uint32_t* candidates, const Proof& proof, Tally&& tally) const {
    const RayBound bound = rayBound(figures, line);
    if (!bound.fast) {
        tally.slowPath();
        return kEveryMember;
    }
    const NodeRay ray(bound);
    std::uint32_t found = 0;
    std::uint32_t stack[kStackSize];
    int top = 0;
    stack[top++] = 0;
    // Opens the children of `node` not in `rejected`: inner ones wait on
    // the stack, leaves give their members; false when they overflow.
    auto open = [&](const WideNode& node, unsigned rejected) {
        tally.nodeTests(__builtin_popcount(node.usedLanes));
        for (unsigned lanes = node.usedLanes & ~rejected; lanes != 0; lanes &= lanes - 1) {
            int l = __builtin_ctz(lanes);
            if (!node.isLeaf(l)) {
                prefetch(&nodes[node.child[l]]);
                stack[top++] = node.child[l];
                continue;
            }
            if (found + node.count[l] > kMaxCandidates) return false;
            tally.leafMembers(static_cast<int>(node.count[l]));
            for (std::uint32_t i = 0; i < node.count[l]; ++i) candidates[found++] = order[node.child[l] + i];
        }
        return true;
    };
    // Two nodes at a time where the stack holds them: their tests are
    // independent, so their latencies overlap.
    while (top > 0) {
        const WideNode& first = nodes[stack[--top]];
        if (top == 0) {
            if (!open(first, proof.rejectedLanes(first, ray, r, h, tmin))) return kEveryMember;
            continue;
        }
        const WideNode& second = nodes[stack[--top]];
        unsigned firstRejected, secondRejected;
        rejectedLanesOfTwo(proof, eightLanes, first, second, ray, r, h, tmin, firstRejected, secondRejected);
        if (!open(first, firstRejected) || !open(second, secondRejected)) return kEveryMember;
    }
    std::sort(candidates, candidates + found);
    return found;
}
