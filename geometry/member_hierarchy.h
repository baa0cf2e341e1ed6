#pragma once
// A bounding-volume hierarchy over the triangles of one group, used to leave
// unasked only those members whose test provably rejects the ray; the answer,
// the hit and the counts stay those of asking every member in order.
//
// Triangles the bound covers (triangle_line_bound.h) go into the tree; every
// other member (planes, spheres, groups, transforms, grids, degenerate or
// sliver triangles) is always asked. A query walks the tree, gathers the
// members of the leaves it cannot rule out, and asks them together with the
// always-asked members in index order with the caller's hit. Each member left
// unasked is a triangle, whose ask counts one intersection test: those tests
// are counted without being made.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "accel/raytracing_stats.h"
#include "geometry/Object3D.h"
#include "geometry/triangle_line_bound.h"

// Asks every member in index order with the same hit and tmin.
bool askInOrder(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin);

struct HierarchyNode {
    float lo[3], hi[3];  // box of the members' vertices
    double reach;        // the members' planeReach from the box's centre
    ShapeBound shape;
    std::uint32_t first;  // a leaf's entry in the member order; an inner node's first child
    std::uint32_t count;  // 1 for a leaf; 0 for an inner node (children first, first + 1)
};

// The product's proof, the bound of triangle_line_bound.h: the members of
// the node whose plane makes a sine of at least the answer with the line
// reject it (infinity: none shown to).
struct LineBoundProof {
    double provenSine(const HierarchyNode& node, const LineQuery& line, const Hit&, float) const {
        return ::provenSine(node.lo, node.hi, node.reach, node.shape, line);
    }
};

class MemberHierarchy {
public:
    // The hierarchy over `members`, or null when too few of them are
    // triangles the bound covers for a tree to pay.
    static std::unique_ptr<MemberHierarchy> build(const std::vector<Object3D*>& members);

    // What askInOrder(members, ...) answers, with the same hit and counts,
    // for the members this hierarchy was built over. Proof says which members
    // of a node reject the ray unasked (see LineBoundProof).
    template <class Proof>
    bool intersect(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin,
                   const Proof& proof) const;

    std::size_t treeMemberCount() const { return order.size(); }

private:
    // Members gathered per query before they are sorted into index order; a
    // ray that reaches more leaves asks every member instead.
    static constexpr std::uint32_t kMaxCandidates = 1024;
    static constexpr int kMaxDepth = 64;

    std::vector<HierarchyNode> nodes;  // nodes[0] is the root
    std::vector<std::uint32_t> order;  // member indices, each leaf's contiguous
    std::vector<std::uint32_t> alwaysAsked;  // increasing member indices

    friend class HierarchyBuilder;
};

// Each entry of the walk carries `proven`: every member below it whose sine
// with the line is at least `proven` is known to reject it. A node lowers
// that with its own proof; when its cone bounds every member's sine from
// below by at least `proven`, none of its members needs asking. A leaf's
// cone is its member's normal.
template <class Proof>
bool MemberHierarchy::intersect(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin,
                                const Proof& proof) const {
    const LineQuery line(r);
    std::uint32_t candidates[kMaxCandidates];
    std::uint32_t found = 0;
    struct Entry {
        std::uint32_t node;
        double proven;
    } stack[kMaxDepth];
    int top = 0;
    constexpr double kNothing = std::numeric_limits<double>::infinity();
    stack[top++] = {0, kNothing};
    while (top > 0) {
        const Entry entry = stack[--top];
        const HierarchyNode& node = nodes[entry.node];
        // The cone's sine bound is formed only when something is proven.
        double sine = -1;
        if (entry.proven < kNothing) {
            sine = sineLowerBound(node.shape, line);
            if (sine >= entry.proven) continue;
        }
        const double proven = std::min(entry.proven, proof.provenSine(node, line, h, tmin));
        if (proven < kNothing) {
            if (sine < 0) sine = sineLowerBound(node.shape, line);
            if (sine >= proven) continue;
        }
        if (node.count == 0) {
            stack[top++] = {node.first, proven};
            stack[top++] = {node.first + 1, proven};
            continue;
        }
        if (found == kMaxCandidates) return askInOrder(members, r, h, tmin);
        candidates[found++] = order[node.first];
    }
    std::sort(candidates, candidates + found);
    // Merge the two increasing index lists and ask in that order.
    bool result = false;
    std::uint32_t c = 0;
    std::size_t a = 0;
    while (c < found || a < alwaysAsked.size()) {
        bool takeCandidate = a == alwaysAsked.size() || (c < found && candidates[c] < alwaysAsked[a]);
        std::uint32_t next = takeCandidate ? candidates[c++] : alwaysAsked[a++];
        if (members[next]->intersect(r, h, tmin)) result = true;
    }
    RayTracingStats::AddNumIntersections(order.size() - found);
    return result;
}
