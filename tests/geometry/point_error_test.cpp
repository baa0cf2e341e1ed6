#include "geometry/point_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "math/float_error.h"

// Each bound is checked against the exact distance, worked out in long
// double from the same floats, on many random cases at each of a table of
// scales and distances from the origin: a bound may never fall short of
// it, and must stay within a few roundings of the point's size (a bound that
// were merely huge would move every ray's start visibly).

namespace {

using Exact = long double;

struct Place {
    double scale;     // the size of the surface
    double distance;  // how far from the origin it lies, in units of its size
};

const Place kPlaces[] = {{1e-3, 0}, {1, 0}, {1, 50}, {100, 5}, {1e4, 0}, {1e4, 20}, {0.01, 1e3}};

constexpr int kCasesPerPlace = 4000;

struct Random {
    std::mt19937 generator{12345};
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(generator); }
    Vec3f point(double size, const Vec3f& around) {
        return Vec3f(float(around.x() + uniform(-size, size)), float(around.y() + uniform(-size, size)),
                     float(around.z() + uniform(-size, size)));
    }
};

float largest(const Vec3f& v) { return std::fmax(std::fabs(v.x()), std::fmax(std::fabs(v.y()), std::fabs(v.z()))); }

// check(random, place, i) for case i of each place.
template <typename Check>
void forEachCase(Check check) {
    Random random;
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(testing::Message() << "scale " << place.scale << ", distance " << place.distance);
        for (int i = 0; i < kCasesPerPlace; ++i) check(random, place, i);
    }
}

// Exact a . b of floats.
Exact dot(const Vec3f& a, const Vec3f& b) {
    return Exact(a.x()) * b.x() + Exact(a.y()) * b.y() + Exact(a.z()) * b.z();
}

}  // namespace

TEST(PointError, ATrianglePointIsWithinItsBoundOfTheTrianglesPlane) {
    const double u = float_error::kUnitRoundoff;
    forEachCase([&](Random& random, const Place& place, int i) {
        const Vec3f centre(float(place.distance * place.scale), float(-0.5 * place.distance * place.scale), 0);
        const Vec3f a = random.point(place.scale, centre), b = random.point(place.scale, centre),
                    c = random.point(place.scale, centre);
        const float beta = float(random.uniform(0, 1));
        const float gamma = float(random.uniform(0, 1 - beta));
        const BoundedPoint p = trianglePoint(a, b, c, beta, gamma);
        // The exact normal of the plane through the three floats.
        const Exact e1[3] = {Exact(b.x()) - a.x(), Exact(b.y()) - a.y(), Exact(b.z()) - a.z()};
        const Exact e2[3] = {Exact(c.x()) - a.x(), Exact(c.y()) - a.y(), Exact(c.z()) - a.z()};
        const Exact n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        const Exact length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(length > 0)) return;
        const Exact off[3] = {Exact(p.point.x()) - a.x(), Exact(p.point.y()) - a.y(), Exact(p.point.z()) - a.z()};
        const Exact distance = std::fabs(n[0] * off[0] + n[1] * off[1] + n[2] * off[2]) / length;
        // How far the error box reaches along the plane's normal.
        const Exact reach = (std::fabs(n[0]) * p.error.x() + std::fabs(n[1]) * p.error.y() +
                             std::fabs(n[2]) * p.error.z()) / length;
        ASSERT_LE(distance, reach) << "case " << i;
        const float size = std::fmax(largest(a), std::fmax(largest(b), largest(c)));
        ASSERT_LE(largest(p.error), 32 * u * size) << "case " << i;
    });
}

TEST(PointError, APlanePointIsWithinItsBoundOfThePlane) {
    const double u = float_error::kUnitRoundoff;
    forEachCase([&](Random& random, const Place& place, int i) {
        Vec3f normal = random.point(1, Vec3f());
        normal.Normalize();
        const float offset = float(random.uniform(-1, 1) * place.distance * place.scale);
        // A point on a ray meeting the plane, as the plane computes it.
        const Vec3f origin = random.point(place.scale * (1 + place.distance), Vec3f());
        const Vec3f direction = random.point(1, Vec3f());
        const float denominator = normal.Dot3(direction);
        if (std::fabs(denominator) < 0.01f) return;
        const float t = (offset - normal.Dot3(origin)) / denominator;
        const Vec3f onRay = origin + direction * t;
        const BoundedPoint p = planePoint(onRay, normal, offset);
        const Exact length = std::sqrt(dot(normal, normal));
        const Exact distance = std::fabs(dot(normal, p.point) - offset) / length;
        ASSERT_LE(distance, Exact(p.error.x())) << "case " << i;
        EXPECT_EQ(p.error.x(), p.error.y());
        EXPECT_EQ(p.error.x(), p.error.z());
        ASSERT_LE(p.error.x(), distance + 16 * u * (largest(onRay) * 3 + std::fabs(offset))) << "case " << i;
    });
}

TEST(PointError, ASpherePointIsWithinItsBoundOfTheSphere) {
    const double u = float_error::kUnitRoundoff;
    forEachCase([&](Random& random, const Place& place, int i) {
        const Vec3f centre = random.point(place.distance * place.scale, Vec3f());
        const float radius = float(place.scale * random.uniform(0.1, 1));
        Vec3f towards = random.point(1, Vec3f());
        towards.Normalize();
        // A point near the sphere, as rounding leaves one.
        const Vec3f near = centre + towards * float(radius * (1 + random.uniform(-1e-6, 1e-6)));
        const BoundedPoint p = spherePoint(near, centre, radius);
        const Exact d[3] = {Exact(near.x()) - centre.x(), Exact(near.y()) - centre.y(), Exact(near.z()) - centre.z()};
        const Exact distance = std::fabs(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) - radius);
        ASSERT_LE(distance, Exact(p.error.x())) << "case " << i;
        ASSERT_LE(p.error.x(), distance + 16 * u * radius) << "case " << i;
    });
}

TEST(PointError, AMappedPointKeepsTheMappedSurfacePointWithinItsBound) {
    forEachCase([&](Random& random, const Place& place, int i) {
        Vec3f axis = random.point(1, Vec3f());
        axis.Normalize();
        const Matrix m = Matrix::MakeTranslation(random.point(place.distance * place.scale, Vec3f())) *
                         Matrix::MakeAxisRotation(axis, float(random.uniform(0, 6.3))) *
                         Matrix::MakeScale(random.point(3, Vec3f(3.5f, 3.5f, 3.5f)));
        const Vec3f point = random.point(place.scale, Vec3f());
        const float e = float(place.scale * 1e-6);
        const BoundedPoint p{point, Vec3f(e, 2 * e, 0.5f * e)};
        // The exact surface point anywhere in the box: here a corner of it.
        const Exact s[4] = {Exact(point.x()) + e, Exact(point.y()) - 2 * Exact(e), Exact(point.z()) + 0.5L * e, 1};
        const BoundedPoint mapped = transformedPoint(m, p);
        const float bound[3] = {mapped.error.x(), mapped.error.y(), mapped.error.z()};
        const float at[3] = {mapped.point.x(), mapped.point.y(), mapped.point.z()};
        for (int k = 0; k < 3; ++k) {
            Exact exact = 0;
            for (int j = 0; j < 4; ++j) exact += Exact(m.Get(j, k)) * s[j];
            ASSERT_LE(std::fabs(at[k] - exact), Exact(bound[k])) << "case " << i << ", component " << k;
        }
    });
}
