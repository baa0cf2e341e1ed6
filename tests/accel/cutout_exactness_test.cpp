// Cut-out meshes asked every way the programs ask them: the plain loop of
// each member's own test, the lanes of an ordered list, a group's member
// hierarchy and the grid (with and without its repeat skip and its cell
// hierarchies) give the same nearest hit beyond the holes, with the same t
// and counts, on random rays. The meshes are bumpy sheets whose texture
// coordinates run over a small alpha texture of random coverage, so that the
// holes' edges cross the triangles; the sheets crowd the grid's cells (which
// then have hierarchies of their own), and a transformed small sheet is one
// object listed in many cells.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "accel/Grid.h"
#include "geometry/Group.h"
#include "geometry/Sphere.h"
#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "geometry/member_hierarchy.h"
#include "image/texture.h"
#include "math/matrix.h"
#include "stats/raytracing_stats.h"
#include "tests/accel/grid_test_support.h"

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

// Counts the children the hierarchy's proof settles, to show that it prunes.
struct CountingProof {
    unsigned rejectedLanes(const WideNode& node, const NodeRay& ray, const Ray& r, const Hit& h, float tmin) const {
        const unsigned rejected = LineBoundProof().rejectedLanes(node, ray, r, h, tmin);
        settled += __builtin_popcount(rejected);
        return rejected;
    }
    mutable long settled = 0;
};

class CutOutScene {
public:
    explicit CutOutScene(unsigned seed) : random(seed) {
        // 8 x 8 texels, about half of them holes, some near the threshold.
        std::vector<unsigned char> rgb(8 * 8 * 3, 200), alpha(8 * 8);
        for (unsigned char& a : alpha) {
            const float pick = uniform(0, 1);
            a = static_cast<unsigned char>(pick < 0.45f ? uniform(0, 100) : pick < 0.9f ? uniform(160, 255)
                                                                                         : uniform(120, 136));
        }
        mask = std::make_unique<Texture>(8, 8, std::move(rgb), std::move(alpha));

        // Two sheets, one above the other, the lower one's coordinates
        // shifted so that its holes lie elsewhere; each repeats the texture.
        addSheet(members, 36, -0.1f, Vec2f(0, 0), 3);
        addSheet(members, 30, -0.4f, Vec2f(0.3f, 0.55f), 2);
        members.push_back(owned.make<Sphere>(Vec3f(0.3f, 0.4f, 0.1f), 0.25f, material()));
        // A small sheet, turned and raised: one object listed in many cells.
        std::vector<Object3D*> small;
        addSheet(small, 6, 0, Vec2f(0.1f, 0.2f), 1);
        Group* inner = owned.group(small);
        members.push_back(owned.make<Transform>(
            Matrix::MakeTranslation(Vec3f(0.1f, 0.3f, 0)) * Matrix::MakeXRotation(0.3f), inner));
        root = owned.group(members);
    }

    // Holes or none, for every face of the scene.
    void cutOut(bool on) {
        for (auto& record : records) record->cutout = on ? mask.get() : nullptr;
    }

    // Anywhere; at a triangle's inside from above or below; through a shared
    // edge or corner; nearly in a triangle's plane.
    Ray ray(int kind) {
        const Triangle& t = *triangles[std::uniform_int_distribution<std::size_t>(0, triangles.size() - 1)(random)];
        const Vec3f a = t.corner(0), b = t.corner(1), c = t.corner(2);
        switch (kind) {
            case 0: {
                const Vec3f origin = point(3);
                return Ray(point(1) - origin, origin);
            }
            case 1: {
                const float beta = uniform(0, 0.5f), gamma = uniform(0, 0.5f);
                const Vec3f target = a + (b - a) * beta + (c - a) * gamma;
                const Vec3f origin = point(1) + Vec3f(0, uniform(0, 1) < 0.5f ? 3.0f : -3.0f, 0);
                return Ray(target - origin, origin);
            }
            case 2: {
                const Vec3f origin = point(2) + Vec3f(0, 2, 0);
                return Ray((uniform(0, 1) < 0.5f ? a * 0.5f + b * 0.5f : c) - origin, origin);
            }
            default: {
                const Vec3f origin = a + (b - a) * uniform(-6, 6) + (c - a) * uniform(-6, 6) + point(1e-6f);
                return Ray((b - a) * uniform(-1, 1) + (c - a) * uniform(-1, 1) + point(1e-6f), origin);
            }
        }
    }

    std::vector<Object3D*> members;
    Group* root = nullptr;

private:
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    Vec3f point(float extent) { return Vec3f(uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent)); }
    Material* material() { return owned.material(Vec3f(uniform(0, 1), uniform(0, 1), uniform(0, 1))); }

    // An n x n sheet of quads, two triangles each, over [-1, 1]^2 in x and z
    // at height y with bumps; u, v run from `from` over `repeats` texture widths.
    void addSheet(std::vector<Object3D*>& into, int n, float y, Vec2f from, float repeats) {
        std::vector<Vec3f> at;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                at.push_back(Vec3f(-1 + 2.0f * i / n, y + uniform(-0.05f, 0.05f), -1 + 2.0f * j / n));
        const auto corner = [&](int i, int j) { return at[i * (n + 1) + j]; };
        const auto uv = [&](int i, int j) {
            return Vec2f(from.x() + repeats * i / n, from.y() + repeats * j / n);
        };
        const int quad[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                for (const auto& face : quad) {
                    Triangle* t = owned.make<Triangle>(corner(i + face[0][0], j + face[0][1]),
                                                                 corner(i + face[1][0], j + face[1][1]),
                                                                 corner(i + face[2][0], j + face[2][1]), material());
                    auto record = std::make_unique<TriangleCorners>();
                    for (int v = 0; v < 3; ++v) record->coordinates[v] = uv(i + face[v][0], j + face[v][1]);
                    record->hasCoordinates = true;
                    record->cutout = mask.get();
                    t->setCorners(record.get());
                    records.push_back(std::move(record));
                    triangles.push_back(t);
                    into.push_back(t);
                }
            }
        }
    }

    std::mt19937 random;
    grid_test::Scene owned;
    std::unique_ptr<Texture> mask;
    std::vector<std::unique_ptr<TriangleCorners>> records;
    std::vector<Triangle*> triangles;
};

bool plainLoop(const std::vector<Object3D*>& members, const Ray& r, Hit& h, float tmin) {
    bool answer = false;
    for (Object3D* member : members) answer = member->intersect(r, h, tmin) || answer;
    return answer;
}

const unsigned kSeeds[] = {1, 2, 3};
constexpr int kRaysPerScene = 3000;

TEST(CutOutExactness, EveryWayOfAskingGivesThePlainLoopsNearestHitBeyondTheHoles) {
    long settled = 0, changedByHoles = 0, hits = 0;
    for (unsigned seed : kSeeds) {
        CutOutScene scene(seed);
        std::unique_ptr<MemberHierarchy> tree = MemberHierarchy::build(scene.members);
        ASSERT_NE(tree, nullptr);
        std::unique_ptr<Grid> grid(Grid::make(scene.root, 6, 6, 6));
        CountingProof proof;
        for (int n = 0; n < kRaysPerScene && !HasFailure(); ++n) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " ray " << n);
            const Ray ray = scene.ray(n % 4);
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
                return tree->intersect(scene.members, r, h, t, proof);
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
                    grid->skipRepeatedAsks = skip == 1;
                    grid->askThroughCellHierarchies = trees == 1;
                    const Outcome& walk = walks[skip][trees] =
                        outcomeOf(ray, tmin, [&](const Ray& r, Hit& h, float t) { return grid->intersect(r, h, t); });
                    ASSERT_EQ(walk.answer, plain.answer);
                    EXPECT_TRUE(sameBits(walk.hit.getT(), plain.hit.getT()));
                    expectSameHit(walk, walks[0][0], "grid");
                    EXPECT_EQ(walk.tests, walks[0][0].tests);
                    EXPECT_EQ(walk.cells, walks[0][0].cells);
                }
            }

            scene.cutOut(false);
            const Outcome solid = outcomeOf(ray, tmin, inOrder);
            scene.cutOut(true);
            changedByHoles += solid.answer != plain.answer || !sameBits(solid.hit.getT(), plain.hit.getT());
        }
        settled += proof.settled;
    }
    // The comparisons mean something only if the holes changed many
    // answers, many rays hit, and the hierarchy left members unasked.
    EXPECT_GT(changedByHoles, 1000);
    EXPECT_GT(hits, 1200);
    EXPECT_GT(settled, 3L * kRaysPerScene);
}

}  // namespace
