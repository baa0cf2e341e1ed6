#include "geometry/member_hierarchy.h"


#include "base/check.h"
#include "geometry/Triangle.h"

namespace {

// Fewer covered triangles than this are asked plainly: below it the walk's
// node tests (in double precision, about a hundred operations each) cost
// more than the plain loop's triangle tests (measured on the bench meshes).
constexpr std::size_t kMinTreeMembers = 2048;

struct MemberBox {
    float lo[3], hi[3];
    float centre(int axis) const { return lo[axis] * 0.5f + hi[axis] * 0.5f; }
};

MemberBox boxOf(const Triangle& t) {
    MemberBox box;
    for (int k = 0; k < 3; ++k) {
        float v[3];
        for (int i = 0; i < 3; ++i) {
            const Vec3f& p = t.corner(i);
            v[i] = k == 0 ? p.x() : k == 1 ? p.y() : p.z();
        }
        box.lo[k] = std::min(v[0], std::min(v[1], v[2]));
        box.hi[k] = std::max(v[0], std::max(v[1], v[2]));
    }
    return box;
}

}  // namespace

bool askInOrder(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin) {
    bool result = false;
    for (Object3D* member : members) {
        if (member->intersect(r, h, tmin)) result = true;
    }
    return result;
}

// Splits at the median of the members' box centres along the longest side of
// the centres' box, down to leaves of one member each: a leaf's cone is its
// member's own normal.
class HierarchyBuilder {
public:
    HierarchyBuilder(MemberHierarchy& tree, std::vector<MemberBox> boxes, std::vector<TriangleShape> shapes)
        : tree(tree), boxes(std::move(boxes)), shapes(std::move(shapes)) {}

    // Fills node `index` with the members order[first, first + count).
    void fill(std::uint32_t index, std::uint32_t first, std::uint32_t count, int depth) {
        CHECK(depth < MemberHierarchy::kMaxDepth - 1);
        std::uint32_t* members = tree.order.data() + first;
        HierarchyNode node;
        for (int k = 0; k < 3; ++k) {
            node.lo[k] = boxes[members[0]].lo[k];
            node.hi[k] = boxes[members[0]].hi[k];
            for (std::uint32_t i = 1; i < count; ++i) {
                node.lo[k] = std::min(node.lo[k], boxes[members[i]].lo[k]);
                node.hi[k] = std::max(node.hi[k], boxes[members[i]].hi[k]);
            }
        }
        node.shape = shapeBound(shapes.data(), members, count);
        double centre[3];
        for (int k = 0; k < 3; ++k) centre[k] = node.lo[k] * 0.5 + node.hi[k] * 0.5;
        node.reach = planeReach(shapes.data(), members, count, centre);
        if (count == 1) {
            node.first = first;
            node.count = count;
            tree.nodes[index] = node;
            return;
        }
        int axis = longestCentreAxis(members, count);
        std::uint32_t half = count / 2;
        std::nth_element(members, members + half, members + count, [&](std::uint32_t a, std::uint32_t b) {
            return boxes[a].centre(axis) < boxes[b].centre(axis);
        });
        std::uint32_t children = static_cast<std::uint32_t>(tree.nodes.size());
        tree.nodes.resize(tree.nodes.size() + 2);
        node.first = children;
        node.count = 0;
        tree.nodes[index] = node;
        fill(children, first, half, depth + 1);
        fill(children + 1, first + half, count - half, depth + 1);
    }

private:
    int longestCentreAxis(const std::uint32_t* members, std::uint32_t count) const {
        float lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = hi[k] = boxes[members[0]].centre(k);
            for (std::uint32_t i = 1; i < count; ++i) {
                lo[k] = std::min(lo[k], boxes[members[i]].centre(k));
                hi[k] = std::max(hi[k], boxes[members[i]].centre(k));
            }
        }
        int axis = 0;
        for (int k = 1; k < 3; ++k) {
            if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
        }
        return axis;
    }

    MemberHierarchy& tree;
    std::vector<MemberBox> boxes;        // by member index
    std::vector<TriangleShape> shapes;   // by member index
};

std::unique_ptr<MemberHierarchy> MemberHierarchy::build(const std::vector<Object3D*>& members) {
    auto tree = std::make_unique<MemberHierarchy>();
    std::vector<MemberBox> boxes(members.size());
    std::vector<TriangleShape> shapes(members.size());
    for (std::uint32_t i = 0; i < members.size(); ++i) {
        Object3D* member = members[i];
        if (member != nullptr && member->isTri) {
            const Triangle& t = *static_cast<const Triangle*>(member);
            shapes[i] = triangleShape(t.corner(0), t.corner(1), t.corner(2));
            boxes[i] = boxOf(t);
        }
        if (shapes[i].covered) {
            tree->order.push_back(i);
        } else {
            tree->alwaysAsked.push_back(i);
        }
    }
    if (tree->order.size() < kMinTreeMembers) return nullptr;
    tree->nodes.resize(1);
    HierarchyBuilder builder(*tree, std::move(boxes), std::move(shapes));
    builder.fill(0, 0, static_cast<std::uint32_t>(tree->order.size()), 0);
    return tree;
}
