/*
 * Checks the cell-by-cell walk of a ray through a regular grid: where it starts, which cell each
 * step reaches, and the t and face normal it reports. Constructing a MarchingInfo finds the first
 * cell, and each nextCell then crosses one boundary. The tests stop a walk by checking the indices
 * against the grid's range. Expected values are mostly exact in binary, so t is compared without a
 * tolerance.
 */
#include "accel/MarchingInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "stats/raytracing_stats.h"
#include "tests/accel/grid_test_support.h"

using grid_test::expectEqual;

namespace {

// The grid of the worked examples: (0, 0, 0) to (10, 10, 10), unit cells.
MarchingInfo walkInTenCube(Vec3f origin, Vec3f dir, float tmin) {
    // Ray wants the direction before the origin, the reverse of this helper's parameters.
    return MarchingInfo(Vec3f(0, 0, 0), Vec3f(10, 10, 10), 10, 10, 10, Ray(dir, origin), tmin);
}

struct Cell {
    int x, y, z;
};

void expectCell(const MarchingInfo& mi, Cell cell) {
    EXPECT_EQ(mi.getX(), cell.x);
    EXPECT_EQ(mi.getY(), cell.y);
    EXPECT_EQ(mi.getZ(), cell.z);
}

// A walk has left the grid once one index falls outside 0 to 9. The cell (-1, -1, -1) of a missed
// grid fails this test too.
bool insideTenCube(const MarchingInfo& mi) {
    return mi.getX() >= 0 && mi.getX() < 10 && mi.getY() >= 0 && mi.getY() < 10 && mi.getZ() >= 0 &&
           mi.getZ() < 10;
}

struct EntryCase {
    const char* side;
    Vec3f origin;
    Vec3f dir;
    Cell start;
    // The outward normal of the face entered. These rays run along one axis, so later crossings
    // report the same normal.
    Vec3f entryNormal;
    Cell second;
};

// One ray through each face of the box, each entering at t = 5.
const EntryCase kEntries[] = {
    {"low x", Vec3f(-5, 0.5f, 0.5f), Vec3f(1, 0, 0), {0, 0, 0}, Vec3f(-1, 0, 0), {1, 0, 0}},
    {"high x", Vec3f(15, 0.5f, 0.5f), Vec3f(-1, 0, 0), {9, 0, 0}, Vec3f(1, 0, 0), {8, 0, 0}},
    {"low y", Vec3f(0.5f, -5, 0.5f), Vec3f(0, 1, 0), {0, 0, 0}, Vec3f(0, -1, 0), {0, 1, 0}},
    {"high y", Vec3f(0.5f, 15, 0.5f), Vec3f(0, -1, 0), {0, 9, 0}, Vec3f(0, 1, 0), {0, 8, 0}},
    {"low z", Vec3f(0.5f, 0.5f, -5), Vec3f(0, 0, 1), {0, 0, 0}, Vec3f(0, 0, -1), {0, 0, 1}},
    {"high z", Vec3f(0.5f, 0.5f, 15), Vec3f(0, 0, -1), {0, 0, 9}, Vec3f(0, 0, 1), {0, 0, 8}},
};

}  // namespace

TEST(MarchingInfo, EntersThroughEachFaceAndStepsOneCellPerUnit) {
    for (const EntryCase& c : kEntries) {
        SCOPED_TRACE(c.side);
        MarchingInfo mi = walkInTenCube(c.origin, c.dir, 0);
        expectCell(mi, c.start);
        EXPECT_EQ(mi.getT(), 5);
        expectEqual(mi.getN(), c.entryNormal);

        // The first crossing lies one unit on (tNext), the next one more (dt);
        // the crossed face points back towards the origin.
        mi.nextCell();
        expectCell(mi, c.second);
        EXPECT_EQ(mi.getT(), 6);
        expectEqual(mi.getN(), c.entryNormal);
        mi.nextCell();
        EXPECT_EQ(mi.getT(), 7);

        int visited = 3;  // the cell entered at t = 7 and the two before it
        // The walk stands in its third cell here. The loop steps first and then counts, adding the
        // remaining seven cells: for "low x" these are x = 3 to 9.
        for (mi.nextCell(); insideTenCube(mi); mi.nextCell()) ++visited;
        EXPECT_EQ(visited, 10);
    }
}

TEST(MarchingInfo, StartsInsideAtTminWithTheUnsetNormal) {
    MarchingInfo mi = walkInTenCube(Vec3f(2.5f, 2.5f, 2.5f), Vec3f(0, 0, 1), 0);
    expectCell(mi, {2, 2, 2});
    EXPECT_EQ(mi.getT(), 0);
    // No face has been crossed yet, so the normal is still the placeholder (1, 1, 1); a real face
    // normal appears only after the first step.
    expectEqual(mi.getN(), Vec3f(1, 1, 1));
    mi.nextCell();
    expectCell(mi, {2, 2, 3});
    EXPECT_EQ(mi.getT(), 0.5f);
    expectEqual(mi.getN(), Vec3f(0, 0, -1));

    // tmin moves the start along the ray: from (2.5, 2.5, 4.5), cell (2, 2, 4).
    MarchingInfo later = walkInTenCube(Vec3f(2.5f, 2.5f, 2.5f), Vec3f(0, 0, 1), 2);
    expectCell(later, {2, 2, 4});
    EXPECT_EQ(later.getT(), 2);
    later.nextCell();
    // t is measured from the ray's origin, not from the point at tmin: the plane z = 5 lies 2.5
    // from z = 2.5.
    EXPECT_EQ(later.getT(), 2.5f);
}

TEST(MarchingInfo, StartOnTheHighFaceIsNotClampedIntoTheGrid) {
    MarchingInfo mi = walkInTenCube(Vec3f(10, 0.5f, 0.5f), Vec3f(-1, 0, 0), 0);
    // A point at x = 10 gives index 10, one past the last cell, so a caller must check the range
    // before using the indices.
    expectCell(mi, {10, 0, 0});
}

TEST(MarchingInfo, MissOrBoxBehindTminGivesNoCellAndCountsOnce) {
    struct Case {
        const char* name;
        Vec3f origin;
        Vec3f dir;
        float tmin;
    };
    // The first ray stays at y = 20. The second has the box at t = -15 to -5, the third at t = 5
    // to 15, before its tmin of 20.
    const Case cases[] = {
        {"passes above", Vec3f(-5, 20, 0.5f), Vec3f(1, 0, 0), 0},
        {"box behind the origin", Vec3f(15, 0.5f, 0.5f), Vec3f(1, 0, 0), 0},
        {"box before tmin", Vec3f(-5, 0.5f, 0.5f), Vec3f(1, 0, 0), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned long long before = RayTracingStats::GetNumGridCellsTraversed();
        MarchingInfo mi = walkInTenCube(c.origin, c.dir, c.tmin);
        expectCell(mi, {-1, -1, -1});
        // Even a ray that finds no cell adds one to the counter.
        EXPECT_EQ(RayTracingStats::GetNumGridCellsTraversed() - before, 1u);
    }
}

TEST(MarchingInfo, CountsTwoTraversalsPerRayThatMeetsTheGridAndNoneForSteps) {
    const Vec3f origins[] = {Vec3f(-5, 0.5f, 0.5f), Vec3f(2.5f, 2.5f, 2.5f)};
    for (const Vec3f& origin : origins) {
        unsigned long long before = RayTracingStats::GetNumGridCellsTraversed();
        MarchingInfo mi = walkInTenCube(origin, Vec3f(1, 0, 0), 0);
        mi.nextCell();
        mi.nextCell();
        // The total is 2 whether the ray starts outside or inside, and the two steps above add
        // nothing to it.
        EXPECT_EQ(RayTracingStats::GetNumGridCellsTraversed() - before, 2u);
    }
}

// A diagonal ray meets several boundaries at the same t, yet each step changes one index only.
// Along the edge the walk visits the start cell plus 9 steps in x and 9 in y, which makes 19;
// through the corner it is 1 + 27 = 28.
TEST(MarchingInfo, EdgeAndCornerCrossingsStepXThenYThenZ) {
    struct Case {
        const char* name;
        Vec3f origin;
        Vec3f dir;
        std::vector<Cell> cells;
        int visited;
    };
    const Case cases[] = {
        {"edge", Vec3f(-5, -5, 0.5f), Vec3f(1, 1, 0),
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {3, 2, 0}}, 19},
        {"corner", Vec3f(-5, -5, -5), Vec3f(1, 1, 1),
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {2, 2, 2}}, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarchingInfo mi = walkInTenCube(c.origin, c.dir, 0);
        expectEqual(mi.getN(), Vec3f(-1, 0, 0));  // the x face is tested first
        for (const Cell& cell : c.cells) {
            expectCell(mi, cell);
            mi.nextCell();
        }
        int visited = static_cast<int>(c.cells.size());
        // The loop above has already stepped to the cell after the listed ones, which is not
        // counted yet, so this loop counts before it steps. The edge case adds 13 cells to its 6.
        for (; insideTenCube(mi); mi.nextCell()) ++visited;
        EXPECT_EQ(visited, c.visited);
    }
}

TEST(MarchingInfo, CalculateTNextMeasuresFromThePointToTheNextBoundaries) {
    Vec3f point(2.25f, 2.5f, 2.75f);
    Vec3f dir(-1, 2, 0.5f);
    MarchingInfo mi = walkInTenCube(point, dir, 0);
    // Cell (2, 2, 2): x walks down to the plane x = 2, y and z up to 3.
    Vec3f tNext = mi.calculateTNext(Vec3f(1, 1, 1), Vec3f(0, 0, 0), point, dir);
    // Each value is distance over speed: x is 0.25 / 1, y is 0.5 / 2 and z is 0.25 / 0.5.
    EXPECT_EQ(tNext.x(), 0.25f);
    EXPECT_EQ(tNext.y(), 0.25f);
    EXPECT_EQ(tNext.z(), 0.5f);
    // The walk uses the same values: x and y tie, x goes first.
    mi.nextCell();
    expectCell(mi, {1, 2, 2});
    EXPECT_EQ(mi.getT(), 0.25f);
    expectEqual(mi.getN(), Vec3f(1, 0, 0));
    mi.nextCell();
    expectCell(mi, {1, 3, 2});
    // The second half of the tie: y is crossed at the same t, so t need not grow from one step to
    // the next.
    EXPECT_EQ(mi.getT(), 0.25f);
    expectEqual(mi.getN(), Vec3f(0, -1, 0));
}

namespace {

// The step's tie test in float decides as the comparison in double does, for
// every float from 0 up to well past the tolerance.
TEST(MarchingInfoTest, StepTieInFloatIsTheToleranceInDouble) {
    // nextafter visits each float in this range, some 16 million. Smaller ones need no loop: if
    // both comparisons hold at the lower end, they hold for everything below it.
    for (float x = 0.00005f; x < 0.0002f; x = std::nextafter(x, 1.0f)) {
        // ASSERT ends the test at the first mismatch instead of reporting millions.
        ASSERT_EQ(x < MarchingInfo::STEP_TIE, static_cast<double>(x) < MarchingInfo::EPSILON) << x;
    }
    EXPECT_TRUE(0.0f < MarchingInfo::STEP_TIE);
    // Comparisons with NaN are false, so a NaN never counts as a tie.
    EXPECT_FALSE(std::numeric_limits<float>::quiet_NaN() < MarchingInfo::STEP_TIE);
}

}  // namespace
