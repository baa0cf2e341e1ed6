// A group's hierarchy answers exactly as asking every member in order does:
// the same answer, hit (t, normal, material, point) and counts, on random
// scenes built to find the rounding cases (shared edges and vertices,
// degenerate and thin triangles, rays within 1e-6 of a triangle's plane or
// in it, tmin = -infinity, a hit already set by the caller). A hierarchy that prunes
// by the ray's parameter interval instead fails the same comparison.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "accel/Group.h"
#include "geometry/Plane.h"
#include "geometry/Sphere.h"
#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "accel/member_hierarchy.h"
#include "math/matrix.h"
#include "stats/raytracing_stats.h"
#include "tests/geometry/geometry_test_support.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Asks the members in order, but leaves unasked (counting its test) each
// triangle whose box the ray's parameter interval (tmin, hit t) misses:
// right in exact arithmetic, wrong for the rounded test.
bool askPruningByParameter(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin) {
    bool result = false;
    const Vec3f& o = r.getOrigin();
    const Vec3f& d = r.getDirection();
    const double origin[3] = {o.x(), o.y(), o.z()}, direction[3] = {d.x(), d.y(), d.z()};
    for (Object3D* member : members) {
        if (member->isTri) {
            const Triangle& t = *static_cast<const Triangle*>(member);
            double enter = -std::numeric_limits<double>::infinity(), exit = std::numeric_limits<double>::infinity();
            for (int k = 0; k < 3; ++k) {
                double lo = std::numeric_limits<double>::infinity(), hi = -lo;
                for (int v = 0; v < 3; ++v) {
                    const Vec3f& p = t.corner(v);
                    const double x = k == 0 ? p.x() : k == 1 ? p.y() : p.z();
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
                if (direction[k] == 0) continue;
                double t1 = (lo - origin[k]) / direction[k], t2 = (hi - origin[k]) / direction[k];
                enter = std::max(enter, std::min(t1, t2));
                exit = std::min(exit, std::max(t1, t2));
            }
            if (enter > exit || exit <= tmin || enter >= h.getT()) {
                RayTracingStats::AddNumIntersections(1);
                continue;
            }
        }
        if (member->intersect(r, h, tmin)) result = true;
    }
    return result;
}

struct Query {
    Ray ray;
    float tmin;
    float startT;  // the caller's hit, infinity for a fresh one
};

// What one ask produced, compared bit for bit.
struct Outcome {
    bool answer;
    float t;
    Material* material;
    Vec3f normal;
    Vec3f point;
    unsigned long long tests;
};

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const Vec3f& a, const Vec3f& b) {
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()) && sameBits(a.z(), b.z());
}
bool operator==(const Outcome& a, const Outcome& b) {
    return a.answer == b.answer && sameBits(a.t, b.t) && a.material == b.material && sameBits(a.normal, b.normal) &&
           sameBits(a.point, b.point) && a.tests == b.tests;
}

template <class Ask>
Outcome outcomeOf(const Query& q, Ask ask) {
    Hit hit;
    if (q.startT < kInfinity) hit.set(q.startT, nullptr, Vec3f(0, 0, 0), q.ray);
    unsigned long long before = RayTracingStats::GetNumIntersections();
    bool answer = ask(q.ray, hit, q.tmin);
    return {answer, hit.getT(), hit.getMaterial(), hit.getNormal(), hit.getIntersectionPoint(),
            RayTracingStats::GetNumIntersections() - before};
}

// A random scene: a bumpy sheet of triangles sharing edges and vertices,
// loose, thin and degenerate triangles, spheres, a plane, and a transformed
// copy of a small sheet; every member has its own material.
class RandomScene {
public:
    explicit RandomScene(unsigned seed) : random(seed) {
        addSheet(members, 34, Vec3f(-1, -1, 0), 2.0f / 34);
        // Loose triangles, small and scattered, for rays in their planes.
        for (int i = 0; i < 200; ++i) {
            Vec3f p = point() * 1.5f;
            addTriangle(members, p, p + point() * 0.2f, p + point() * 0.2f);
            loose.push_back(triangles.back());
        }
        // Degenerate: a repeated corner, collinear corners, a zero triangle.
        Vec3f p = point(), q = point();
        addTriangle(members, p, p, q);
        addTriangle(members, p, q, p * 0.5f + q * 0.5f);
        addTriangle(members, p, p, p);
        // Thin: a sliver along an edge of the sheet.
        addTriangle(members, sheetCorners[0], sheetCorners[1], sheetCorners[1] + Vec3f(0, 0, 1e-4f));
        owned.push_back(std::make_unique<Sphere>(point(), 0.3f, color(), SphereRoots::Full));
        members.push_back(owned.back().get());
        owned.push_back(std::make_unique<Plane>(Vec3f(0.1f, 0.2f, 1), -1.5f, color()));
        members.push_back(owned.back().get());
        auto inner = std::make_unique<Group>(1000);
        std::vector<Object3D*> innerMembers;
        addSheet(innerMembers, 33, Vec3f(-0.5f, -0.5f, 0.3f), 1.0f / 33);
        for (Object3D* o : innerMembers) inner->addObject(o);
        owned.push_back(std::make_unique<Transform>(Matrix::MakeYRotation(0.4f), inner.get()));
        members.push_back(owned.back().get());
        owned.push_back(std::move(inner));
        // A few more sheet triangles after the others, so that the
        // always-asked members sit between members in the hierarchy in index order.
        addSheet(members, 3, Vec3f(0.2f, 0.2f, 0.5f), 0.3f);
    }

    // Rays of every kind the bound must survive.
    std::vector<Query> queries(int count) {
        std::vector<Query> result;
        const float tmins[] = {0, -kInfinity, 0.5f, -1};
        for (int i = 0; i < count; ++i) {
            Ray ray = pickRay(i % 5);
            float tmin = tmins[(i / 5) % 4];
            float startT = (i / 20) % 3 == 0 ? uniform(0.5f, 4) : kInfinity;
            result.push_back({ray, tmin, startT});
        }
        return result;
    }

    std::vector<Object3D*> members;

private:
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    Vec3f point() { return Vec3f(uniform(-1, 1), uniform(-1, 1), uniform(-0.5f, 0.5f)); }
    Vec3f color() { return Vec3f(uniform(0, 1), uniform(0, 1), uniform(0, 1)); }

    void addTriangle(std::vector<Object3D*>& into, Vec3f a, Vec3f b, Vec3f c) {
        auto t = std::make_unique<Triangle>(a, b, c, color());
        triangles.push_back(t.get());
        into.push_back(t.get());
        owned.push_back(std::move(t));
    }

    // An n x n sheet of quads, two triangles each, over random heights.
    void addSheet(std::vector<Object3D*>& into, int n, Vec3f corner, float step) {
        std::vector<Vec3f> grid;
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                grid.push_back(corner + Vec3f(i * step, j * step, uniform(-0.05f, 0.05f)));
            }
        }
        auto at = [&](int i, int j) { return grid[i * (n + 1) + j]; };
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                addTriangle(into, at(i, j), at(i + 1, j), at(i + 1, j + 1));
                addTriangle(into, at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
        }
        if (sheetCorners.empty()) sheetCorners = {at(0, 0), at(1, 0)};
    }

    Ray pickRay(int kind) {
        const std::vector<Triangle*>& from = kind == 4 ? loose : triangles;
        const Triangle& t = *from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
        Vec3f a = t.corner(0), b = t.corner(1), c = t.corner(2);
        switch (kind) {
            case 0: {  // anywhere
                Vec3f origin = point() * 3.0f;
                return Ray(point() - origin, origin);
            }
            case 1: {  // within 1e-6 of the triangle's plane, nearly along it
                Vec3f n;
                Vec3f::Cross3(n, b - a, c - a);
                n.Normalize();
                Vec3f along = (b - a) * uniform(-1, 1) + (c - a) * uniform(-1, 1);
                Vec3f target = a + (b - a) * uniform(-0.5f, 1.5f) + (c - a) * uniform(-0.5f, 1.5f);
                Vec3f direction = along + n * uniform(-1e-6f, 1e-6f);
                Vec3f origin = target - direction * uniform(0.5f, 3) + n * uniform(-1e-6f, 1e-6f);
                return Ray(direction, origin);
            }
            case 2: {  // through a shared edge
                Vec3f target = a * 0.5f + b * 0.5f;
                Vec3f origin = point() * 3.0f + Vec3f(0, 0, 2);
                return Ray(target - origin, origin);
            }
            case 3: {  // through a shared vertex
                Vec3f origin = point() * 3.0f - Vec3f(0, 0, 2);
                return Ray(c - origin, origin);
            }
            default: {  // in a loose triangle's plane, up to rounding, and mostly far from it
                Vec3f origin = a + (b - a) * uniform(-8, 8) + (c - a) * uniform(-8, 8);
                return Ray((b - a) * uniform(-1, 1) + (c - a) * uniform(-1, 1), origin);
            }
        }
    }

    std::mt19937 random;
    std::vector<std::unique_ptr<Object3D>> owned;
    std::vector<Triangle*> triangles;
    std::vector<Triangle*> loose;
    std::vector<Vec3f> sheetCorners;
};

// A mesh as scanned and exported models are: a sphere whose surface is
// noisy (its neighbours' normals turn by a few degrees at random), beside a
// sheet folded into sharp creases (normals turning by 90 degrees between
// neighbours), sharing corners, with triangles of a repeated corner (a == b,
// a == c, b == c) spread among the others.
class ScannedScene {
public:
    explicit ScannedScene(unsigned seed) : random(seed) {
        constexpr int kRings = 32, kSegments = 40;
        std::vector<Vec3f> sphere;
        for (int i = 0; i <= kRings; ++i) {
            for (int j = 0; j < kSegments; ++j) {
                const float polar = 3.14159265f * i / kRings, azimuth = 6.2831853f * j / kSegments;
                const float radius = 1 + uniform(-0.03f, 0.03f);
                sphere.push_back(Vec3f(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                                       std::sin(polar) * std::sin(azimuth)) *
                                 radius);
            }
        }
        auto on = [&](int i, int j) { return sphere[i * kSegments + j % kSegments]; };
        for (int i = 0; i < kRings; ++i) {
            for (int j = 0; j < kSegments; ++j) {
                add(on(i, j), on(i + 1, j), on(i + 1, j + 1));
                add(on(i, j), on(i + 1, j + 1), on(i, j + 1));
            }
        }
        constexpr int kFolds = 24;
        auto fold = [&](int i, int j) { return Vec3f(1.5f + 0.05f * i, 0.04f * j - 0.5f, i % 2 == 0 ? 0.0f : 0.05f); };
        for (int i = 0; i < kFolds; ++i) {
            for (int j = 0; j < kFolds; ++j) {
                add(fold(i, j), fold(i + 1, j), fold(i + 1, j + 1));
                add(fold(i, j), fold(i + 1, j + 1), fold(i, j + 1));
            }
        }
    }

    // Rays as a renderer casts them at such a mesh, and the hard ones.
    std::vector<Query> queries(int count) {
        std::vector<Query> result;
        for (int i = 0; i < count; ++i) {
            const Triangle& t = *triangles[std::uniform_int_distribution<std::size_t>(0, triangles.size() - 1)(random)];
            const Vec3f a = t.corner(0), b = t.corner(1), c = t.corner(2);
            const Vec3f inside = a + (b - a) * 0.3f + (c - a) * 0.3f;
            switch (i % 5) {
                case 0: {  // from a camera's distance
                    const Vec3f origin = Vec3f(uniform(-1, 1), uniform(-1, 1), 4);
                    result.push_back({Ray(inside - origin, origin), 0, kInfinity});
                    break;
                }
                case 1: {  // from a point of the surface towards a light, as a shadow ray
                    result.push_back({Ray(Vec3f(0.5f, 0.6f, 0.7f), inside), 1e-4f, kInfinity});
                    break;
                }
                case 2: {  // in the triangle's plane up to rounding, from far along it
                    const Vec3f origin = a + (b - a) * uniform(-6, 6) + (c - a) * uniform(-6, 6);
                    result.push_back({Ray((b - a) * uniform(-1, 1) + (c - a) * uniform(-1, 1), origin), -kInfinity, kInfinity});
                    break;
                }
                case 3: {  // through a shared corner or edge
                    const Vec3f origin = Vec3f(uniform(-3, 3), uniform(-3, 3), uniform(-3, 3));
                    const Vec3f target = i % 2 == 0 ? b : b * 0.5f + c * 0.5f;
                    result.push_back({Ray(target - origin, origin), 0, uniform(0, 1) < 0.3f ? uniform(1, 5) : kInfinity});
                    break;
                }
                default: {  // anywhere
                    const Vec3f origin = Vec3f(uniform(-4, 4), uniform(-4, 4), uniform(-4, 4));
                    result.push_back({Ray(Vec3f(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)), origin), 0.5f, kInfinity});
                }
            }
        }
        return result;
    }

    std::vector<Object3D*> members;

private:
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }

    // Adds the triangle, or now and then one of its corners repeated.
    void add(Vec3f a, Vec3f b, Vec3f c) {
        switch (members.size() % 61) {
            case 7: b = a; break;
            case 23: c = a; break;
            case 41: c = b; break;
            default: break;
        }
        owned.push_back(std::make_unique<Triangle>(a, b, c, Vec3f(uniform(0, 1), uniform(0, 1), uniform(0, 1))));
        triangles.push_back(owned.back().get());
        members.push_back(owned.back().get());
    }

    std::mt19937 random;
    std::vector<std::unique_ptr<Triangle>> owned;
    std::vector<Triangle*> triangles;
};

constexpr unsigned kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr int kQueriesPerScene = 2000;

// Every query of the scenes answers through the hierarchy as the plain loop
// does; returns what the hierarchies' queries did.
template <class Scene>
HierarchyCounts expectPlainLoopsAnswers(const char* kind, const unsigned* seeds, int seedCount, int queries) {
    HierarchyCounts counts;
    HierarchyOptions options;
    options.counts = &counts;
    for (int s = 0; s < seedCount; ++s) {
        Scene scene(seeds[s]);
        std::unique_ptr<MemberHierarchy> hierarchy = MemberHierarchy::build(scene.members, options);
        EXPECT_NE(hierarchy, nullptr) << kind;
        if (hierarchy == nullptr) return counts;
        int compared = 0;
        for (const Query& q : scene.queries(queries)) {
            Outcome plain = outcomeOf(q, [&](const Ray& r, Hit& h, float tmin) {
                return askInOrder(scene.members, r, h, tmin);
            });
            Outcome fast = outcomeOf(q, [&](const Ray& r, Hit& h, float tmin) {
                return hierarchy->intersect(scene.members, r, h, tmin);
            });
            EXPECT_TRUE(plain == fast) << kind << " seed " << seeds[s] << " query " << compared;
            if (!(plain == fast)) return counts;
            ++compared;
        }
    }
    return counts;
}

TEST(MemberHierarchyPropertyTest, AnswersHitsAndCountsAsThePlainLoop) {
    HierarchyCounts counts =
        expectPlainLoopsAnswers<RandomScene>("random scene", kSeeds, std::size(kSeeds), kQueriesPerScene);
    // The comparison means something only if members were left unasked.
    EXPECT_GT(counts.unasked, static_cast<long long>(std::size(kSeeds)) * kQueriesPerScene);
}

TEST(MemberHierarchyPropertyTest, AnswersAsThePlainLoopOnScannedMeshes) {
    const unsigned seeds[] = {21, 22, 23};
    HierarchyCounts counts = expectPlainLoopsAnswers<ScannedScene>("scanned mesh", seeds, std::size(seeds), 3000);
    EXPECT_GT(counts.unasked, static_cast<long long>(std::size(seeds)) * 3000 * 1000);
}

TEST(MemberHierarchyPropertyTest, TheQueriesCatchPruningByTheParameter) {
    long differing = 0;
    for (unsigned seed : kSeeds) {
        RandomScene scene(seed);
        for (const Query& q : scene.queries(kQueriesPerScene)) {
            Outcome plain = outcomeOf(q, [&](const Ray& r, Hit& h, float tmin) {
                return askInOrder(scene.members, r, h, tmin);
            });
            Outcome pruned = outcomeOf(q, [&](const Ray& r, Hit& h, float tmin) {
                return askPruningByParameter(scene.members, r, h, tmin);
            });
            if (!(plain == pruned)) ++differing;
        }
    }
    EXPECT_GT(differing, 0);
}

TEST(MemberHierarchyPropertyTest, AGroupAnswersAsThePlainLoop) {
    RandomScene scene(11);
    Group group(static_cast<int>(scene.members.size()));
    for (Object3D* o : scene.members) group.addObject(o);
    for (const Query& q : scene.queries(kQueriesPerScene)) {
        Outcome plain = outcomeOf(q, [&](const Ray& r, Hit& h, float tmin) {
            return askInOrder(scene.members, r, h, tmin);
        });
        Outcome grouped = outcomeOf(q, [&](const Ray& r, Hit& h, float tmin) { return group.intersect(r, h, tmin); });
        ASSERT_TRUE(plain == grouped);
    }
}

TEST(MemberHierarchyTest, FewTrianglesAreAskedPlainly) {
    std::vector<std::unique_ptr<Triangle>> owned;
    std::vector<Object3D*> members;
    for (int i = 0; i < 8; ++i) {
        owned.push_back(std::make_unique<Triangle>(Vec3f(i, 0, 0), Vec3f(i + 1, 0, 0), Vec3f(i, 1, 0), nullptr));
        members.push_back(owned.back().get());
    }
    EXPECT_EQ(MemberHierarchy::build(members), nullptr);
}

// A member added after the first intersect is asked from the next one on,
// also where the group answers through its hierarchy.
TEST(MemberHierarchyTest, AMemberAddedAfterAnIntersectIsAskedByTheNext) {
    // A strip of 2,100 small triangles along x at z = 0 (enough for a
    // hierarchy), then one more far off at z = 5 where the ray goes.
    std::vector<std::unique_ptr<Triangle>> owned;
    Group group(2101);
    for (int i = 0; i < 2100; ++i) {
        owned.push_back(std::make_unique<Triangle>(Vec3f(i, 0, 0), Vec3f(i + 1, 0, 0), Vec3f(i, 1, 0), nullptr));
        group.addObject(owned.back().get());
    }
    const Ray ray(Vec3f(0, 0, 1), Vec3f(-50.25f, 0.25f, 0));
    Hit before;
    EXPECT_FALSE(group.intersect(ray, before, 0));
    Triangle late(Vec3f(-51, 0, 5), Vec3f(-49, 0, 5), Vec3f(-51, 2, 5), nullptr);
    group.addObject(&late);
    Hit after;
    ASSERT_TRUE(group.intersect(ray, after, 0));
    EXPECT_EQ(after.getT(), 5.0f);
}

}  // namespace
