/*
 * Sorts a group's members into tree triangles and always-asked ones, then builds the four-wide
 * tree over the former. The builder works on the hierarchy in place: it permutes order so that
 * each child owns a contiguous run, and appends nodes that refer to those runs. A split moves
 * members only within its own run, so ranges already stored in leaves stay valid. askInOrder is
 * the plain loop whose answers a walk of the tree has to match.
 */
#include "geometry/member_hierarchy.h"

#include <limits>

#include "base/check.h"
#include "geometry/Triangle.h"

namespace {

// A run order[first, first + count) of members under one child.
struct MemberRun {
    std::uint32_t first, count;
};

}  // namespace

bool askInOrder(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin) {
    bool result = false;
    for (Object3D* member : members) {
        // No early exit: a later member may still replace the hit, and h carries the current one
        // from member to member.
        if (member->intersect(r, h, tmin)) result = true;
    }
    return result;
}

// Splits a run at the median of the members' box centres along the longest
// side of the centres' box, down to runs of at most kLeafSize members. A
// node's four children are the runs of two levels of such splits, the
// largest run split first.
class HierarchyBuilder {
public:
    HierarchyBuilder(MemberHierarchy& tree, std::vector<TriangleAspect> aspects, std::vector<Vec3f> corners)
        : tree(tree), aspects(std::move(aspects)), corners(std::move(corners)) {
        // The parameter corners has been moved from by now, hence this->corners. Centres are
        // indexed by member, so the entries of members outside the tree stay 0 and are not read.
        for (int k = 0; k < 3; ++k) centres[k].resize(this->corners.size() / 3);
        for (std::uint32_t m : tree.order) {
            float lo[3], hi[3];
            for (int k = 0; k < 3; ++k) {
                lo[k] = hi[k] = coordinate(this->corners[3 * m], k);
                for (int v = 1; v < 3; ++v) {
                    lo[k] = std::min(lo[k], coordinate(this->corners[3 * m + v], k));
                    hi[k] = std::max(hi[k], coordinate(this->corners[3 * m + v], k));
                }
            }
            // Halving before adding keeps large coordinates finite: two values of 3e38 would
            // overflow if summed first.
            for (int k = 0; k < 3; ++k) centres[k][m] = lo[k] * 0.5f + hi[k] * 0.5f;
        }
    }

    // Fills a new node with the children of the run; returns its index.
    std::uint32_t fill(MemberRun run, int depth) {
        // The walk's fixed stack is sized from kMaxDepth. Runs shrink to about a quarter per
        // level, so a million triangles need only about ten levels.
        CHECK(depth < MemberHierarchy::kMaxDepth);
        MemberRun runs[kNodeWidth] = {run};
        int count = 1;
        // A run of 10 becomes 5 and 5, then 2, 5, 3, then 2, 2, 3, 3. A run of 3 stops at 1, 1, 1
        // and leaves the fourth lane unused.
        while (count < kNodeWidth) {
            int largest = 0;
            for (int i = 1; i < count; ++i) {
                if (runs[i].count > runs[largest].count) largest = i;
            }
            if (runs[largest].count <= MemberHierarchy::kLeafSize) break;
            MemberRun whole = runs[largest];
            std::uint32_t half = split(whole);
            runs[largest] = {whole.first, half};
            runs[count++] = {whole.first + half, whole.count - half};
        }
        std::uint32_t index = static_cast<std::uint32_t>(tree.nodes.size());
        // The slot is reserved before the recursion so that the root gets index 0. The node is
        // filled in a local and stored last, because nested calls grow the vector and would
        // invalidate a reference into it.
        tree.nodes.emplace_back();
        WideNode node{};
        for (int l = 0; l < count; ++l) {
            const std::uint32_t* members = tree.order.data() + runs[l].first;
            node.setLane(l, nodeBound(aspects.data(), corners.data(), members, runs[l].count));
            node.usedLanes |= 1u << l;
            // A leaf lane stores its run's start in order and a count of at least 1; an inner lane
            // stores a node index and the count 0.
            if (runs[l].count <= MemberHierarchy::kLeafSize) {
                node.child[l] = runs[l].first;
                node.count[l] = runs[l].count;
            } else {
                node.child[l] = fill(runs[l], depth + 1);
                node.count[l] = 0;
            }
        }
        tree.nodes[index] = node;
        return index;
    }

private:
    static float coordinate(const Vec3f& v, int k) { return k == 0 ? v.x() : k == 1 ? v.y() : v.z(); }

    // Orders the run about its median; returns the size of the first part.
    std::uint32_t split(MemberRun run) {
        std::uint32_t* members = tree.order.data() + run.first;
        float lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = hi[k] = centres[k][members[0]];
            for (std::uint32_t i = 1; i < run.count; ++i) {
                lo[k] = std::min(lo[k], centres[k][members[i]]);
                hi[k] = std::max(hi[k], centres[k][members[i]]);
            }
        }
        int axis = 0;
        for (int k = 1; k < 3; ++k) {
            // On equal extents the lower axis stays: sides of 2, 5 and 5 choose axis 1.
            if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
        }
        const std::vector<float>& key = centres[axis];
        // Splitting by count rather than position leaves neither part empty for two or more
        // members, even when all centres coincide; 5 members give 2 and 3.
        std::uint32_t half = run.count / 2;
        std::nth_element(members, members + half, members + run.count,
                         [&](std::uint32_t a, std::uint32_t b) { return key[a] < key[b] || (key[a] == key[b] && a < b); });
        return half;
    }

    MemberHierarchy& tree;
    std::vector<TriangleAspect> aspects;  // by member index
    std::vector<Vec3f> corners;           // a member's three at 3 * index
    std::vector<float> centres[3];        // of the members' boxes, by member index
};

std::unique_ptr<MemberHierarchy> MemberHierarchy::build(const std::vector<Object3D*>& members,
                                                        std::size_t minTreeMembers) {
    auto tree = std::make_unique<MemberHierarchy>();
    std::vector<TriangleAspect> aspects(members.size());
    std::vector<Vec3f> corners(3 * members.size());
    TreeFigures& figures = tree->figures;
    for (int k = 0; k < 3; ++k) {
        // Starting from opposite infinities lets the first covered triangle set both ends of the
        // box.
        figures.lo[k] = std::numeric_limits<float>::infinity();
        figures.hi[k] = -std::numeric_limits<float>::infinity();
    }
    figures.aspectMin = std::numeric_limits<double>::infinity();
    for (std::uint32_t i = 0; i < members.size(); ++i) {
        Object3D* member = members[i];
        if (member != nullptr && member->isTri) {
            const Triangle& t = *static_cast<const Triangle*>(member);
            // Stored by member index, not by position in order, so that later permutations of
            // order leave these arrays untouched.
            for (int v = 0; v < 3; ++v) corners[3 * i + v] = t.corner(v);
            aspects[i] = triangleAspect(t.corner(0), t.corner(1), t.corner(2));
        }
        if (!aspects[i].covered) {
            // Indices are appended in increasing order, which the merge in askNeeded relies on.
            // order also starts out increasing, but the splits permute it, so gather sorts its
            // candidates.
            tree->alwaysAsked.push_back(i);
            continue;
        }
        tree->order.push_back(i);
        for (int v = 0; v < 3; ++v) {
            const Vec3f& p = corners[3 * i + v];
            const float xyz[3] = {p.x(), p.y(), p.z()};
            for (int k = 0; k < 3; ++k) {
                figures.lo[k] = std::min(figures.lo[k], xyz[k]);
                figures.hi[k] = std::max(figures.hi[k], xyz[k]);
            }
        }
        // These extremes cover tree triangles only, since the bound for a ray is derived from them
        // and applied to the whole tree.
        figures.aspectMin = std::min(figures.aspectMin, aspects[i].aspect);
        figures.edgePerAreaMax = std::max(figures.edgePerAreaMax, aspects[i].edgePerArea);
        figures.edgeMax = std::max(figures.edgeMax, aspects[i].edge);
    }
    // The empty test matters when minTreeMembers is 0: an empty root run would get the count 0
    // that marks an inner child.
    if (tree->order.size() < minTreeMembers || tree->order.empty()) return nullptr;
#if defined(RT_WIDE_NODE_AVX) && defined(__SSE2__)
    tree->eightLanes = processorHasAvx();
#endif
    HierarchyBuilder builder(*tree, std::move(aspects), std::move(corners));
    // The root run spans all of order. Afterwards the builder and its per-member arrays are
    // discarded; the walk needs only what is stored in the tree.
    builder.fill({0, static_cast<std::uint32_t>(tree->order.size())}, 0);
    return tree;
}
