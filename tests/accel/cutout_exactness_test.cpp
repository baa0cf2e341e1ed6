// Cut-out meshes asked every way the programs ask them: the plain loop of
// each member's own test, the lanes of an ordered list, a group's member
// hierarchy and the grid (with and without its repeat skip and its cell
// hierarchies) give the same nearest hit beyond the holes, with the same t
// and counts, on random rays through cut-out sheets (cutout_sheets.h). The
// sheets crowd the grid's cells (which then have hierarchies of their own),
// and a transformed small sheet is one object listed in many cells.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "accel/Grid.h"
#include "accel/Group.h"
#include "accel/member_hierarchy.h"
#include "geometry/Sphere.h"
#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "math/matrix.h"
#include "stats/raytracing_stats.h"
#include "tests/accel/grid_test_support.h"
#include "tests/support/cutout_sheets.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const Vec3f& a, const Vec3f& b) {
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()) && sameBits(a.z(), b.z());
}

// What one ask answered and added to the counters.
struct Outcome {
    bool answer = false;
    Hit hit;
    unsigned long long tests = 0;
    unsigned long long cells = 0;
};

template <class Ask>
Outcome outcomeOf(const Ray& ray, float tmin, Ask ask) {
    Outcome o;
    const unsigned long long tests = RayTracingStats::GetNumIntersections();
    const unsigned long long cells = RayTracingStats::GetNumGridCellsTraversed();
    o.answer = ask(ray, o.hit, tmin);
    o.tests = RayTracingStats::GetNumIntersections() - tests;
    o.cells = RayTracingStats::GetNumGridCellsTraversed() - cells;
    return o;
}

// The same surface point of the same member: answer, t, normal, material,
// texture coordinates.
void expectSameHit(const Outcome& actual, const Outcome& expected, const char* way) {
    SCOPED_TRACE(way);
    ASSERT_EQ(actual.answer, expected.answer);
    EXPECT_TRUE(sameBits(actual.hit.getT(), expected.hit.getT()));
    EXPECT_TRUE(sameBits(actual.hit.getNormal(), expected.hit.getNormal()));
    EXPECT_EQ(actual.hit.getMaterial(), expected.hit.getMaterial());
    ASSERT_EQ(actual.hit.hasTextureCoordinates(), expected.hit.hasTextureCoordinates());
    if (expected.hit.hasTextureCoordinates()) {
        EXPECT_TRUE(sameBits(actual.hit.getTextureCoordinates().x(), expected.hit.getTextureCoordinates().x()));
        EXPECT_TRUE(sameBits(actual.hit.getTextureCoordinates().y(), expected.hit.getTextureCoordinates().y()));
    }
}

// Two cut-out sheets, one above the other (the lower one's coordinates
// shifted so that its holes lie elsewhere), a sphere, and a small sheet,
// turned and raised, inside a transform: one object listed in many cells.
struct CutOutScene {
    explicit CutOutScene(unsigned seed) : sheets(seed) {
        sheets.addSheet(members, 36, -0.1f, Vec2f(0, 0), 3);
        sheets.addSheet(members, 30, -0.4f, Vec2f(0.3f, 0.55f), 2);
        members.push_back(owned.make<Sphere>(Vec3f(0.3f, 0.4f, 0.1f), 0.25f, sheets.material()));
        std::vector<Object3D*> small;
        sheets.addSheet(small, 6, 0, Vec2f(0.1f, 0.2f), 1);
        members.push_back(owned.make<Transform>(
            Matrix::MakeTranslation(Vec3f(0.1f, 0.3f, 0)) * Matrix::MakeXRotation(0.3f), owned.group(small)));
        root = owned.group(members);
    }

    test_support::CutOutSheets sheets;
    grid_test::Scene owned;
    std::vector<Object3D*> members;
    Group* root = nullptr;
};

bool plainLoop(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin) {
    bool answer = false;
    for (Object3D* member : members) answer = member->intersect(r, h, tmin) || answer;
    return answer;
}

const unsigned kSeeds[] = {1, 2, 3};
constexpr int kRaysPerScene = 3000;

TEST(CutOutExactness, EveryWayOfAskingGivesThePlainLoopsNearestHitBeyondTheHoles) {
    long changedByHoles = 0, hits = 0;
    // What the hierarchies left unasked, to show that they prune.
    HierarchyCounts pruning, cellPruning;
    for (unsigned seed : kSeeds) {
        CutOutScene scene(seed);
        HierarchyOptions counted;
        counted.counts = &pruning;
        std::unique_ptr<MemberHierarchy> tree = MemberHierarchy::build(scene.members, counted);
        ASSERT_NE(tree, nullptr);
        // Every walk: [skipRepeatedAsks][askThroughCellHierarchies].
        std::unique_ptr<Grid> grids[2][2];
        for (int skip = 0; skip < 2; ++skip) {
            for (int trees = 0; trees < 2; ++trees) {
                GridOptions options;
                options.skipRepeatedAsks = skip == 1;
                options.askThroughCellHierarchies = trees == 1;
                options.cellCounts = &cellPruning;
                grids[skip][trees].reset(Grid::make(scene.root, 6, 6, 6, options));
            }
        }
        for (int n = 0; n < kRaysPerScene && !HasFailure(); ++n) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " ray " << n);
            const Ray ray = scene.sheets.ray(n % 4);
            const float tmin = n % 5 == 0 ? -kInfinity : n % 5 == 1 ? 0.5f : 0;
            const auto inOrder = [&](const Ray& r, Hit& h, float t) { return plainLoop(scene.members, r, h, t); };
            const Outcome plain = outcomeOf(ray, tmin, inOrder);
            hits += plain.answer;

            const Outcome lanes = outcomeOf(ray, tmin, [&](const Ray& r, Hit& h, float t) {
                return askInOrder(scene.members, r, h, t);
            });
            expectSameHit(lanes, plain, "lanes");
            EXPECT_EQ(lanes.tests, plain.tests);
            const Outcome pruned = outcomeOf(ray, tmin, [&](const Ray& r, Hit& h, float t) {
                return tree->intersect(scene.members, r, h, t);
            });
            expectSameHit(pruned, plain, "hierarchy");
            EXPECT_EQ(pruned.tests, plain.tests);
            const Outcome grouped =
                outcomeOf(ray, tmin, [&](const Ray& r, Hit& h, float t) { return scene.root->intersect(r, h, t); });
            expectSameHit(grouped, plain, "group");
            EXPECT_EQ(grouped.tests, plain.tests);

            // The grid asks the objects cell by cell: its nearest hit is the
            // loop's (of two faces hit at the same t, as through a shared
            // corner, the one in the earlier cell wins), and every walk has
            // the plain walk's hit and counts.
            Outcome walks[2][2];
            for (int skip = 0; skip < 2; ++skip) {
                for (int trees = 0; trees < 2; ++trees) {
                    Grid& grid = *grids[skip][trees];
                    const Outcome& walk = walks[skip][trees] =
                        outcomeOf(ray, tmin, [&](const Ray& r, Hit& h, float t) { return grid.intersect(r, h, t); });
                    ASSERT_EQ(walk.answer, plain.answer);
                    EXPECT_TRUE(sameBits(walk.hit.getT(), plain.hit.getT()));
                    expectSameHit(walk, walks[0][0], "grid");
                    EXPECT_EQ(walk.tests, walks[0][0].tests);
                    EXPECT_EQ(walk.cells, walks[0][0].cells);
                }
            }

            scene.sheets.cutOut(false);
            const Outcome solid = outcomeOf(ray, tmin, inOrder);
            scene.sheets.cutOut(true);
            changedByHoles += solid.answer != plain.answer || !sameBits(solid.hit.getT(), plain.hit.getT());
        }
    }
    // The comparisons mean something only if the holes changed many
    // answers, many rays hit, and the hierarchies left members unasked.
    EXPECT_GT(changedByHoles, 1000);
    EXPECT_GT(hits, 1200);
    EXPECT_GT(pruning.unasked, 1000L * kRaysPerScene);
    EXPECT_GT(cellPruning.unasked, 100L * kRaysPerScene);
}

}  // namespace
