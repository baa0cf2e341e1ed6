#include "accel/cell_lists.h"

#include <algorithm>
#include <utility>

#include "base/check.h"

namespace {

// Entries and starts are 32-bit.
constexpr double MAX_ENTRIES = 4294967295.0;

// The blocks of 2^shift cells that cells lo..hi of one axis touch.
long long blocksAlong(int lo, int hi, int shift) { return (hi >> shift) - (lo >> shift) + 1; }

// The blocks of 2^shift cells a side that the range touches.
long long blocksOf(const CellRange& range, int shift) {
    return blocksAlong(range.i0, range.i1, shift) * blocksAlong(range.j0, range.j1, shift) *
           blocksAlong(range.k0, range.k1, shift);
}

// Blocks of 2^shift cells along an axis of n cells.
int blockCount(int n, int shift) { return ((n - 1) >> shift) + 1; }

}  // namespace

CellLists::CellLists(int nx, int ny, int nz)
    : nx(nx), ny(ny), nz(nz), occupancy((cellCount() + 63) / 64, 0) {}

int CellLists::coarseLevelOf(const CellRange& range) const {
    int shift = 0;
    while (blocksOf(range, shift) > BLOCKS_PER_OBJECT) ++shift;
    return shift;
}

std::vector<int> CellLists::levelsOfObjects(std::size_t fineBudget) const {
    std::vector<int> levelOfObject(ranges.size(), -1);
    std::vector<std::pair<long long, std::size_t>> bySize;  // cells covered, number
    double fineEntries = 0;
    for (std::size_t n = 0; n < ranges.size(); ++n) {
        if (ranges[n].empty()) continue;
        bySize.emplace_back(blocksOf(ranges[n], 0), n);
        fineEntries += static_cast<double>(bySize.back().first);
        levelOfObject[n] = 0;
    }
    if (fineEntries <= static_cast<double>(fineBudget)) return levelOfObject;  // the usual case
    std::sort(bySize.begin(), bySize.end());
    fineEntries = 0;
    for (const auto& [cells, n] : bySize) {
        fineEntries += static_cast<double>(cells);
        if (fineEntries > static_cast<double>(fineBudget)) levelOfObject[n] = coarseLevelOf(ranges[n]);
    }
    return levelOfObject;
}

void CellLists::build(std::size_t fineBudget) {
    CHECK_LIMIT(static_cast<double>(ranges.size()), MAX_ENTRIES, "grid objects");
    std::vector<int> levelOfObject = levelsOfObjects(fineBudget);
    bool inUse[MAX_LEVELS] = {};
    for (int level : levelOfObject) {
        if (level >= 0) inUse[level] = true;
    }
    levels.clear();
    for (int shift = 0; shift < MAX_LEVELS; ++shift) {
        if (!inUse[shift]) continue;
        levels.push_back(Level{shift, blockCount(nx, shift), blockCount(ny, shift), blockCount(nz, shift), {}, {}});
        buildLevel(levels.back(), levelOfObject);
    }
    buildOccupancy();
}

std::size_t CellLists::entryCount() const {
    std::size_t count = 0;
    for (const Level& level : levels) count += level.entries.size();
    return count;
}

void CellLists::buildLevel(Level& level, const std::vector<int>& levelOfObject) const {
    // Count the entries per block, turn the counts into starts, then write the
    // numbers in increasing order, so that every list is in insertion order.
    auto forEachBlockOf = [&](const CellRange& range, auto visit) {
        int s = level.shift;
        for (int i = range.i0 >> s; i <= range.i1 >> s; ++i) {
            for (int j = range.j0 >> s; j <= range.j1 >> s; ++j) {
                std::size_t row = (static_cast<std::size_t>(i) * level.by + j) * level.bz;
                for (int k = range.k0 >> s; k <= range.k1 >> s; ++k) visit(row + k);
            }
        }
    };
    level.start.assign(static_cast<std::size_t>(level.bx) * level.by * level.bz + 1, 0);
    for (std::size_t n = 0; n < ranges.size(); ++n) {
        if (levelOfObject[n] == level.shift) forEachBlockOf(ranges[n], [&](std::size_t b) { ++level.start[b + 1]; });
    }
    for (std::size_t b = 1; b < level.start.size(); ++b) {
        CHECK_LIMIT(static_cast<double>(level.start[b]) + level.start[b - 1], MAX_ENTRIES, "grid cell entries");
        level.start[b] += level.start[b - 1];
    }
    level.entries.resize(level.start.back());
    std::vector<std::uint32_t> written(level.start.begin(), level.start.end() - 1);
    for (std::size_t n = 0; n < ranges.size(); ++n) {
        if (levelOfObject[n] != level.shift) continue;
        forEachBlockOf(ranges[n], [&](std::size_t b) { level.entries[written[b]++] = static_cast<std::uint32_t>(n); });
    }
}

std::vector<std::uint32_t> CellLists::listedCounts() const {
    // From +1 and -1 at the corners of every range summed along k, j and i:
    // time and memory in cells plus objects.
    const std::size_t cells = cellCount();
    const std::size_t slice = static_cast<std::size_t>(ny) * nz;
    std::vector<std::uint32_t> overlapping(cells, 0);
    for (const CellRange& range : ranges) {
        if (range.empty()) continue;
        for (int corner = 0; corner < 8; ++corner) {
            bool highI = corner & 4, highJ = corner & 2, highK = corner & 1;
            int i = highI ? range.i1 + 1 : range.i0;
            int j = highJ ? range.j1 + 1 : range.j0;
            int k = highK ? range.k1 + 1 : range.k0;
            if (i == nx || j == ny || k == nz) continue;
            // +1 at corners with an even number of high indices, -1 at the
            // others; unsigned sums wrap and come out as the true counts.
            bool add = (highI + highJ + highK) % 2 == 0;
            overlapping[i * slice + static_cast<std::size_t>(j) * nz + k] += add ? 1u : ~0u;
        }
    }
    for (std::size_t row = 0; row < cells; row += nz) {
        for (int k = 1; k < nz; ++k) overlapping[row + k] += overlapping[row + k - 1];
    }
    for (std::size_t sliceStart = 0; sliceStart < cells; sliceStart += slice) {
        for (std::size_t c = sliceStart + nz; c < sliceStart + slice; ++c) overlapping[c] += overlapping[c - nz];
    }
    for (std::size_t c = slice; c < cells; ++c) overlapping[c] += overlapping[c - slice];
    return overlapping;
}

void CellLists::buildOccupancy() {
    const std::vector<std::uint32_t> overlapping = listedCounts();
    const std::size_t cells = cellCount();
    std::fill(occupancy.begin(), occupancy.end(), 0);
    for (std::size_t c = 0; c < cells; ++c) {
        if (overlapping[c] != 0) occupancy[c >> 6] |= std::uint64_t{1} << (c & 63);
    }
}
