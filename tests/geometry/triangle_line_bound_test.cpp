// The bound never claims a rejection that the triangle's own test does not
// make: for every line the rounded test accepts, the bound leaves the
// triangle asked. Lines in or within 1e-6 of the triangle's plane are where
// the rounding accepts hits far from the triangle, so that is where the
// lines are drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "geometry/Triangle.h"
#include "geometry/triangle_line_bound.h"

namespace {

struct Verdict {
    bool provesRejection;
    bool lineMissesBox;  // the bound had a gap to work with
};

// What the bound says of the single triangle t and the ray's line.
Verdict boundVerdict(const Triangle& t, const Ray& ray) {
    TriangleShape shape = triangleShape(t.corner(0), t.corner(1), t.corner(2));
    std::uint32_t index = 0;
    ShapeBound bound = shapeBound(&shape, &index, 1);
    float lo[3], hi[3];
    double centre[3];
    for (int k = 0; k < 3; ++k) {
        auto coordinate = [k](const Vec3f& v) { return k == 0 ? v.x() : k == 1 ? v.y() : v.z(); };
        float a = coordinate(t.corner(0)), b = coordinate(t.corner(1)), c = coordinate(t.corner(2));
        lo[k] = std::min(a, std::min(b, c));
        hi[k] = std::max(a, std::max(b, c));
        centre[k] = lo[k] * 0.5 + hi[k] * 0.5;
    }
    LineQuery line(ray);
    double proven = provenSine(lo, hi, planeReach(&shape, &index, 1, centre), bound, line);
    return {shape.covered && sineLowerBound(bound, line) >= proven, proven < std::numeric_limits<double>::infinity()};
}

TEST(TriangleLineBoundTest, NeverRejectsALineTheTestAccepts) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> unit(-1, 1);
    auto point = [&] { return Vec3f(unit(random), unit(random), unit(random)); };
    long accepted = 0, acceptedAwayFromBox = 0;
    for (int i = 0; i < 1000000; ++i) {
        Vec3f a = point();
        Vec3f b = a + point() * 0.2f, c = a + point() * 0.2f;
        Triangle t(a, b, c, nullptr);
        Vec3f normal;
        Vec3f::Cross3(normal, b - a, c - a);
        normal.Normalize();
        // In the plane up to rounding, or within 1e-6 of it.
        float off = i % 2 == 0 ? 0 : 1e-6f;
        Vec3f origin = a + (b - a) * (8 * unit(random)) + (c - a) * (8 * unit(random)) + normal * (off * unit(random));
        Vec3f direction = (b - a) * unit(random) + (c - a) * unit(random) + normal * (off * unit(random));
        Ray ray(direction, origin);
        Hit hit;
        if (!t.intersect(ray, hit, -std::numeric_limits<float>::infinity())) continue;
        ++accepted;
        Verdict verdict = boundVerdict(t, ray);
        ASSERT_FALSE(verdict.provesRejection) << "line " << i;
        if (verdict.lineMissesBox) ++acceptedAwayFromBox;
    }
    // The lines that matter: accepted, yet clear of the triangle's box.
    EXPECT_GT(acceptedAwayFromBox, 0);
    EXPECT_GT(accepted, acceptedAwayFromBox);
}

}  // namespace
