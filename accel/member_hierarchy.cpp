#include "accel/member_hierarchy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/check.h"
#include "geometry/Triangle.h"
#include "accel/ordered_asks.h"

namespace {

// A run order[first, first + count) of members under one child.
struct MemberRun {
    std::uint32_t first, count;
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// What the build reads of one member: the low and high corners of its box
// (0-2) and of its normal's (3-5: the normal itself), padded to eight for
// the compiler's wide minimum and maximum, and the six keys a run may be
// split on, its box centre's coordinates and its unit normal's components.
struct BuildMember {
    float low[8], high[8];
    float key[6];
};

// The box of some members' boxes (0-2) and of their normals (3-5), and
// their number; empty once cleared (left uninitialised otherwise: a split
// clears only the bins it uses).
struct Bin {
    float low[8], high[8];
    std::uint32_t count;

    void clear() {
        for (int k = 0; k < 8; ++k) {
            low[k] = kInfinity;
            high[k] = -kInfinity;
        }
        count = 0;
    }
    void add(const float (&otherLow)[8], const float (&otherHigh)[8], std::uint32_t otherCount) {
        for (int k = 0; k < 8; ++k) low[k] = std::min(low[k], otherLow[k]);
        for (int k = 0; k < 8; ++k) high[k] = std::max(high[k], otherHigh[k]);
        count += otherCount;
    }
    void add(const BuildMember& m) { add(m.low, m.high, 1); }
    void add(const Bin& b) { add(b.low, b.high, b.count); }
};

double boxArea(const float lo[3], const float hi[3]) {
    const double x = double(hi[0]) - lo[0], y = double(hi[1]) - lo[1], z = double(hi[2]) - lo[2];
    return 2 * (x * y + y * z + z * x);
}

}  // namespace

bool askInOrder(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin) {
    bool result = false;
    auto accepted = [&] { result = true; };
    OrderedAsks asks(r, h, tmin);
    for (Object3D* member : members) asks.ask(member, accepted);
    asks.settle(accepted);
    return result;
}

// Splits runs in two down to runs of at most kLeafSize members; a node's
// eight children are the runs of seven such splits, the largest run split
// first. Each split is the cheapest of the binned splits along six keys, the
// members' box centres' x, y, z and their normals' x, y, z, by an estimated
// cost: the members on each side times the chance that a line opens a node
// of them, which grows with its box's area (the lines that meet the box) and
// with the spread of its normals (the lines the cone leaves unproved:
// scanned and exported meshes turn sharply between neighbours, and a split
// on position alone keeps such turns together down to the leaves). Which
// members share a node changes only what the node tests can prove, never
// whether they hold: each node's bound covers whatever members it holds.
class HierarchyBuilder {
public:
    HierarchyBuilder(MemberHierarchy& hierarchy, std::vector<TriangleAspect> aspects, std::vector<Vec3f> corners)
        : hierarchy(hierarchy), aspects(std::move(aspects)), corners(std::move(corners)) {
        measured.resize(this->corners.size() / 3);
        Bin root;
        root.clear();
        for (std::uint32_t m : hierarchy.order) {
            BuildMember& b = measured[m];
            for (int k = 0; k < 3; ++k) {
                float lo = coordinate(this->corners[3 * m], k), hi = lo;
                for (int v = 1; v < 3; ++v) {
                    lo = std::min(lo, coordinate(this->corners[3 * m + v], k));
                    hi = std::max(hi, coordinate(this->corners[3 * m + v], k));
                }
                const float normal = static_cast<float>(this->aspects[m].normal[k]);
                b.low[k] = lo;
                b.high[k] = hi;
                b.low[3 + k] = b.high[3 + k] = normal;
                b.key[k] = lo * 0.5f + hi * 0.5f;
                b.key[3 + k] = normal;
            }
            b.low[6] = b.low[7] = b.high[6] = b.high[7] = 0;
            root.add(b);
        }
        rootArea = boxArea(root.low, root.high);
    }

    // Fills a new node with the children of the run; returns its index.
    std::uint32_t fill(MemberRun run, int depth) {
        CHECK(depth < MemberHierarchy::kMaxDepth);
        MemberRun runs[kNodeWidth] = {run};
        int count = 1;
        if (run.count <= kNodeWidth) {
            // Every member a leaf of its own: no split can change the node.
            count = static_cast<int>(run.count);
            for (int l = 0; l < count; ++l) runs[l] = {run.first + l, 1};
        }
        while (count < kNodeWidth) {
            int largest = 0;
            for (int i = 1; i < count; ++i) {
                if (runs[i].count > runs[largest].count) largest = i;
            }
            if (runs[largest].count <= kLeafSize) break;
            MemberRun whole = runs[largest];
            std::uint32_t firstPart = depth < kMaxCostedDepth ? cheapestSplit(whole) : medianSplit(whole);
            runs[largest] = {whole.first, firstPart};
            runs[count++] = {whole.first + firstPart, whole.count - firstPart};
        }
        std::uint32_t index = static_cast<std::uint32_t>(hierarchy.nodes.size());
        hierarchy.nodes.emplace_back();
        WideNode node{};
        for (int l = 0; l < count; ++l) {
            const std::uint32_t* laneMembers = hierarchy.order.data() + runs[l].first;
            setLane(node, l, nodeBound(aspects.data(), corners.data(), laneMembers, runs[l].count));
            node.usedLanes |= 1u << l;
            if (runs[l].count <= kLeafSize) {
                node.child[l] = runs[l].first;
                node.count[l] = runs[l].count;
            } else {
                node.child[l] = fill(runs[l], depth + 1);
                node.count[l] = 0;
            }
        }
        hierarchy.nodes[index] = node;
        return index;
    }

private:
    // The most members of one leaf.
    static constexpr std::uint32_t kLeafSize = 1;
    static constexpr int kBins = 16;
    static constexpr int kKeys = 6;
    static constexpr std::uint32_t kSampled = 256;
    // The squared diagonal of a run's normals' box below which its split is
    // on the centres alone (a cone sine of about 0.05).
    static constexpr double kNarrowSpread = 0.02;
    // From this depth on the splits are median ones, which keep the depth
    // within kMaxDepth whatever the mesh (each halves a run).
    static constexpr int kMaxCostedDepth = 12;
    // The weight of the normals' spread against the box's area (measured on
    // the bench blobs and a scanned model).
    static constexpr double kSpreadWeight = 3;

    static float coordinate(const Vec3f& v, int k) { return k == 0 ? v.x() : k == 1 ? v.y() : v.z(); }

    // The estimated cost of a node over the bin's members: their number times
    // the area of their box plus the weighted share of their normals' spread:
    // the square of a sine estimated by the diagonal of the normals' box
    // (2 sqrt(2) for opposite normals), at most 1.
    double cost(const Bin& b) const {
        if (b.count == 0) return 0;
        double spread = 0;
        for (int k = 3; k < 6; ++k) spread += double(b.high[k] - b.low[k]) * (b.high[k] - b.low[k]);
        const double squaredSine = std::min(1.0, spread / 8);
        return b.count * (boxArea(b.low, b.high) + kSpreadWeight * rootArea * squaredSine);
    }

    // Orders the run so that its first part is the cheapest binned split's
    // first side; returns that part's size. The split is chosen on at most
    // kSampled members evenly spread over the run (the whole run is then
    // partitioned); the median split where every key is the same for all of
    // them.
    std::uint32_t cheapestSplit(MemberRun run) {
        if (run.count == 2) return 1;
        std::uint32_t* m = hierarchy.order.data() + run.first;
        // No more bins than members: a small run's split costs little.
        const int binCount = static_cast<int>(std::min<std::uint32_t>(kBins, run.count));
        const std::uint32_t stride = (run.count + kSampled - 1) / kSampled;
        float keyLo[kKeys], keyHi[kKeys];
        for (int key = 0; key < kKeys; ++key) keyLo[key] = keyHi[key] = measured[m[0]].key[key];
        for (std::uint32_t i = stride; i < run.count; i += stride) {
            const BuildMember& b = measured[m[i]];
            for (int key = 0; key < kKeys; ++key) {
                keyLo[key] = std::min(keyLo[key], b.key[key]);
                keyHi[key] = std::max(keyHi[key], b.key[key]);
            }
        }
        // Normals that hardly spread leave the split to the centres.
        double spread = 0;
        for (int key = 3; key < kKeys; ++key) spread += double(keyHi[key] - keyLo[key]) * (keyHi[key] - keyLo[key]);
        const int keys = spread < kNarrowSpread ? 3 : kKeys;
        float scale[kKeys];
        for (int key = 0; key < keys; ++key)
            scale[key] = keyHi[key] > keyLo[key] ? binCount / (keyHi[key] - keyLo[key]) : 0;
        Bin bins[kKeys][kBins];
        for (int key = 0; key < keys; ++key) {
            for (int j = 0; j < binCount; ++j) bins[key][j].clear();
        }
        for (std::uint32_t i = 0; i < run.count; i += stride) {
            const BuildMember& b = measured[m[i]];
            for (int key = 0; key < keys; ++key) bins[key][binOf(b.key[key], keyLo[key], scale[key], binCount)].add(b);
        }
        int bestKey = -1, bestBin = 0;
        double bestCost = std::numeric_limits<double>::infinity();
        for (int key = 0; key < keys; ++key) {
            if (scale[key] == 0) continue;
            // Costs of the bins above each boundary, then the sweep from below.
            double above[kBins];
            Bin upper;
            upper.clear();
            for (int j = binCount - 1; j > 0; --j) {
                upper.add(bins[key][j]);
                above[j] = upper.count == 0 ? -1 : cost(upper);
            }
            Bin lower;
            lower.clear();
            for (int j = 0; j + 1 < binCount; ++j) {
                lower.add(bins[key][j]);
                if (lower.count == 0 || above[j + 1] < 0) continue;
                const double c = cost(lower) + above[j + 1];
                if (c < bestCost) bestCost = c, bestKey = key, bestBin = j;
            }
        }
        if (bestKey < 0) return medianSplit(run);
        const float lo = keyLo[bestKey], s = scale[bestKey];
        std::uint32_t* middle = std::partition(
            m, m + run.count, [&](std::uint32_t t) { return binOf(measured[t].key[bestKey], lo, s, binCount) <= bestBin; });
        const std::uint32_t firstPart = static_cast<std::uint32_t>(middle - m);
        // A sample may leave one side empty for the whole run.
        return firstPart == 0 || firstPart == run.count ? medianSplit(run) : firstPart;
    }

    // The bin of a key's value, values beyond the sample's range in the end bins.
    static int binOf(float value, float lo, float scale, int binCount) {
        const float at = (value - lo) * scale;
        return at < 1 ? 0 : at >= binCount - 1 ? binCount - 1 : static_cast<int>(at);
    }

    // Orders the run about its median box centre along the longest side of
    // the centres' box; returns the size of the first part.
    std::uint32_t medianSplit(MemberRun run) {
        std::uint32_t* m = hierarchy.order.data() + run.first;
        float lo[3], hi[3];
        for (int k = 0; k < 3; ++k) lo[k] = hi[k] = measured[m[0]].key[k];
        for (std::uint32_t i = 1; i < run.count; ++i) {
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], measured[m[i]].key[k]);
                hi[k] = std::max(hi[k], measured[m[i]].key[k]);
            }
        }
        int axis = 0;
        for (int k = 1; k < 3; ++k) {
            if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
        }
        std::uint32_t half = run.count / 2;
        std::nth_element(m, m + half, m + run.count, [&](std::uint32_t a, std::uint32_t b) {
            const float ka = measured[a].key[axis], kb = measured[b].key[axis];
            return ka < kb || (ka == kb && a < b);
        });
        return half;
    }

    MemberHierarchy& hierarchy;
    std::vector<TriangleAspect> aspects;  // by member index
    std::vector<Vec3f> corners;           // a member's three at 3 * index
    std::vector<BuildMember> measured;    // by member index
    double rootArea = 0;                  // of the box of every member in the hierarchy
};

std::unique_ptr<MemberHierarchy> MemberHierarchy::build(const std::vector<Object3D*>& members,
                                                        const HierarchyOptions& options) {
    auto hierarchy = std::make_unique<MemberHierarchy>();
    std::vector<TriangleAspect> aspects(members.size());
    std::vector<Vec3f> corners(3 * members.size());
    HierarchyFigures& figures = hierarchy->figures;
    for (int k = 0; k < 3; ++k) {
        figures.lo[k] = kInfinity;
        figures.hi[k] = -kInfinity;
    }
    figures.aspectMin = std::numeric_limits<double>::infinity();
    for (std::uint32_t i = 0; i < members.size(); ++i) {
        Object3D* member = members[i];
        if (member != nullptr && member->isTri) {
            const Triangle& t = *static_cast<const Triangle*>(member);
            if (t.neverAccepts()) {
                ++hierarchy->neverAsked;
                continue;
            }
            for (int v = 0; v < 3; ++v) corners[3 * i + v] = t.corner(v);
            aspects[i] = triangleAspect(t.corner(0), t.corner(1), t.corner(2));
        }
        if (!aspects[i].covered) {
            hierarchy->alwaysAsked.push_back(i);
            continue;
        }
        hierarchy->order.push_back(i);
        for (int v = 0; v < 3; ++v) {
            const Vec3f& p = corners[3 * i + v];
            const float xyz[3] = {p.x(), p.y(), p.z()};
            for (int k = 0; k < 3; ++k) {
                figures.lo[k] = std::min(figures.lo[k], xyz[k]);
                figures.hi[k] = std::max(figures.hi[k], xyz[k]);
            }
        }
        figures.aspectMin = std::min(figures.aspectMin, aspects[i].aspect);
        figures.edgePerAreaMax = std::max(figures.edgePerAreaMax, aspects[i].edgePerArea);
        figures.edgeMax = std::max(figures.edgeMax, aspects[i].edge);
    }
    if (hierarchy->order.size() < options.minMembers || hierarchy->order.empty()) return nullptr;
#if defined(__x86_64__)
    hierarchy->eightLanes = processorHasAvx();
#endif
    hierarchy->counts = options.counts;
    HierarchyBuilder builder(*hierarchy, std::move(aspects), std::move(corners));
    builder.fill({0, static_cast<std::uint32_t>(hierarchy->order.size())}, 0);
    return hierarchy;
}

bool MemberHierarchy::intersect(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin) const {
    bool result = false;
    auto accepted = [&] { result = true; };
    OrderedAsks asks(r, h, tmin);
    std::size_t unasked =
        askNeeded(members.size(), LineFigures(r), [&](std::uint32_t i) { asks.ask(members[i], accepted); });
    asks.settle(accepted);
    RayTracingStats::AddNumIntersections(unasked);
    return result;
}

std::uint32_t MemberHierarchy::gather(const LineFigures& line, std::uint32_t* candidates) const {
    const RayBound bound = rayBound(figures, line);
    if (!bound.fast) {
        if (counts != nullptr) ++counts->slowPath;
        return kEveryMember;
    }
    std::uint32_t found = 0;
    std::uint32_t stack[kStackSize];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const WideNode& node = nodes[stack[--top]];
#if defined(__x86_64__)
        const unsigned rejected = (eightLanes ? avxRejectedLanes(node, bound) : sseRejectedLanes(node, bound)).any();
#else
        const unsigned rejected = scalarRejectedLanes(node, bound).any();
#endif
        if (counts != nullptr) counts->nodeTests += __builtin_popcount(node.usedLanes);
        for (unsigned lanes = node.usedLanes & ~rejected; lanes != 0; lanes &= lanes - 1) {
            const int l = __builtin_ctz(lanes);
            if (node.count[l] == 0) {  // an inner lane
                stack[top++] = node.child[l];
                continue;
            }
            if (found + node.count[l] > kMaxCandidates) return kEveryMember;
            for (std::uint32_t i = 0; i < node.count[l]; ++i) candidates[found++] = order[node.child[l] + i];
        }
    }
    if (counts != nullptr) counts->gathered += found;
    std::sort(candidates, candidates + found);
    return found;
}
