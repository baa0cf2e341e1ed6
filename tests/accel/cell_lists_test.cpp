#include "accel/cell_lists.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The numbers CellLists gives for cell (i, j, k).
std::vector<std::uint32_t> listedIn(const CellLists& lists, int i, int j, int k) {
    std::vector<std::uint32_t> numbers;
    lists.forEachListed(i, j, k, [&](std::uint32_t n) { numbers.push_back(n); });
    return numbers;
}

// The plain answer: every range that contains the cell, in the order added.
std::vector<std::uint32_t> containing(const std::vector<CellRange>& ranges, int i, int j, int k) {
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t n = 0; n < ranges.size(); ++n) {
        if (ranges[n].contains(i, j, k)) numbers.push_back(n);
    }
    return numbers;
}

// Every cell's list and occupancy bit against the plain answer.
void expectPlainLists(const CellLists& lists, const std::vector<CellRange>& ranges, int nx, int ny, int nz) {
    bool anyListed = false;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            for (int k = 0; k < nz; ++k) {
                std::vector<std::uint32_t> expected = containing(ranges, i, j, k);
                ASSERT_EQ(listedIn(lists, i, j, k), expected) << i << ' ' << j << ' ' << k;
                std::size_t c = (static_cast<std::size_t>(i) * ny + j) * nz + k;
                ASSERT_EQ(lists.occupied(c), !expected.empty()) << i << ' ' << j << ' ' << k;
                anyListed = anyListed || !expected.empty();
            }
        }
    }
    EXPECT_EQ(lists.noneListed(), !anyListed);
}

}  // namespace

TEST(CellLists, ObjectsOfEverySizeAreListedInTheCellsTheyOverlapInTheOrderAdded) {
    // 9 x 5 x 7 cells: odd counts leave partial blocks at the high borders.
    // Ranges: one cell, a row, a slab, everything, a flat layer, one beyond
    // the grid (listed nowhere), and a corner cell.
    const std::vector<CellRange> ranges = {
        {4, 2, 3, 4, 2, 3}, {0, 1, 1, 8, 1, 1}, {2, 0, 0, 6, 4, 6}, {0, 0, 0, 8, 4, 6},
        {0, 3, 0, 8, 3, 6}, {5, 0, 0, 4, 4, 6}, {8, 4, 6, 8, 4, 6},
    };
    CellLists lists(9, 5, 7);
    for (const CellRange& range : ranges) lists.add(range);
    for (std::size_t budget : {std::size_t{0}, std::size_t{100}, std::size_t{100000}}) {
        SCOPED_TRACE(budget);
        lists.build(budget);
        expectPlainLists(lists, ranges, 9, 5, 7);
    }
}

TEST(CellLists, RandomRangesMergeLikeThePlainLists) {
    std::mt19937 rng(7321);
    for (int round = 0; round < 40 && !HasFailure(); ++round) {
        SCOPED_TRACE(round);
        std::uniform_int_distribution<int> size(1, 24);
        int nx = size(rng), ny = size(rng), nz = size(rng);
        CellLists lists(nx, ny, nz);
        std::vector<CellRange> ranges;
        int count = std::uniform_int_distribution<int>(0, 60)(rng);
        for (int n = 0; n < count; ++n) {
            auto span = [&](int cells) {
                int a = std::uniform_int_distribution<int>(0, cells - 1)(rng);
                int b = std::uniform_int_distribution<int>(0, cells - 1)(rng);
                return std::pair<int, int>(std::min(a, b), std::max(a, b));
            };
            auto [i0, i1] = span(nx);
            auto [j0, j1] = span(ny);
            auto [k0, k1] = span(nz);
            ranges.push_back(CellRange{i0, j0, k0, i1, j1, k1});
            lists.add(ranges.back());
        }
        // Budgets from none (every object of more than 64 cells at a coarse
        // level) to enough for all, which lists every object per cell.
        std::size_t budget = std::uniform_int_distribution<std::size_t>(0, 4 * nx * ny * nz)(rng);
        lists.build(round % 4 == 0 ? 0 : budget);
        expectPlainLists(lists, ranges, nx, ny, nz);
    }
}

TEST(CellLists, SmallObjectsOfAnOrdinaryScenesAreListedPerCell) {
    // A plane's layer of 10,000 cells and a few small objects fit the budget:
    // everything at the finest level, each cell its own list.
    CellLists lists(100, 100, 100);
    lists.add(CellRange{0, 25, 0, 99, 25, 99});
    lists.add(CellRange{40, 40, 40, 59, 59, 59});
    lists.add(CellRange{3, 3, 3, 3, 3, 3});
    lists.build();
    EXPECT_EQ(lists.entryCount(), 10000u + 8000u + 1u);
}

TEST(CellLists, EntriesGrowWithTheObjectsNotWithTheCellsTheyCover) {
    // A million cells, each of 1,000 objects covering all of them: the
    // plain lists would hold a billion entries.
    CellLists lists(100, 100, 100);
    for (int n = 0; n < 1000; ++n) lists.add(CellRange{0, 0, 0, 99, 99, 99});
    lists.build();
    // One object at the finest level, which takes the cells' share of the
    // budget; each other one in the 4 x 4 x 4 blocks of 32 cells a side, the
    // finest level at which it touches at most 64 blocks.
    EXPECT_EQ(lists.entryCount(), 1000000u + 999u * 64u);
    std::vector<std::uint32_t> all;
    for (std::uint32_t n = 0; n < 1000; ++n) all.push_back(n);
    EXPECT_EQ(listedIn(lists, 0, 0, 0), all);
    EXPECT_EQ(listedIn(lists, 99, 37, 2), all);
}

TEST(CellLists, AnEmptyTableListsNothing) {
    CellLists lists(3, 1, 2);
    lists.build();
    EXPECT_TRUE(lists.noneListed());
    lists.add(CellRange{1, 0, 0, 0, 0, 1});  // empty along x
    lists.build();
    EXPECT_TRUE(lists.noneListed());
    expectPlainLists(lists, {CellRange{1, 0, 0, 0, 0, 1}}, 3, 1, 2);
}
