#pragma once
// The object lists of a grid's cells, in memory that grows with the cells
// plus the objects rather than with their product. Objects are known by
// their numbers (0, 1, ... in insertion order) and the cells they overlap.
//
// Each object is stored at one level: level s cuts the grid into blocks of
// 2^s x 2^s x 2^s cells (fewer at the high borders), and the object is
// entered in the list of every block its cells touch. At level 0 a block is
// a cell. Objects go to level 0, smallest first, as long as their entries
// there stay within a budget of the cell count plus BLOCKS_PER_OBJECT per
// object, so that the lists of an ordinary scene are plain cell lists;
// every other object goes to the finest level at which it touches at most
// BLOCKS_PER_OBJECT blocks, an object covering the whole grid to a level
// of one block. The list of a cell is then the merge, by number, of the
// lists of the blocks holding it, one per level in use, keeping from coarse
// blocks only the objects whose cells include it: the objects overlapping
// the cell in insertion order.
//
// An occupancy bit per cell says whether any object overlaps it, so that
// the walk reads no list for an empty cell.

#include <cstddef>
#include <cstdint>
#include <vector>

// The cells an object overlaps: indices i0..i1, j0..j1, k0..k1, inclusive;
// none when a low index exceeds its high one.
struct CellRange {
    int i0, j0, k0, i1, j1, k1;

    bool empty() const { return i0 > i1 || j0 > j1 || k0 > k1; }
    bool contains(int i, int j, int k) const {
        return i0 <= i && i <= i1 && j0 <= j && j <= j1 && k0 <= k && k <= k1;
    }
};

class CellLists {
public:
    // At most this many blocks per object: it bounds the entries by a
    // multiple of the objects, and filtering at coarse levels stays rare.
    static constexpr int BLOCKS_PER_OBJECT = 64;

    CellLists(int nx, int ny, int nz);

    // Adds the next object (numbered in the order added); build() makes it visible.
    void add(const CellRange& range) { ranges.push_back(range); }
    // Rebuilds the lists and occupancy bits from every object added.
    void build() { build(ranges.size() * BLOCKS_PER_OBJECT + cellCount()); }
    // The same with another budget of entries at level 0 (for tests: with 0
    // only objects of at most BLOCKS_PER_OBJECT cells are listed per cell).
    void build(std::size_t fineBudget);

    // The entries of all block lists: within the budget of level 0 plus
    // BLOCKS_PER_OBJECT per object.
    std::size_t entryCount() const;
    // True when no cell lists any object.
    bool noneListed() const { return levels.empty(); }
    // Cell c (numbered i outermost, k innermost) lists an object.
    bool occupied(std::size_t c) const { return (occupancy[c >> 6] >> (c & 63)) & 1u; }

    // How many objects each cell lists, by cell number.
    std::vector<std::uint32_t> listedCounts() const;

    // Calls visit(n) for the number n of every object listed in cell (i, j, k),
    // in increasing n.
    template <typename Visit>
    void forEachListed(int i, int j, int k, Visit visit) const;

private:
    // The blocks of one level and their lists: the list of block b is
    // entries[start[b]] up to entries[start[b + 1]], numbers increasing.
    struct Level {
        int shift;
        int bx, by, bz;  // blocks along each axis
        std::vector<std::uint32_t> start;
        std::vector<std::uint32_t> entries;

        std::size_t blockOf(int i, int j, int k) const {
            return (static_cast<std::size_t>(i >> shift) * by + (j >> shift)) * bz + (k >> shift);
        }
    };
    // A position in one level's list during a merge.
    struct Cursor {
        const std::uint32_t* at;
        const std::uint32_t* end;
        bool filter;  // a coarse level: keep only objects whose cells include the cell
    };
    static constexpr int MAX_LEVELS = 32;

    std::size_t cellCount() const { return static_cast<std::size_t>(nx) * ny * nz; }
    // The finest level at which the range touches at most BLOCKS_PER_OBJECT blocks.
    int coarseLevelOf(const CellRange& range) const;
    // The level of every object (-1: listed nowhere).
    std::vector<int> levelsOfObjects(std::size_t fineBudget) const;
    void buildLevel(Level& level, const std::vector<int>& levelOfObject) const;
    void buildOccupancy();

    int nx, ny, nz;
    std::vector<CellRange> ranges;  // of object n at n
    std::vector<Level> levels;      // the levels in use, finest first
    std::vector<std::uint64_t> occupancy;
};

template <typename Visit>
void CellLists::forEachListed(int i, int j, int k, Visit visit) const {
    Cursor cursors[MAX_LEVELS];
    int count = 0;
    for (const Level& level : levels) {
        std::size_t b = level.blockOf(i, j, k);
        const std::uint32_t* first = level.entries.data() + level.start[b];
        const std::uint32_t* end = level.entries.data() + level.start[b + 1];
        if (first != end) cursors[count++] = Cursor{first, end, level.shift != 0};
    }
    if (count == 1) {
        // The common case, entries at one level only: no merge.
        const Cursor& only = cursors[0];
        for (const std::uint32_t* at = only.at; at != only.end; ++at) {
            if (!only.filter || ranges[*at].contains(i, j, k)) visit(*at);
        }
        return;
    }
    while (count > 0) {
        int smallest = 0;
        for (int n = 1; n < count; ++n) {
            if (*cursors[n].at < *cursors[smallest].at) smallest = n;
        }
        Cursor& cursor = cursors[smallest];
        std::uint32_t number = *cursor.at++;
        bool keep = !cursor.filter || ranges[number].contains(i, j, k);
        if (cursor.at == cursor.end) cursor = cursors[--count];
        if (keep) visit(number);
    }
}
