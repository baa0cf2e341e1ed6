// The node test in four lanes (SSE) and in eight (AVX) decides lane for lane
// as the one-lane test does, by each of its two tests, on nodes of random
// triangle sets and on rays of every kind the walk meets: any direction,
// nearly perpendicular to a cone's axis (where the box test's sine bound
// crosses 0), through a box's corner, along its half-diagonal, and with
// directions scaled far up or down.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "accel/wide_node.h"

namespace {

// Figures over no triangle yet, for NodeSource::node to widen.
HierarchyFigures noFigures() {
    HierarchyFigures figures;
    for (int k = 0; k < 3; ++k) {
        figures.lo[k] = std::numeric_limits<float>::infinity();
        figures.hi[k] = -std::numeric_limits<float>::infinity();
    }
    figures.aspectMin = std::numeric_limits<double>::infinity();
    return figures;
}

class NodeSource {
public:
    explicit NodeSource(unsigned seed) : random(seed) {}

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    Vec3f point() { return Vec3f(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)); }

    // A node of 1 to 8 lanes, each over 1 to 6 triangles near a plane of
    // random tilt (narrow cones) or anywhere (wide ones).
    WideNode node(HierarchyFigures& figures) {
        WideNode wide{};
        int lanes = 1 + static_cast<int>(uniform(0, 7.999f));
        for (int l = 0; l < lanes; ++l) {
            std::vector<Vec3f> corners;
            std::vector<TriangleAspect> aspects;
            std::vector<std::uint32_t> index;
            Vec3f centre = point() * 4.0f, tilt = point();
            float spread = uniform(0, 1) < 0.5f ? 1e-3f : 1.0f;
            int count = 1 + static_cast<int>(uniform(0, 5.999f));
            while (static_cast<int>(index.size()) < count) {
                Vec3f a = centre + point() * 0.3f;
                Vec3f b = a + point() * 0.2f, c = a + point() * 0.2f;
                // Flatten towards the plane of normal `tilt` for narrow cones.
                auto flatten = [&](Vec3f p) {
                    Vec3f n = tilt;
                    n.Normalize();
                    return p - n * ((p - centre).Dot3(n) * (1 - spread));
                };
                a = flatten(a), b = flatten(b), c = flatten(c);
                TriangleAspect aspect = triangleAspect(a, b, c);
                if (!aspect.covered) continue;
                index.push_back(static_cast<std::uint32_t>(aspects.size()));
                aspects.push_back(aspect);
                corners.insert(corners.end(), {a, b, c});
            }
            NodeBound bound = nodeBound(aspects.data(), corners.data(), index.data(), count);
            setLane(wide, l, bound);
            wide.usedLanes |= 1u << l;
            for (int k = 0; k < 3; ++k) {
                figures.lo[k] = std::min(figures.lo[k], bound.lo[k]);
                figures.hi[k] = std::max(figures.hi[k], bound.hi[k]);
            }
            for (const TriangleAspect& aspect : aspects) {
                figures.aspectMin = std::min(figures.aspectMin, aspect.aspect);
                figures.edgePerAreaMax = std::max(figures.edgePerAreaMax, aspect.edgePerArea);
                figures.edgeMax = std::max(figures.edgeMax, aspect.edge);
            }
        }
        return wide;
    }

    Ray ray(int kind, const WideNode& node) {
        int l = 0;
        Vec3f axis(node.axis[0][l], node.axis[1][l], node.axis[2][l]);
        Vec3f lo(node.lo[0][l], node.lo[1][l], node.lo[2][l]), hi(node.hi[0][l], node.hi[1][l], node.hi[2][l]);
        switch (kind) {
            case 0: {
                Vec3f origin = point() * 8.0f;
                return Ray(point(), origin);
            }
            case 1: {  // nearly perpendicular to the axis
                Vec3f side;
                Vec3f::Cross3(side, axis, point());
                return Ray(side + axis * uniform(-1e-3f, 1e-3f), point() * 6.0f);
            }
            case 2: {  // through the box's low corner
                Vec3f origin = point() * 6.0f;
                return Ray(lo - origin, origin);
            }
            case 3: {  // along the half-diagonal, from beyond the high corner
                Vec3f direction = lo - hi;
                return Ray(direction, hi - direction * uniform(0.5f, 3));
            }
            default: {  // scaled directions
                float scale = std::ldexp(1.0f, static_cast<int>(uniform(-39, 39)));
                return Ray(point() * scale, point() * 6.0f);
            }
        }
    }

private:
    std::mt19937 random;
};

// A node test of some width, and whether it needs AVX.
struct Width {
    const char* name;
    RejectedLanes (*rejectedLanes)(const WideNode&, const RayBound&);
    bool needsAvx;
};

#if defined(__x86_64__)
const Width kWidths[] = {{"four lanes (SSE)", sseRejectedLanes, false}, {"eight lanes (AVX)", avxRejectedLanes, true}};

TEST(WideNodeTest, EveryWidthDecidesAsTheOneLaneTest) {
    for (const Width& width : kWidths) {
        SCOPED_TRACE(width.name);
        ASSERT_TRUE(!width.needsAvx || processorHasAvx()) << "no AVX on this processor";
        NodeSource source(5);
        long byBox = 0, byHeight = 0, open = 0;
        for (int i = 0; i < 20000; ++i) {
            HierarchyFigures figures = noFigures();
            WideNode node = source.node(figures);
            for (int r = 0; r < 10; ++r) {
                RayBound ray = rayBound(figures, LineFigures(source.ray(r % 5, node)));
                if (!ray.fast) continue;
                const RejectedLanes one = scalarRejectedLanes(node, ray), wide = width.rejectedLanes(node, ray);
                ASSERT_EQ(wide.byBox, one.byBox) << "node " << i << " ray " << r;
                ASSERT_EQ(wide.byHeight, one.byHeight) << "node " << i << " ray " << r;
                byBox += __builtin_popcount(one.byBox);
                byHeight += __builtin_popcount(one.byHeight);
                open += __builtin_popcount(node.usedLanes & ~one.any());
            }
        }
        // Each test rejects lanes, and lanes stay open: both outcomes were compared.
        EXPECT_GT(byBox, 10000);
        EXPECT_GT(byHeight, 1000);
        EXPECT_GT(open, 10000);
    }
}

// An unused lane holds zeros, a box at the origin that a line would miss.
TEST(WideNodeTest, UnusedLanesAreNeverReported) {
    NodeSource source(6);
    long partial = 0;
    for (int i = 0; i < 2000; ++i) {
        HierarchyFigures figures = noFigures();
        WideNode node = source.node(figures);
        if (node.usedLanes == 0xffu) continue;
        ++partial;
        RayBound ray = rayBound(figures, LineFigures(Ray(Vec3f(0, 0, 1), Vec3f(7, 7, 0))));
        ASSERT_TRUE(ray.fast);
        EXPECT_EQ(scalarRejectedLanes(node, ray).any() & ~node.usedLanes, 0u);
        for (const Width& width : kWidths) {
            if (width.needsAvx && !processorHasAvx()) continue;
            EXPECT_EQ(width.rejectedLanes(node, ray).any() & ~node.usedLanes, 0u) << width.name;
        }
    }
    EXPECT_GT(partial, 100);
}
#endif

}  // namespace
