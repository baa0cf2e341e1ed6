// The bound never claims a rejection that the triangle's own test does not
// make: for every line the rounded test accepts (whatever t), the node tests
// of a node holding that triangle leave it asked. The lines are drawn where
// the rounding accepts hits far from the triangle or where the bound is
// tight: in or within 1e-6 of the triangle's plane, through a corner or an
// edge, grazing beside it, with directions scaled far up or down, and
// through a far corner along the node's half-diagonal.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "geometry/Triangle.h"
#include "accel/triangle_line_bound.h"
#include "accel/wide_node.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Verdict {
    bool fast;       // the ray had per-ray constants
    bool byBox;      // the box test proved a rejection
    bool byHeight;   // the height test proved a rejection
};

// What the node tests say of a node holding only t, in a tree of t alone.
Verdict boundVerdict(const Triangle& t, const Ray& ray) {
    Vec3f corners[3] = {t.corner(0), t.corner(1), t.corner(2)};
    TriangleAspect aspect = triangleAspect(corners[0], corners[1], corners[2]);
    if (!aspect.covered) return {false, false, false};
    std::uint32_t index = 0;
    NodeBound node = nodeBound(&aspect, corners, &index, 1);
    HierarchyFigures tree;
    for (int k = 0; k < 3; ++k) {
        tree.lo[k] = node.lo[k];
        tree.hi[k] = node.hi[k];
    }
    tree.aspectMin = aspect.aspect;
    tree.edgePerAreaMax = aspect.edgePerArea;
    tree.edgeMax = aspect.edge;
    RayBound line = rayBound(tree, LineFigures(ray));
    if (!line.fast) return {false, false, false};
    WideNode wide{};
    setLane(wide, 0, node);
    wide.usedLanes = 1;
    RejectedLanes rejected = scalarRejectedLanes(wide, line);
    return {true, rejected.byBox != 0, rejected.byHeight != 0};
}

class LineSource {
public:
    explicit LineSource(unsigned seed) : random(seed) {}

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    Vec3f point() { return Vec3f(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)); }

    // A line of the given kind about the triangle a, b, c.
    Ray line(int kind, const Vec3f& a, const Vec3f& b, const Vec3f& c) {
        Vec3f n;
        Vec3f::Cross3(n, b - a, c - a);
        n.Normalize();
        Vec3f inPlane = (b - a) * uniform(-1, 1) + (c - a) * uniform(-1, 1);
        switch (kind) {
            case 0: {  // in the plane up to rounding, from far along it
                Vec3f origin = a + (b - a) * (8 * uniform(-1, 1)) + (c - a) * (8 * uniform(-1, 1));
                return Ray(inPlane, origin);
            }
            case 1: {  // within 1e-6 of the plane, at an angle up to 1e-6
                float off = 1e-6f;
                Vec3f origin = a + (b - a) * (8 * uniform(-1, 1)) + (c - a) * (8 * uniform(-1, 1)) +
                               n * (off * uniform(-1, 1));
                return Ray(inPlane + n * (off * uniform(-1, 1)), origin);
            }
            case 2: {  // exactly through a corner, from anywhere
                Vec3f origin = a + point() * 2.0f;
                return Ray(c - origin, origin);
            }
            case 3: {  // through an edge's midpoint, nearly in the plane
                Vec3f target = a * 0.5f + b * 0.5f;
                Vec3f origin = target - inPlane * uniform(1, 4) + n * uniform(-1e-4f, 1e-4f);
                return Ray(target - origin, origin);
            }
            case 4: {  // directions scaled by 2^-39 to 2^39, nearly in the plane
                float scale = std::ldexp(1.0f, static_cast<int>(uniform(-39, 39)));
                Vec3f origin = a + (b - a) * uniform(-3, 3) + (c - a) * uniform(-3, 3) + n * uniform(-1e-5f, 1e-5f);
                return Ray((inPlane + n * uniform(-1e-5f, 1e-5f)) * scale, origin);
            }
            default: {  // through the triangle at any angle
                Vec3f target = a + (b - a) * uniform(0, 0.5f) + (c - a) * uniform(0, 0.5f);
                Vec3f origin = target + point() * uniform(0.01f, 10);
                return Ray(target - origin, origin);
            }
        }
    }

private:
    std::mt19937 random;
};

TEST(TriangleLineBoundTest, NeverRejectsALineTheTestAccepts) {
    LineSource source(17);
    long accepted = 0, rejectedByBox = 0, rejectedByHeight = 0;
    for (int i = 0; i < 600000; ++i) {
        Vec3f a = source.point();
        // Sizes from 1e-3 to 1, some thin.
        float size = std::pow(10.0f, source.uniform(-3, 0));
        Vec3f b = a + source.point() * size, c = a + source.point() * (size * (i % 7 == 0 ? 0.02f : 1));
        Triangle t(a, b, c, nullptr);
        Ray ray = source.line(i % 6, a, b, c);
        Verdict verdict = boundVerdict(t, ray);
        Hit hit;
        if (t.intersect(ray, hit, -kInfinity)) {
            ++accepted;
            ASSERT_FALSE(verdict.byBox) << "line " << i;
            ASSERT_FALSE(verdict.byHeight) << "line " << i;
        } else {
            rejectedByBox += verdict.byBox;
            rejectedByHeight += verdict.byHeight;
        }
    }
    // The comparison means something only if both tests prove rejections.
    EXPECT_GT(accepted, 10000);
    EXPECT_GT(rejectedByBox, 10000);
    EXPECT_GT(rejectedByHeight, 10000);
}

// Lines the bound is not proved for are left to the plain loop.
TEST(TriangleLineBoundTest, LinesOutsideTheProvedRangeTakeThePlainLoop) {
    Triangle t(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec3f direction, origin;
    } cases[] = {
        {Vec3f(0, 0, 1), Vec3f(nan, 0, 0)},
        {Vec3f(0, kInfinity, 1), Vec3f(0, 0, -1)},
        {Vec3f(0, 0, 0), Vec3f(0, 0, -1)},
        {Vec3f(0, 0, 1e-13f), Vec3f(0, 0, -1)},  // below 2^-40
        {Vec3f(0, 0, 1e13f), Vec3f(0, 0, -1)},   // above 2^40
        {Vec3f(0, 0, 1), Vec3f(0, 0, -2e12f)},   // origin beyond 2^40
    };
    for (const Case& c : cases) EXPECT_FALSE(boundVerdict(t, Ray(c.direction, c.origin)).fast);
    EXPECT_TRUE(boundVerdict(t, Ray(Vec3f(0, 0, 1), Vec3f(0, 0, -1))).fast);
}

// Triangles the bound does not cover are always asked.
TEST(TriangleLineBoundTest, DegenerateThinAndFarTrianglesAreNotCovered) {
    struct Case {
        Vec3f a, b, c;
        bool covered;
    } cases[] = {
        {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), true},
        {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(2, 0, 0), false},       // collinear
        {Vec3f(0, 0, 0), Vec3f(0, 0, 0), Vec3f(0, 1, 0), false},       // a repeated corner
        {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0.5f, 1e-4f, 0), false},  // a sliver
        {Vec3f(2e12f, 0, 0), Vec3f(2e12f, 1, 0), Vec3f(2e12f, 0, 1), false},  // beyond 2^40
        {Vec3f(0, 0, 0), Vec3f(kInfinity, 0, 0), Vec3f(0, 1, 0), false},
    };
    for (const Case& c : cases) EXPECT_EQ(triangleAspect(c.a, c.b, c.c).covered, c.covered);
}

}  // namespace
