// The mesh traced by Embree against the same triangles asked one by one: the
// same face and nearly the same t on rays far from edges and grazing
// angles, one face for a ray through a shared edge or corner, the hit
// protocol's strict bounds, and answers that do not depend on the thread
// that builds the mesh or how many threads trace it.

#include "accel/embree_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "tests/geometry/geometry_test_support.h"

namespace {

using geometry_test::expectEqual;
using geometry_test::expectNear;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr double kPi = 3.14159265358979323846;

// Triangles each with a material of its own, so that a hit's material names
// the face it lies on.
class Faces {
public:
    void add(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
        const float shade = static_cast<float>(owned.size() % 251) / 251;
        owned.push_back(std::make_unique<Triangle>(a, b, c, Vec3f(shade, 1 - shade, 0.5f)));
    }
    Triangle& operator[](std::size_t i) { return *owned[i]; }
    std::size_t size() const { return owned.size(); }
    // The index of the face whose material the hit carries; -1 for none.
    int faceOf(const Hit& h) const {
        for (std::size_t i = 0; i < owned.size(); ++i)
            if (owned[i]->material == h.getMaterial()) return static_cast<int>(i);
        return -1;
    }

    // Fills the group with every face, in order.
    template <class G>
    G& into(G& group) {
        for (const auto& face : owned) group.addObject(face.get());
        return group;
    }

private:
    std::vector<std::unique_ptr<Triangle>> owned;
};

// A closed sphere of radius 1 about the origin, `rings` x `segments` quads
// (the poles' rows as fans), every edge shared by two faces.
Faces sphereFaces(int rings, int segments) {
    const auto point = [&](int ring, int segment) {
        const double theta = kPi * ring / rings, phi = 2 * kPi * segment / segments;
        return Vec3f(float(std::sin(theta) * std::cos(phi)), float(std::cos(theta)),
                     float(std::sin(theta) * std::sin(phi)));
    };
    Faces faces;
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            const Vec3f a = point(ring, segment), b = point(ring + 1, segment);
            const Vec3f c = point(ring + 1, segment + 1), d = point(ring, segment + 1);
            if (ring > 0) faces.add(a, c, d);
            if (ring + 1 < rings) faces.add(a, b, c);
        }
    }
    return faces;
}

// The square -1 <= x, y <= 1 at z = 0 as two faces sharing the diagonal
// from (-1, -1) to (1, 1).
Faces squareFaces() {
    Faces faces;
    faces.add(Vec3f(-1, -1, 0), Vec3f(1, -1, 0), Vec3f(1, 1, 0));
    faces.add(Vec3f(-1, -1, 0), Vec3f(1, 1, 0), Vec3f(-1, 1, 0));
    return faces;
}

// The smallest barycentric coordinate of point p on triangle t, in double.
double edgeDistance(const Triangle& t, const Vec3f& p) {
    const auto sub = [](const Vec3f& u, const Vec3f& v) {
        return std::array<double, 3>{double(u.x()) - v.x(), double(u.y()) - v.y(), double(u.z()) - v.z()};
    };
    const auto cross = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
        return std::array<double, 3>{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    };
    const auto dot = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
        return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    };
    const auto n = cross(sub(t.corner(1), t.corner(0)), sub(t.corner(2), t.corner(0)));
    const double area = dot(n, n);
    double smallest = 1;
    for (int k = 0; k < 3; ++k) {
        const auto edge = cross(sub(t.corner((k + 2) % 3), t.corner((k + 1) % 3)), sub(p, t.corner((k + 1) % 3)));
        smallest = std::min(smallest, dot(edge, n) / area);
    }
    return smallest;
}

}  // namespace

// Away from edges (every barycentric coordinate above 1e-3) and grazing
// angles (the cosine to the face above 0.1), Embree finds the face the
// triangles' own test finds, at a t within 1e-5 of it relatively; a ray that
// passes the sphere by more than 5% of its radius misses both.
TEST(EmbreeMesh, AgreesWithTheTrianglesOnWellConditionedRays) {
    Faces faces = sphereFaces(24, 48);
    Group exact(static_cast<int>(faces.size()));
    EmbreeMesh fast(static_cast<int>(faces.size()));
    faces.into(exact);
    faces.into(fast);
    std::mt19937 random(26);
    std::uniform_real_distribution<float> unit(-1, 1);
    int comparedHits = 0, comparedMisses = 0;
    for (int i = 0; i < 20000; ++i) {
        Vec3f origin(unit(random), unit(random), unit(random));
        origin.Normalize();
        origin = origin * 4;
        const Vec3f target(1.3f * unit(random), 1.3f * unit(random), 1.3f * unit(random));
        const Ray ray(target - origin, origin);
        Hit exactHit, fastHit;
        const bool exactFound = exact.intersect(ray, exactHit, 0);
        const bool fastFound = fast.intersect(ray, fastHit, 0);
        if (!exactFound) {
            Vec3f unitDirection = ray.getDirection();
            unitDirection.Normalize();
            const Vec3f toCentre = origin * -1;
            const Vec3f closest = origin + unitDirection * toCentre.Dot3(unitDirection);
            if (closest.Length() > 1.05f) {
                EXPECT_FALSE(fastFound) << "ray " << i;
                ++comparedMisses;
            }
            continue;
        }
        const int face = faces.faceOf(exactHit);
        ASSERT_GE(face, 0);
        Vec3f unitDirection = ray.getDirection();
        unitDirection.Normalize();
        const bool wellConditioned = edgeDistance(faces[face], exactHit.getIntersectionPoint()) > 1e-3 &&
                                     std::fabs(unitDirection.Dot3(exactHit.getNormal())) > 0.1f;
        if (!wellConditioned) continue;
        ++comparedHits;
        ASSERT_TRUE(fastFound) << "ray " << i;
        EXPECT_EQ(faces.faceOf(fastHit), face) << "ray " << i;
        EXPECT_NEAR(fastHit.getT(), exactHit.getT(), 1e-5 * exactHit.getT()) << "ray " << i;
        expectEqual(fastHit.getNormal(), exactHit.getNormal());
    }
    EXPECT_GT(comparedHits, 5000);
    EXPECT_GT(comparedMisses, 2000);
}

namespace {

// Rays through points of the sphere's shared edges and corners: from a
// point outside towards a corner, or towards a point a fraction along an edge.
std::vector<Ray> raysThroughEdges(Faces& faces) {
    std::vector<Ray> rays;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const Triangle& t = faces[i];
        for (int k = 0; k < 3; ++k) {
            const Vec3f& a = t.corner(k);
            const Vec3f& b = t.corner((k + 1) % 3);
            for (float along : {0.0f, 0.5f, 0.25f}) {
                const Vec3f target = a + (b - a) * along;
                const Vec3f origin = target * 3 + Vec3f(0.1f, 0.2f, 0.05f);
                rays.emplace_back(target - origin, origin);
            }
        }
    }
    return rays;
}

}  // namespace

// Watertight: a ray through an edge two faces share, or through a corner,
// meets one of the faces there (the triangles' own test, which leaves edges
// and corners to no face, may miss both).
TEST(EmbreeMesh, ARayThroughASharedEdgeOrCornerMeetsOneFace) {
    Faces square = squareFaces();
    EmbreeMesh squareMesh(2);
    square.into(squareMesh);
    for (int i = 0; i <= 200; ++i) {
        const float s = -0.99f + 1.98f * i / 200;
        for (const Vec3f& direction : {Vec3f(0, 0, -1), Vec3f(0.3f, -0.1f, -1), Vec3f(-0.2f, -0.5f, -1)}) {
            const Vec3f origin = Vec3f(s, s, 0) - direction * 2;
            Hit hit;
            SCOPED_TRACE(s);
            ASSERT_TRUE(squareMesh.intersect(Ray(direction, origin), hit, 0));
            EXPECT_GE(square.faceOf(hit), 0);
            EXPECT_NEAR(hit.getT(), 2, 1e-5);
        }
    }
    Faces sphere = sphereFaces(12, 24);
    EmbreeMesh sphereMesh(static_cast<int>(sphere.size()));
    sphere.into(sphereMesh);
    for (const Ray& ray : raysThroughEdges(sphere)) {
        Hit hit;
        EXPECT_TRUE(sphereMesh.intersect(ray, hit, 0));
    }
}

// Which face a ray through an edge or corner meets is the same whichever
// thread builds the mesh and however many threads trace it at once.
TEST(EmbreeMesh, EdgeRaysMeetTheSameFaceForAnyThreadCount) {
    Faces sphere = sphereFaces(12, 24);
    const std::vector<Ray> rays = raysThroughEdges(sphere);
    const auto facesMet = [&](unsigned threads) {
        EmbreeMesh mesh(static_cast<int>(sphere.size()));
        sphere.into(mesh);
        std::vector<std::vector<int>> met(threads, std::vector<int>(rays.size(), -1));
        std::vector<std::thread> workers;
        for (unsigned w = 0; w < threads; ++w) {
            workers.emplace_back([&, w] {
                for (std::size_t i = 0; i < rays.size(); ++i) {
                    // Each worker starts at its own place, so the first ray of
                    // each is another one.
                    const std::size_t r = (i + w * rays.size() / threads) % rays.size();
                    Hit hit;
                    if (mesh.intersect(rays[r], hit, 0)) met[w][r] = sphere.faceOf(hit);
                }
            });
        }
        for (std::thread& worker : workers) worker.join();
        for (unsigned w = 1; w < threads; ++w) EXPECT_EQ(met[w], met[0]) << "worker " << w << " of " << threads;
        return met[0];
    };
    const std::vector<int> alone = facesMet(1);
    EXPECT_EQ(std::count(alone.begin(), alone.end(), -1), 0);
    EXPECT_EQ(facesMet(7), alone);
    EXPECT_EQ(facesMet(std::max(2u, std::thread::hardware_concurrency())), alone);
}

// The protocol's bounds are strict at both ends, although Embree's segment
// is closed: asked around the t Embree finds for a fresh hit, tE (within a
// few units in the last place of 1 here), the mesh keeps to tmin < tE < the
// hit's t, and a face exactly at tmin does not hide one beyond it. A
// segment that starts behind the origin goes to the triangles.
TEST(EmbreeMesh, KeepsTheHitProtocolsStrictBounds) {
    Faces square = squareFaces();
    // A second square one below the first.
    square.add(Vec3f(-1, -1, -1), Vec3f(1, -1, -1), Vec3f(1, 1, -1));
    square.add(Vec3f(-1, -1, -1), Vec3f(1, 1, -1), Vec3f(-1, 1, -1));
    EmbreeMesh mesh(4);
    square.into(mesh);
    const Vec3f down(0, 0, -1);
    const Vec3f above(0.5f, -0.25f, 1), below(0.5f, -0.25f, -1);
    Hit fresh;
    ASSERT_TRUE(mesh.intersect(Ray(down, above), fresh, 0));
    const float tE = fresh.getT();
    EXPECT_NEAR(tE, 1, 1e-6);
    const struct {
        const char* name;
        Vec3f origin;
        float tmin;
        float hitT;  // the hit's t before the ask
        bool found;
        float t;
        int face;
    } cases[] = {
        {"t exactly at tmin: the square below is met", above, tE, kInfinity, true, 2, 2},
        {"t just above tmin", above, std::nextafter(tE, 0.0f), kInfinity, true, tE, 0},
        {"t exactly at the hit's t", above, 0, tE, false, 0, 0},
        {"t just below the hit's t", above, 0, std::nextafter(tE, 2.0f), true, tE, 0},
        {"a hit nearer than the face", above, 0, 0.5f, false, 0, 0},
        {"tmin beyond the hit's t", above, 3, 2.5f, false, 0, 0},
        {"the faces behind the origin", Vec3f(0.5f, -0.25f, -2), 0, kInfinity, false, 0, 0},
        {"a segment from behind the origin", below, -2, kInfinity, true, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Hit hit;
        if (c.hitT != kInfinity) hit.set(c.hitT, nullptr, Vec3f(1, 0, 0), Ray(down, c.origin));
        ASSERT_EQ(mesh.intersect(Ray(down, c.origin), hit, c.tmin), c.found);
        if (c.found) {
            EXPECT_NEAR(hit.getT(), c.t, 1e-6);
            EXPECT_EQ(square.faceOf(hit), c.face);
        } else {
            EXPECT_EQ(hit.getT(), c.hitT);
        }
    }
}

// The hit carries what the face's own hit carries: its material, its face
// normal, the shading normal and texture coordinates its corners give.
TEST(EmbreeMesh, AHitCarriesWhatTheFacesOwnHitCarries) {
    Faces square = squareFaces();
    TriangleCorners corners[2];
    const Vec3f tilted[4] = {Vec3f(0.6f, 0, 0.8f), Vec3f(0, 0.6f, 0.8f), Vec3f(0, 0, 1), Vec3f(-0.6f, 0, 0.8f)};
    const Vec2f uv[4] = {Vec2f(0, 0), Vec2f(1, 0), Vec2f(1, 1), Vec2f(0, 1)};
    const int cornerOf[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int f = 0; f < 2; ++f) {
        for (int k = 0; k < 3; ++k) {
            corners[f].normals[k] = tilted[cornerOf[f][k]];
            corners[f].coordinates[k] = uv[cornerOf[f][k]];
        }
        corners[f].hasNormals = corners[f].hasCoordinates = true;
        square[f].setCorners(&corners[f]);
    }
    Group exact(2);
    EmbreeMesh fast(2);
    square.into(exact);
    square.into(fast);
    for (const Vec3f& origin : {Vec3f(0.5f, -0.25f, 2), Vec3f(-0.4f, 0.3f, 2), Vec3f(-0.4f, 0.3f, -2)}) {
        SCOPED_TRACE(origin.z());
        const Ray ray(Vec3f(0.05f, 0.1f, origin.z() > 0 ? -1.0f : 1.0f), origin);
        Hit exactHit, fastHit;
        ASSERT_TRUE(exact.intersect(ray, exactHit, 0));
        ASSERT_TRUE(fast.intersect(ray, fastHit, 0));
        EXPECT_EQ(fastHit.getMaterial(), exactHit.getMaterial());
        expectEqual(fastHit.getNormal(), exactHit.getNormal());
        ASSERT_TRUE(fastHit.hasShadingNormal());
        expectNear(fastHit.getShadingNormal(), exactHit.getShadingNormal(), 1e-6);
        ASSERT_TRUE(fastHit.hasTextureCoordinates());
        EXPECT_NEAR(fastHit.getTextureCoordinates().x(), exactHit.getTextureCoordinates().x(), 1e-6);
        EXPECT_NEAR(fastHit.getTextureCoordinates().y(), exactHit.getTextureCoordinates().y(), 1e-6);
        expectNear(fastHit.getIntersectionPoint(), exactHit.getIntersectionPoint(), 1e-6);
    }
}

// A mesh without faces meets nothing; a grid sees the mesh's triangles.
TEST(EmbreeMesh, AnEmptyMeshMeetsNothingAndTheMembersStayTheGroups) {
    EmbreeMesh empty(0);
    Hit hit;
    EXPECT_FALSE(empty.intersect(Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 1)), hit, 0));
    Faces square = squareFaces();
    EmbreeMesh mesh(2);
    square.into(mesh);
    EXPECT_TRUE(mesh.isGroup);
    EXPECT_EQ(mesh.getNumObjects(), 2);
    EXPECT_EQ(mesh.firstObject(), &square[0]);
    EXPECT_EQ(mesh.nextObject(), &square[1]);
    EXPECT_EQ(mesh.intersectionTestCount(), 0);
    mesh.setBounds();
    expectEqual(mesh.getBoundingBox().getMin(), Vec3f(-1, -1, 0));
    expectEqual(mesh.getBoundingBox().getMax(), Vec3f(1, 1, 0));
}

// Rays the mesh's box test must let through to Embree: from far away,
// nearly parallel to a flat mesh, with direction components of zero, and
// through the box's own corner.
TEST(EmbreeMesh, RaysThatJustMeetAFlatMeshAreNotTurnedAwayByItsBox) {
    Faces square = squareFaces();
    EmbreeMesh mesh(2);
    square.into(mesh);
    const struct {
        const char* name;
        Vec3f origin, direction;
        float t;
    } cases[] = {
        {"from a million away", Vec3f(0.3f, 0.2f, 1e6f), Vec3f(0, 0, -1), 1e6f},
        {"at a grazing angle", Vec3f(-1e4f, 0.25f, 1), Vec3f(1e4f + 0.5f, 0, -1), 1},
        {"two direction components zero", Vec3f(0.5f, -0.5f, 3), Vec3f(0, 0, -1), 3},
        {"from below, one component zero", Vec3f(-0.5f, 0.5f, -2), Vec3f(0.25f, 0, 1), 2},
        {"through the box's corner", Vec3f(1, 1, 1), Vec3f(0, 0, -1), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Hit hit;
        ASSERT_TRUE(mesh.intersect(Ray(c.direction, c.origin), hit, 0));
        EXPECT_NEAR(hit.getT(), c.t, 1e-6 * c.t);
    }
}

// occludes answers as intersect asked with a fresh hit, through groups and
// transforms, for meshes on either engine and for rays that start behind
// their origin.
TEST(EmbreeMesh, OccludesAnswersAsAFreshIntersect) {
    Faces sphere = sphereFaces(12, 24);
    Faces square = squareFaces();
    EmbreeMesh fastSphere(static_cast<int>(sphere.size()));
    Group exactSphere(static_cast<int>(sphere.size()));
    EmbreeMesh fastSquare(2);
    sphere.into(fastSphere);
    sphere.into(exactSphere);
    square.into(fastSquare);
    Transform movedExact(Matrix::MakeTranslation(Vec3f(3, 0, 0)), &exactSphere);
    Transform movedSquare(Matrix::MakeTranslation(Vec3f(-3, 0, 0)), &fastSquare);
    Group scene(3);
    scene.addObject(&fastSphere);
    scene.addObject(&movedExact);
    scene.addObject(&movedSquare);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    int met = 0, missed = 0;
    for (int i = 0; i < 4000; ++i) {
        // Towards the neighbourhood of one of the three objects.
        const Vec3f origin(6 * unit(random), 3 * unit(random), 3 * unit(random));
        const Vec3f target(3.0f * (i % 3 - 1) + 1.3f * unit(random), 1.3f * unit(random), 1.3f * unit(random));
        const Vec3f direction = target - origin;
        const float tmin = i % 4 == 0 ? -2.0f : 0.0001f;
        const Ray ray(direction, origin);
        Hit fresh;
        const bool expected = scene.intersect(ray, fresh, tmin);
        EXPECT_EQ(scene.occludes(ray, tmin), expected) << "ray " << i;
        (expected ? met : missed) += 1;
    }
    EXPECT_GT(met, 500);
    EXPECT_GT(missed, 500);
}
