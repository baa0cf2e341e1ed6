#pragma once
// A bounding-volume hierarchy over the triangles of one group, used to leave
// unasked only those members whose test provably rejects the ray; the answer,
// the hit and the counts stay those of asking every member in order.
//
// Triangles the bound covers (triangle_line_bound.h) go into the hierarchy;
// triangles whose test rejects every ray (Triangle::neverAccepts) are never
// asked; every other member (planes, spheres, groups, transforms, grids,
// other degenerate or sliver triangles) is always asked. A query walks the
// nodes, eight children each, gathers the members of the leaves it cannot
// rule out, and asks them together with the always-asked members in index
// order with the caller's hit. Each member left unasked is a triangle, whose
// ask counts one intersection test: those tests are counted without being
// made.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/Object3D.h"
#include "accel/triangle_line_bound.h"
#include "accel/wide_node.h"

// Asks every member in index order with the same hit and tmin.
bool askInOrder(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin);

// What the queries of one hierarchy did, for the benchmarks and the tests.
struct HierarchyCounts {
    long long slowPath = 0;   // queries that asked every member
    long long nodeTests = 0;  // children whose bound was evaluated
    long long gathered = 0;   // members of the leaves not ruled out
    long long unasked = 0;    // members left unasked
};

struct HierarchyOptions {
    // Below this many covered triangles a group's members are asked plainly:
    // there the walk costs more than the plain loop's triangle tests
    // (measured on the bench meshes).
    std::size_t minMembers = 2048;
    // Where not null, every query adds what it did: for one thread only,
    // which the product never sets.
    HierarchyCounts* counts = nullptr;
};

class MemberHierarchy {
public:
    // The hierarchy over `members`, or null when fewer than
    // options.minMembers of them (and at least one) are triangles the bound
    // covers.
    static std::unique_ptr<MemberHierarchy> build(const std::vector<Object3D*>& members,
                                                  const HierarchyOptions& options = HierarchyOptions());

    // What askInOrder(members, ...) answers, with the same hit and counts,
    // for the members this hierarchy was built over.
    bool intersect(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin) const;

    // Calls ask(i) for every member i of the memberCount this hierarchy was
    // built over that must be asked for the ray, in increasing i: the
    // always-asked members and those of the leaves not ruled out (all of
    // them for a ray the bound is not proved for). Returns how many were
    // left unasked: triangles that reject the ray, each of whose asks would
    // have counted one intersection test. line is the ray's LineFigures.
    template <class Ask>
    std::size_t askNeeded(std::size_t memberCount, const LineFigures& line, Ask ask) const;

private:
    // Writes into `candidates` (room for kMaxCandidates), increasing, the
    // members in the hierarchy whose test may accept the line, and returns
    // their number; kEveryMember when the ray must ask every member instead
    // (the bound is not proved for it, or too many leaves are open).
    std::uint32_t gather(const LineFigures& line, std::uint32_t* candidates) const;
    static constexpr std::uint32_t kEveryMember = ~0u;
    static constexpr std::uint32_t kMaxCandidates = 1024;

    static constexpr int kMaxDepth = 40;
    // Every level of the walk leaves at most kNodeWidth - 1 nodes waiting.
    static constexpr int kStackSize = kMaxDepth * (kNodeWidth - 1) + 1;

    // The node test in eight lanes at once (the processor has AVX).
    bool eightLanes = false;
    std::vector<WideNode> nodes;       // nodes[0] is the root
    std::vector<std::uint32_t> order;  // member indices, each leaf's contiguous
    std::vector<std::uint32_t> alwaysAsked;  // increasing member indices
    // Triangles whose test rejects every ray: never asked, counted as asked.
    std::size_t neverAsked = 0;
    HierarchyFigures figures;
    HierarchyCounts* counts = nullptr;

    friend class HierarchyBuilder;
};

template <class Ask>
std::size_t MemberHierarchy::askNeeded(std::size_t memberCount, const LineFigures& line, Ask ask) const {
    std::uint32_t candidates[kMaxCandidates];
    const std::uint32_t found = gather(line, candidates);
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
    const std::size_t unasked = order.size() - found + neverAsked;
    if (counts != nullptr) counts->unasked += static_cast<long long>(unasked);
    return unasked;
}
