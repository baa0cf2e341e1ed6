// The stratified layout of the unit square against its definition, for
// square and other counts, and the disk map.

#include "math/strata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Every cell has area 1 / N, lies in the square, and a lattice of points
// finer than any cell finds each point in exactly one cell.
TEST(Strata, TheCellsOfAnyCountTileTheSquareInEqualAreas) {
    for (int count : {1, 2, 3, 5, 7, 8, 10, 15, 16, 17, 99, 255, 256}) {
        SCOPED_TRACE(count);
        std::vector<Stratum> cells;
        for (int s = 0; s < count; s++) cells.push_back(stratumOf(count, s));
        for (const Stratum& c : cells) {
            EXPECT_NEAR(c.width * c.height, 1.0 / count, 1e-12);
            EXPECT_GE(c.x0, 0);
            EXPECT_GE(c.y0, 0);
            EXPECT_LE(c.x0 + c.width, 1 + 1e-12);
            EXPECT_LE(c.y0 + c.height, 1 + 1e-12);
        }
        const int lattice = 67;  // a prime: no lattice point on a cell edge for these counts
        int misplaced = 0;
        for (int a = 0; a < lattice; a++)
            for (int b = 0; b < lattice; b++) {
                const double x = (a + 0.5) / lattice, y = (b + 0.5) / lattice;
                int holders = 0;
                for (const Stratum& c : cells)
                    if (x >= c.x0 && x < c.x0 + c.width && y >= c.y0 && y < c.y0 + c.height) holders++;
                if (holders != 1) misplaced++;
            }
        EXPECT_EQ(misplaced, 0);
    }
}

TEST(Strata, ASquareCountIsTheGridColumnByColumn) {
    for (int k : {1, 2, 3, 4, 16}) {
        for (int s = 0; s < k * k; s++) {
            const Stratum c = stratumOf(k * k, s);
            EXPECT_DOUBLE_EQ(c.x0, double(s / k) / k) << k << " " << s;
            EXPECT_DOUBLE_EQ(c.y0, double(s % k) / k) << k << " " << s;
            EXPECT_DOUBLE_EQ(c.width, 1.0 / k);
            EXPECT_DOUBLE_EQ(c.height, 1.0 / k);
        }
    }
}

// Five points: two columns, the first of three cells (width 3/5), the
// second of two (width 2/5).
TEST(Strata, FivePointsAreColumnsOfThreeAndTwo) {
    const Stratum first = stratumOf(5, 0), third = stratumOf(5, 2), fourth = stratumOf(5, 3);
    EXPECT_DOUBLE_EQ(first.width, 0.6);
    EXPECT_DOUBLE_EQ(first.height, 1.0 / 3);
    EXPECT_DOUBLE_EQ(third.y0, 2.0 / 3);
    EXPECT_DOUBLE_EQ(fourth.x0, 0.6);
    EXPECT_DOUBLE_EQ(fourth.width, 0.4);
    EXPECT_DOUBLE_EQ(fourth.height, 0.5);
}

TEST(Strata, APlaceWithinACellScalesItsCorner) {
    const Stratum c{0.25, 0.5, 0.25, 0.5};
    const Vec2f p = c.at(Vec2f(0.5f, 0.25f));
    EXPECT_EQ(p.x(), 0.375f);
    EXPECT_EQ(p.y(), 0.625f);
}

TEST(Strata, TheDiskMapKeepsTheCentreAndReachesTheRim) {
    struct Case {
        Vec2f square;
        float x, y;
    };
    const Case cases[] = {
        {Vec2f(0.5f, 0.5f), 0, 0},       // centre
        {Vec2f(1, 0.5f), 1, 0},          // right edge's middle
        {Vec2f(0.5f, 1), 0, 1},          // top edge's middle
        {Vec2f(0, 0.5f), -1, 0},         // left
        {Vec2f(0.75f, 0.5f), 0.5f, 0},   // halfway out
    };
    for (const Case& c : cases) {
        const Vec2f d = squareToDisk(c.square);
        EXPECT_NEAR(d.x(), c.x, 1e-6) << c.square.x() << " " << c.square.y();
        EXPECT_NEAR(d.y(), c.y, 1e-6) << c.square.x() << " " << c.square.y();
    }
    // A corner goes to the rim, at 45 degrees.
    const Vec2f corner = squareToDisk(Vec2f(1, 1));
    EXPECT_NEAR(std::hypot(corner.x(), corner.y()), 1, 1e-6);
    EXPECT_NEAR(corner.x(), corner.y(), 1e-6);
    // Areas in proportion: the inner square of half the side is the disk of half the radius.
    for (int a = 0; a <= 10; a++) {
        const Vec2f d = squareToDisk(Vec2f(0.25f + 0.05f * a, 0.75f));
        EXPECT_NEAR(std::hypot(d.x(), d.y()), 0.5, 1e-6) << a;
    }
}

}  // namespace
