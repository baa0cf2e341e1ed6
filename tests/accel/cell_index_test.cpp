#include "accel/cell_index.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CellIndex, TruncatesInsideAndStaysOutsideForAnythingBeyond) {
    struct Case {
        float quotient;
        int expected;
    } cases[] = {
        {0.0f, 0},      {-0.0f, 0},       {-0.999f, 0},      {3.7f, 3},   {9.999f, 9},
        {10.0f, 10},    {10.999f, 10},    // the high face: the walk decreases an entry there
        {11.0f, 11},    {1e30f, 11},      {INFINITY, 11},    // beyond the high face: outside
        {-1.0f, -1},    {-1e30f, -1},     {-INFINITY, -1},   {NAN, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(truncatedCellIndex(c.quotient, 10), c.expected) << c.quotient;
}
