#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "accel/Grid.h"
#include "accel/Group.h"
#include "geometry/Plane.h"
#include "geometry/Sphere.h"
#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "math/matrix.h"
#include "stats/raytracing_stats.h"
#include "stats/render_context.h"
#include "tests/accel/grid_test_support.h"

using grid_test::expectEqual;
using grid_test::Scene;

namespace {

// What one intersect call answered and what it added to the counters.
struct Answer {
    bool hit = false;
    Hit h;
    unsigned long long intersections = 0;
    unsigned long long traversed = 0;
};

Answer ask(Object3D& object, const Ray& r, float tmin, Hit start = Hit()) {
    Answer answer;
    answer.h = start;
    unsigned long long intersections = RayTracingStats::GetNumIntersections();
    unsigned long long traversed = RayTracingStats::GetNumGridCellsTraversed();
    answer.hit = object.intersect(r, answer.h, tmin);
    answer.intersections = RayTracingStats::GetNumIntersections() - intersections;
    answer.traversed = RayTracingStats::GetNumGridCellsTraversed() - traversed;
    return answer;
}

// Two grids over the same tree, one of each walk (GridOptions::skipRepeatedAsks).
struct BothWalks {
    std::unique_ptr<Grid> plain, skipping;
    Grid& walk(bool skipRepeatedAsks) { return skipRepeatedAsks ? *skipping : *plain; }
};

BothWalks bothWalks(Group* root, int nx, int ny, int nz) {
    GridOptions plain;
    plain.skipRepeatedAsks = false;
    return {std::unique_ptr<Grid>(Grid::make(root, nx, ny, nz, plain)), std::unique_ptr<Grid>(Grid::make(root, nx, ny, nz))};
}

Answer askGrid(BothWalks& grids, bool skipRepeatedAsks, const Ray& r, float tmin) {
    return ask(grids.walk(skipRepeatedAsks), r, tmin);
}

void expectSameHit(const Hit& actual, const Hit& expected) {
    EXPECT_EQ(actual.getT(), expected.getT());
    expectEqual(actual.getNormal(), expected.getNormal());
    EXPECT_EQ(actual.getMaterial(), expected.getMaterial());
}

// Counts the calls that really reach the object it wraps.
class AskCounter : public Object3D {
public:
    explicit AskCounter(Object3D* inner) : inner(inner) {}
    bool intersect(const Ray& r, Hit& h, float tmin) override {
        ++asks;
        return inner->intersect(r, h, tmin);
    }
    void setBounds() override {
        inner->setBounds();
        bounds = inner->getBoundingBox();
    }
    void print() override { inner->print(); }
    int intersectionTestCount() const override { return inner->intersectionTestCount(); }

    int asks = 0;

private:
    Object3D* inner;
};

const bool kBothWalks[] = {false, true};

}  // namespace

TEST(GridWalk, RayMissingTheGridIsAnsweredAtOnce) {
    Scene scene;
    Sphere* sphere = scene.make<Sphere>(Vec3f(0, 0, 0), 1.0f, scene.material(Vec3f(1, 0, 0)));
    std::unique_ptr<Grid> grid(Grid::make(scene.group({sphere}), 4, 4, 4));
    Answer answer = ask(*grid, Ray(Vec3f(1, 0, 0), Vec3f(-5, 3, 0)), 0);
    EXPECT_FALSE(answer.hit);
    EXPECT_TRUE(std::isinf(answer.h.getT()));
    EXPECT_EQ(answer.intersections, 0u);
    EXPECT_EQ(answer.traversed, 1u);
}

TEST(GridWalk, StopsInTheCellOfTheNearerOfTwoSpheres) {
    Scene scene;
    Material* nearMaterial = scene.material(Vec3f(1, 0, 0));
    Sphere* farSphere = scene.make<Sphere>(Vec3f(8, 0, 0), 0.5f, scene.material(Vec3f(0, 1, 0)));
    Sphere* nearSphere = scene.make<Sphere>(Vec3f(2, 0, 0), 0.5f, nearMaterial);
    // Seven cells along x about one unit wide: the near sphere in cells 0
    // and 1, the far one in cells 5 and 6.
    BothWalks grids = bothWalks(scene.group({farSphere, nearSphere}), 7, 1, 1);
    for (bool skip : kBothWalks) {
        SCOPED_TRACE(skip);
        Answer answer = askGrid(grids, skip, Ray(Vec3f(1, 0, 0), Vec3f(0, 0, 0)), 0);
        EXPECT_TRUE(answer.hit);
        EXPECT_EQ(answer.h.getT(), 1.5f);
        expectEqual(answer.h.getNormal(), Vec3f(-1, 0, 0));
        EXPECT_EQ(answer.h.getMaterial(), nearMaterial);
        // Only the near sphere was asked, once: the walk ended in cell 0.
        EXPECT_EQ(answer.intersections, 1u);
        EXPECT_EQ(answer.traversed, 2u);
    }
}

TEST(GridWalk, SphereWhoseHitLiesBeyondItsFirstCellGivesTheGroupsHit) {
    struct Case {
        const char* name;
        Vec3f origin;
        Vec3f dir;
        float t;
        Vec3f normal;
        unsigned long long intersections;  // one per cell of the walk, all listing the sphere
    };
    // The sphere of radius 5 fills all cells of a 10 x 10 x 10 grid of cells
    // about one unit wide.
    const Case cases[] = {
        // Enters at x = -5 in row (8, 4), hits (-3, 4, 0) in cell 2, then
        // crosses the whole row since the repeated asks answer false.
        {"from outside", Vec3f(-10, 4, 0), Vec3f(1, 0, 0), 7, Vec3f(-0.6f, 0.8f, 0), 10},
        // Starts in cell (4, 4, 2) and leaves through (0, 0, 5) in cell 9.
        {"from inside", Vec3f(0, 0, -2.5f), Vec3f(0, 0, 1), 7.5f, Vec3f(0, 0, 1), 8},
    };
    Scene scene;
    Sphere* sphere = scene.make<Sphere>(Vec3f(0, 0, 0), 5.0f, scene.material(Vec3f(1, 0, 0)));
    Group* root = scene.group({sphere});
    BothWalks grids = bothWalks(root, 10, 10, 10);
    for (const Case& c : cases) {
        for (bool skip : kBothWalks) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(skip);
            Ray ray(c.dir, c.origin);
            Answer answer = askGrid(grids, skip, ray, 0);
            Answer plain = ask(*root, ray, 0);
            EXPECT_TRUE(answer.hit);
            expectSameHit(answer.h, plain.h);
            EXPECT_FLOAT_EQ(answer.h.getT(), c.t);
            EXPECT_NEAR(answer.h.getNormal().x(), c.normal.x(), 1e-6);
            EXPECT_NEAR(answer.h.getNormal().y(), c.normal.y(), 1e-6);
            EXPECT_NEAR(answer.h.getNormal().z(), c.normal.z(), 1e-6);
            EXPECT_EQ(answer.intersections, c.intersections);
            EXPECT_EQ(answer.traversed, 2u);
        }
    }
}

TEST(GridWalk, SkippedRepeatsAreCountedAndNestedGridsAreAlwaysAsked) {
    // A transform around three triangles (three tests per ask) and a nested
    // grid (a varying number) both fill every cell of a 4 x 4 x 4 grid; the
    // ray crosses one row of four cells and hits nothing.
    Scene scene;
    Material* material = scene.material(Vec3f(1, 1, 1));
    std::vector<Object3D*> triangles;
    for (int n = 0; n < 3; ++n) {
        float z = static_cast<float>(n);
        triangles.push_back(scene.make<Triangle>(Vec3f(-2, -2, z), Vec3f(2, -2, z), Vec3f(-2, 2, z), material));
    }
    auto* mesh = scene.make<AskCounter>(scene.make<Transform>(Matrix::MakeScale(Vec3f(1, 1, 1)), scene.group(triangles)));
    Sphere* small = scene.make<Sphere>(Vec3f(0, 0, 1), 2.0f, material);
    std::unique_ptr<Grid> inner(Grid::make(scene.group({small}), 2, 2, 2));
    auto* nested = scene.make<AskCounter>(inner.get());
    BothWalks grids = bothWalks(scene.group({mesh, nested}), 4, 4, 4);

    Ray ray(Vec3f(1, 0, 0), Vec3f(-5, 1.99f, 1.5f));  // between the triangles' planes, beside the sphere
    Answer plain = askGrid(grids, false, ray, 0);
    EXPECT_EQ(mesh->asks, 4);
    EXPECT_EQ(nested->asks, 4);
    mesh->asks = nested->asks = 0;
    Answer skipping = askGrid(grids, true, ray, 0);
    EXPECT_EQ(mesh->asks, 1);
    EXPECT_EQ(nested->asks, 4);

    EXPECT_FALSE(plain.hit);
    EXPECT_FALSE(skipping.hit);
    EXPECT_EQ(skipping.intersections, plain.intersections);
    EXPECT_EQ(skipping.traversed, plain.traversed);
    EXPECT_GE(plain.intersections, 4u * 3u);
}

TEST(GridWalk, KeepsItsRepeatSkipStampsInTheCallingThreadsRenderContext) {
    // A sphere listed in all four cells of a row, crossed by the ray without
    // a hit: asked once, skipped in three cells. The stamps come from the
    // context bound to the thread, so a worker with a context of its own
    // shares nothing mutable with another walking the same grid.
    Scene scene;
    auto* sphere = scene.make<AskCounter>(scene.make<Sphere>(Vec3f(0, 0, 0), 1.0f, scene.material(Vec3f(1, 0, 0))));
    BothWalks grids = bothWalks(scene.group({sphere}), 4, 1, 1);
    Ray ray(Vec3f(1, 0, 0), Vec3f(-5, 0.99f, 0.99f));  // inside the box, outside the sphere

    RenderContext worker;
    std::uint64_t processWalkBefore = processRenderContext().walks.nextWalk();
    {
        ContextBinding binding(worker);
        Answer answer = askGrid(grids, true, ray, 0);
        EXPECT_FALSE(answer.hit);
    }
    // The tests it made, skipped ones included, count in the worker's context too.
    EXPECT_EQ(worker.counters.intersections, 4u);
    EXPECT_EQ(sphere->asks, 1);
    EXPECT_EQ(worker.walks.nextWalk(), 2u);  // the walk drew number 1 from the worker's context
    EXPECT_EQ(processRenderContext().walks.nextWalk(), processWalkBefore + 1);
    // The worker's table for the grid holds the sphere's stamp.
    EXPECT_EQ(worker.walks.stampsOf(&grids.walk(true), 1)[0], 1u);
}

TEST(GridWalk, NestedVisualisationMovingTheHitFartherIsWalkedLikeThePlainWalk) {
    // A nested grid with its visualisation on overwrites the hit with one
    // farther away, so a sphere asked before must be asked again: its answer
    // changes. Outer cells 5 units wide along x; the sphere is listed in
    // cells 1 to 3 and hit at x = 11.005 (cell 2); the nested grid fills every
    // cell and reports its one flagged cell at x = 19.
    Scene scene;
    Material* material = scene.material(Vec3f(1, 0, 0));
    Sphere* sphere = scene.make<Sphere>(Vec3f(12, 0, 0), 5.0f, material);
    Grid nested(Vec3f(0, -5, -5), Vec3f(20, 5, 5), 20, 1, 1, material);
    nested.rasterizeSphere(Vec3f(19.5f, 0, 0), 0.6f);
    nested.RENDER_GRID = true;
    BothWalks grids = bothWalks(scene.group({sphere, &nested}), 4, 1, 1);

    Ray ray(Vec3f(1, 0, 0), Vec3f(-5, 4.9f, 0));
    Answer plain = askGrid(grids, false, ray, 0);
    Answer skipping = askGrid(grids, true, ray, 0);
    EXPECT_TRUE(plain.hit);
    EXPECT_EQ(plain.h.getT(), 24);
    EXPECT_EQ(skipping.hit, plain.hit);
    expectSameHit(skipping.h, plain.h);
    EXPECT_EQ(skipping.intersections, plain.intersections);
    EXPECT_EQ(skipping.traversed, plain.traversed);
}

TEST(GridWalk, AGridWhoseCellsListNothingAddsOnlyTheCountsOfTheWalksSetUp) {
    // Unit cells from 0 to 4 with the central cells flagged, as a scene
    // file's grid is, and once more with an object listed nowhere (its box
    // lies beyond the high x side). A walk counts one traversal for a ray
    // that misses the grid and two for one that meets it; its steps count
    // nothing and nothing in the cells can answer.
    struct Case {
        const char* name;
        Vec3f origin;
        Vec3f dir;
        unsigned long long traversed;
    };
    const Case cases[] = {
        {"enters and crosses it", Vec3f(-1, 1.5f, 1.5f), Vec3f(1, 0, 0), 2},
        {"starts inside", Vec3f(2.5f, 2.5f, 2.5f), Vec3f(0, 0, 1), 2},
        {"misses it", Vec3f(-1, 5, 1.5f), Vec3f(1, 0, 0), 1},
    };
    Scene scene;
    Material* material = scene.material(Vec3f(1, 1, 1));
    Triangle* beyond = scene.make<Triangle>(Vec3f(5, 1, 1), Vec3f(6, 1, 1), Vec3f(6, 2, 1), material);
    beyond->setBounds();
    for (bool withObject : {false, true}) {
        Grid grid(Vec3f(0, 0, 0), Vec3f(4, 4, 4), 4, 4, 4, material);
        grid.rasterizeSphere(Vec3f(2, 2, 2), 1);
        if (withObject) grid.insertObject(beyond);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(withObject);
            Answer answer = ask(grid, Ray(c.dir, c.origin), 0);
            EXPECT_FALSE(answer.hit);
            EXPECT_TRUE(std::isinf(answer.h.getT()));
            EXPECT_EQ(answer.intersections, 0u);
            EXPECT_EQ(answer.traversed, c.traversed);
        }
    }
}

TEST(GridWalk, RenderGridHitsTheFirstFlaggedCellWhereTheRayEntersIt) {
    struct Case {
        const char* name;
        bool renderGrid;
        Vec3f origin;
        Vec3f dir;
        bool hit;
        float t;
        Vec3f normal;
    };
    // The 8 central cells of unit cells from 0 to 4 are flagged; no cell lists an object.
    const Case cases[] = {
        {"enters a flagged cell", true, Vec3f(-1, 1.5f, 1.5f), Vec3f(1, 0, 0), true, 2, Vec3f(-1, 0, 0)},
        {"starts in a flagged cell", true, Vec3f(2.5f, 2.5f, 2.5f), Vec3f(0, 0, 1), true, 0, Vec3f(1, 1, 1)},
        {"passes no flagged cell", true, Vec3f(-1, 0.5f, 0.5f), Vec3f(1, 0, 0), false, 0, Vec3f()},
        {"flag off", false, Vec3f(-1, 1.5f, 1.5f), Vec3f(1, 0, 0), false, 0, Vec3f()},
    };
    Scene scene;
    Material* gridMaterial = scene.material(Vec3f(1, 1, 1));
    Material* earlier = scene.material(Vec3f(0, 0, 1));
    Grid grid(Vec3f(0, 0, 0), Vec3f(4, 4, 4), 4, 4, 4, gridMaterial);
    grid.rasterizeSphere(Vec3f(2, 2, 2), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.RENDER_GRID = c.renderGrid;
        Ray ray(c.dir, c.origin);
        // An earlier, nearer hit is overwritten, whatever it held.
        Hit start;
        start.set(0.5f, earlier, Vec3f(0, 1, 0), ray);
        Answer answer = ask(grid, ray, 0, start);
        EXPECT_EQ(answer.hit, c.hit);
        if (c.hit) {
            EXPECT_EQ(answer.h.getT(), c.t);
            expectEqual(answer.h.getNormal(), c.normal);
            EXPECT_EQ(answer.h.getMaterial(), gridMaterial);
            expectEqual(answer.h.getIntersectionPoint(), ray.pointAtParameter(c.t));
        } else {
            expectSameHit(answer.h, start);
        }
    }
}

namespace {

// Random scenes of spheres, triangles, transforms of both (and of small
// meshes) and planes through the origin; the grid over the scene must give
// the plain group's answer.
class RandomScene {
public:
    explicit RandomScene(std::mt19937& rng) : rng(rng) {}

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vec3f point(float extent) { return Vec3f(uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent)); }

    Object3D* primitive() {
        Material* material = scene.material(Vec3f(uniform(0, 1), uniform(0, 1), uniform(0, 1)));
        Vec3f center = point(5);
        if (uniform(0, 1) < 0.5f) return scene.make<Sphere>(center, uniform(0.2f, 1.5f), material);
        return scene.make<Triangle>(center + point(1.5f), center + point(1.5f), center + point(1.5f), material);
    }

    Object3D* transformed(Object3D* object) {
        Vec3f axis = point(1);
        axis.Normalize();
        Matrix m = Matrix::MakeTranslation(point(2)) * Matrix::MakeAxisRotation(axis, uniform(0, 6.28f)) *
                   Matrix::MakeScale(Vec3f(uniform(0.3f, 2), uniform(0.3f, 2), uniform(0.3f, 2)));
        return scene.make<Transform>(m, object);
    }

    Object3D* planeThroughOrigin() {
        const Vec3f normals[] = {Vec3f(0, 1, 0), Vec3f(-1, 0, 0), Vec3f(0, 0, 1), point(1)};
        Vec3f normal = normals[std::uniform_int_distribution<int>(0, 3)(rng)];
        return scene.make<Plane>(normal, 0.0f, scene.material(Vec3f(0.5f, 0.5f, 0.5f)));
    }

    // groupRoot for the plain answer; gridRoot is the same scene with one
    // subgroup replaced by a nested grid over it.
    void build(int count, bool withPlane) {
        std::vector<Object3D*> members;
        for (int n = 0; n < count; ++n) {
            float kind = uniform(0, 1);
            if (kind < 0.5f) {
                members.push_back(primitive());
            } else if (kind < 0.8f) {
                members.push_back(transformed(primitive()));
            } else {
                members.push_back(transformed(scene.group({primitive(), primitive(), primitive()})));
            }
        }
        if (withPlane) members.push_back(planeThroughOrigin());
        Group* sub = scene.group({primitive(), primitive(), transformed(primitive())});
        std::vector<Object3D*> groupMembers = members;
        groupMembers.push_back(sub);
        groupRoot = scene.group(groupMembers);
        nestedGrid.reset(Grid::make(sub, 3, 2, 4));
        members.push_back(nestedGrid.get());
        gridRoot = scene.group(members);
    }

    Ray ray() {
        Vec3f origin = point(9);
        Vec3f dir = point(4) - origin;
        CopyScale(dir, dir, uniform(0.2f, 2));
        return Ray(dir, origin);
    }

    Group* groupRoot = nullptr;
    Group* gridRoot = nullptr;

private:
    std::mt19937& rng;
    Scene scene;
    std::unique_ptr<Grid> nestedGrid;
};

}  // namespace

TEST(GridWalkProperty, RandomRaysGetThePlainGroupsHitAndTheSkipChangesNothing) {
    std::mt19937 rng(20240611);
    int compared = 0;
    int rays = 0;
    for (int sceneIndex = 0; sceneIndex < 8; ++sceneIndex) {
        RandomScene random(rng);
        random.build(std::uniform_int_distribution<int>(5, 30)(rng), sceneIndex % 2 == 1);
        std::uniform_int_distribution<int> cells(1, 20);
        const int nx = cells(rng), ny = cells(rng), nz = cells(rng);
        BothWalks grids = bothWalks(random.gridRoot, nx, ny, nz);
        random.groupRoot->setBounds();
        BoundingBox gridBox(grids.walk(true).getMin(), grids.walk(true).getMax());
        for (int n = 0; n < 500 && !HasFailure(); ++n, ++rays) {
            SCOPED_TRACE(testing::Message() << "scene " << sceneIndex << " ray " << n);
            Ray ray = random.ray();
            float tmin = random.uniform(0, 1) < 0.5f ? 0 : random.uniform(0, 4);
            Answer plainWalk = askGrid(grids, false, ray, tmin);
            Answer skipWalk = askGrid(grids, true, ray, tmin);
            EXPECT_EQ(skipWalk.hit, plainWalk.hit);
            expectSameHit(skipWalk.h, plainWalk.h);
            EXPECT_EQ(skipWalk.intersections, plainWalk.intersections);
            EXPECT_EQ(skipWalk.traversed, plainWalk.traversed);

            Answer group = ask(*random.groupRoot, ray, tmin);
            if (!group.hit) {
                EXPECT_FALSE(plainWalk.hit);
            } else if (gridBox.isInside(group.h.getIntersectionPoint())) {
                EXPECT_TRUE(plainWalk.hit);
                expectSameHit(plainWalk.h, group.h);
                ++compared;
            }
        }
    }
    EXPECT_EQ(rays, 4000);
    EXPECT_GT(compared, 1000);  // enough hits inside the grid to mean something
}

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A bumpy sheet of triangles sharing edges and corners near the origin, a
// few loose ones and a sphere, under a plane whose box stretches the grid:
// the sheet falls into few cells, each listing many triangles.
class CrowdedScene {
public:
    explicit CrowdedScene(std::mt19937& rng) : rng(rng) {
        std::vector<Object3D*> members;
        members.push_back(scene.make<Plane>(Vec3f(0, 1, 0), -1.5f, scene.material(Vec3f(0.5f, 0.5f, 0.5f))));
        constexpr int kSide = 24;
        std::vector<Vec3f> grid;
        for (int i = 0; i <= kSide; ++i) {
            for (int j = 0; j <= kSide; ++j) {
                grid.push_back(Vec3f(-1 + 2.0f * i / kSide, uniform(-0.05f, 0.05f), -1 + 2.0f * j / kSide));
            }
        }
        auto at = [&](int i, int j) { return grid[i * (kSide + 1) + j]; };
        for (int i = 0; i < kSide; ++i) {
            for (int j = 0; j < kSide; ++j) {
                triangles.push_back(triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1)));
                triangles.push_back(triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1)));
            }
        }
        for (int n = 0; n < 60; ++n) {
            Vec3f p = point(1);
            triangles.push_back(triangle(p, p + point(0.2f), p + point(0.2f)));
        }
        for (Triangle* t : triangles) members.push_back(t);
        members.push_back(scene.make<Sphere>(Vec3f(0.3f, 0.2f, 0.1f), 0.3f, scene.material(Vec3f(1, 0, 0))));
        root = scene.group(members);
    }

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vec3f point(float extent) { return Vec3f(uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent)); }

    // Anywhere, nearly in a triangle's plane, or through a shared corner.
    Ray ray(int kind) {
        const Triangle& t = *triangles[std::uniform_int_distribution<std::size_t>(0, triangles.size() - 1)(rng)];
        Vec3f a = t.corner(0), b = t.corner(1), c = t.corner(2);
        if (kind == 0) {
            Vec3f origin = point(3);
            return Ray(point(1) - origin, origin);
        }
        if (kind == 1) {
            Vec3f origin = a + (b - a) * uniform(-6, 6) + (c - a) * uniform(-6, 6) + point(1e-6f);
            return Ray((b - a) * uniform(-1, 1) + (c - a) * uniform(-1, 1) + point(1e-6f), origin);
        }
        Vec3f origin = point(3) + Vec3f(0, 2, 0);
        return Ray(c - origin, origin);
    }

    Group* root = nullptr;

private:
    Triangle* triangle(Vec3f a, Vec3f b, Vec3f c) {
        return scene.make<Triangle>(a, b, c, scene.material(Vec3f(uniform(0, 1), uniform(0, 1), uniform(0, 1))));
    }

    std::mt19937& rng;
    Scene scene;
    std::vector<Triangle*> triangles;
};

}  // namespace

TEST(GridWalkProperty, CellHierarchiesAnswerAsTheWholeCellLists) {
    std::mt19937 rng(77);
    CrowdedScene crowded(rng);
    // Both walks, each with its cells' lists asked whole and through their hierarchies.
    HierarchyCounts counts;
    std::unique_ptr<Grid> grids[2][2];
    for (bool skip : kBothWalks) {
        for (bool through : {false, true}) {
            GridOptions options;
            options.skipRepeatedAsks = skip;
            options.askThroughCellHierarchies = through;
            options.cellCounts = &counts;
            grids[skip][through].reset(Grid::make(crowded.root, 10, 10, 10, options));
        }
    }
    for (int n = 0; n < 6000 && !HasFailure(); ++n) {
        SCOPED_TRACE(testing::Message() << "ray " << n);
        Ray ray = crowded.ray(n % 3);
        float tmin = n % 4 == 0 ? -std::numeric_limits<float>::infinity() : n % 4 == 1 ? 0.5f : 0;
        for (bool skip : kBothWalks) {
            Answer whole = ask(*grids[skip][false], ray, tmin);
            Answer through = ask(*grids[skip][true], ray, tmin);
            EXPECT_EQ(through.hit, whole.hit);
            EXPECT_TRUE(sameBits(through.h.getT(), whole.h.getT()));
            expectEqual(through.h.getNormal(), whole.h.getNormal());
            EXPECT_EQ(through.h.getMaterial(), whole.h.getMaterial());
            EXPECT_EQ(through.intersections, whole.intersections);
            EXPECT_EQ(through.traversed, whole.traversed);
        }
    }
    // The comparison means something only if the hierarchies left many
    // triangles unasked.
    EXPECT_GT(counts.unasked, 2 * counts.gathered);
}
