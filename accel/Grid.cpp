/*
 * Builds a uniform grid over a scene and answers rays from it. insertGroup and insertObject first
 * fill the listed table and the matching cell ranges, then fillCells turns these into per-cell
 * lists, flags and hierarchies. The cell lists hold numbers that index listed, so the two must
 * grow together. intersect steps a MarchingInfo from cell to cell and passes the objects it finds
 * there to ask, which uses per-thread stamps to skip repeats within a walk. Insertions must be
 * finished before rays are traced, since they rebuild what intersect reads.
 */
#include "accel/Grid.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>
#include <utility>

#include "accel/cell_index.h"
#include "base/check.h"
#include "accel/Group.h"
#include "geometry/Plane.h"
#include "geometry/Sphere.h"
#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "accel/ordered_asks.h"
#include "shading/PhongMaterial.h"
#include "stats/raytracing_stats.h"
#include "stats/render_context.h"

namespace {

// The cell count along x, once the three counts are known to be positive and
// their product (taken in double, which cannot overflow) within the limit:
// checked before any table is sized.
int checkedCellCounts(int nx, int ny, int nz) {
    CHECK(nx > 0 && ny > 0 && nz > 0);
    CHECK_LIMIT(static_cast<double>(nx) * ny * nz, Grid::MAX_CELLS, "grid cells");
    return nx;
}

// The name the scene format gives the object's kind.
const char* kindOf(const Object3D& o) {
    if (dynamic_cast<const Sphere*>(&o) != nullptr) return "Sphere";
    if (dynamic_cast<const Plane*>(&o) != nullptr) return "Plane";
    if (dynamic_cast<const Triangle*>(&o) != nullptr) return "Triangle";
    if (dynamic_cast<const Transform*>(&o) != nullptr) return "Transform";
    if (dynamic_cast<const Grid*>(&o) != nullptr) return "Grid";
    // Other kinds end here, a plain Group among them.
    return "object";
}

// The input-error line for an object that no cell can hold: it names the
// object by its kind and box.
std::string unboundedBox(const Object3D& o, const BoundingBox& box) {
    std::ostringstream what;
    Vec3f lo = box.getMin(), hi = box.getMax();
    what << "a " << kindOf(o) << " whose bounding box is not finite: (" << lo.x() << ' ' << lo.y() << ' ' << lo.z()
         << ") -> (" << hi.x() << ' ' << hi.y() << ' ' << hi.z() << ")";
    return what.str();
}

// Where the scene wrote the object, or the run as a whole for an object made
// by the program itself.
SourcePosition placeOf(const Object3D& o) {
    return o.sourcePosition().known() ? o.sourcePosition() : SourcePosition{check::programName()};
}

}  // namespace

// The body divides by the counts and relies on the check made while lists was initialised. A box
// from 0 to 8 with nx = 4 gives dim.x() = 2. The box needs a positive extent on each axis, because
// cellRangeOf divides by dim.
Grid::Grid(Vec3f min, Vec3f max, int nx, int ny, int nz, Material* m, const GridOptions& options)
    : min(min),
      max(max),
      nx(nx),
      ny(ny),
      nz(nz),
      lists(checkedCellCounts(nx, ny, nz), ny, nz),
      options(options),
      m(m) {
    dim = Vec3f((max.x() - min.x()) / nx, (max.y() - min.y()) / ny, (max.z() - min.z()) / nz);
    cells.assign(static_cast<std::size_t>(nx) * ny * nz, false);
}

// Defined here because Grid.h only declares Material, and destroying ownedMaterial needs the
// complete type.
Grid::~Grid() = default;

// The caller takes ownership of the returned grid. A group without members stops at the CHECK in
// Group::setBounds.
Grid* Grid::make(Group* group, int nx, int ny, int nz, const GridOptions& options) {
    group->setBounds();
    BoundingBox box = group->getBoundingBox();
    auto material = std::make_unique<PhongMaterial>(Vec3f(1, 1, 1));
    // A group that is flat at 0 on some axis still gets a box 0.0002 thick there, so dim is not
    // zero on that axis.
    Vec3f margin(0.0001f, 0.0001f, 0.0001f);
    auto grid = std::make_unique<Grid>(box.getMin() - margin, box.getMax() + margin, nx, ny, nz, material.get(), options);
    // Moving the owner leaves the material at its address, so the plain pointer the constructor
    // stored stays valid as long as the grid lives.
    grid->ownedMaterial = std::move(material);
    grid->insertGroup(group);
    return grid.release();
}

void Grid::insertGroup(Group* group) {
    listGroup(group);
    fillCells();
}

void Grid::insertObject(Object3D* o) {
    listObject(o);
    fillCells();
}

// Goes depth first, so the objects are numbered in tree order. A nested group has a cursor of its
// own, so the recursion does not disturb this loop, but nothing else may iterate the same group
// meanwhile.
void Grid::listGroup(Group* group) {
    for (Object3D* o = group->firstObject(); o != nullptr; o = group->nextObject()) {
        if (o->isGroup) {
            listGroup(static_cast<Group*>(o));
        } else {
            listObject(o);
        }
    }
}

void Grid::listObject(Object3D* o) {
    BoundingBox box = o->getBoundingBox();
    // Tested before cellRangeOf, since an infinite or NaN coordinate has no cell index.
    const bool boxIsFinite = isFinite(box.getMin()) && isFinite(box.getMax());
    CHECK_INPUT(boxIsFinite, placeOf(*o), unboundedBox(*o, box));
    if (const auto* transform = dynamic_cast<const Transform*>(o); transform != nullptr && transform->isSingular())
        placeOf(*o).report("warning: the transform's matrix is singular: its object cannot be seen");
    CellRange range = cellRangeOf(box);
    int tests = o->intersectionTestCount();
    bool oneCell = range.i0 == range.i1 && range.j0 == range.j1 && range.k0 == range.k1;
    // A negative test count means the count depends on the ray; such an object is never marked
    // askedOnce, so ask can watch what it does to the hit.
    listed.push_back(Listed{o, tests, tests >= 0 && oneCell});
    // Paired with the push_back above: the range added as number n must belong to listed[n].
    lists.add(range);
}

CellRange Grid::cellRangeOf(const BoundingBox& box) const {
    Vec3f lo = box.getMin();
    Vec3f hi = box.getMax();
    CellRange range;
    // Low ends are clamped up to 0 and high ends down to the last cell. With min 0, dim 2 and nx =
    // 4, a box from x = 1 to x = 5 gives the quotients 0.5 and 2.5, so it covers cells 0 to 2; one
    // reaching x = 20 stops at cell 3.
    range.i0 = std::max(0, truncatedCellIndex((lo.x() - min.x()) / dim.x(), nx));
    range.j0 = std::max(0, truncatedCellIndex((lo.y() - min.y()) / dim.y(), ny));
    range.k0 = std::max(0, truncatedCellIndex((lo.z() - min.z()) / dim.z(), nz));
    range.i1 = std::min(nx - 1, truncatedCellIndex((hi.x() - min.x()) / dim.x(), nx));
    range.j1 = std::min(ny - 1, truncatedCellIndex((hi.y() - min.y()) / dim.y(), ny));
    range.k1 = std::min(nz - 1, truncatedCellIndex((hi.z() - min.z()) / dim.z(), nz));
    return range;
}

void Grid::fillCells() {
    // The flags and hierarchies below are read from the built lists, so this comes first.
    lists.build();
    // Flags once set stay set: the table only grows.
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (lists.occupied(c)) cells[c] = true;
    }
    buildCellHierarchies();
}

// Starts afresh on each call, since an insertion can change both the lists and which cells are the
// most crowded. The most crowded cells are served first until the budget runs out; equal counts go
// by lower cell, which keeps the choice deterministic.
void Grid::buildCellHierarchies() {
    cellHierarchies.clear();
    hierarchyBits.clear();
    hierarchiesBefore.clear();
    const std::vector<std::uint32_t> counts = lists.listedCounts();
    std::vector<std::pair<std::uint32_t, std::size_t>> crowded;  // count, cell
    for (std::size_t c = 0; c < counts.size(); ++c) {
        if (counts[c] >= MIN_CELL_HIERARCHY_MEMBERS) crowded.emplace_back(counts[c], c);
    }
    std::sort(crowded.begin(), crowded.end(), [](const auto& a, const auto& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    });
    // With 100 objects the budget is 800 members. If ten cells list all 100, the first eight get
    // through and the ninth stops the loop, since 100 > 0.
    std::size_t budget = CELL_HIERARCHY_MEMBERS_PER_OBJECT * listed.size();
    std::vector<std::uint32_t> numbers;
    std::vector<Object3D*> objects;
    for (const auto& [count, c] : crowded) {
        if (count > budget) break;
        // Spent even when build returns null below, so the budget also bounds the number of build
        // attempts.
        budget -= count;
        // Inverts cellIndex: with ny = 4 and nz = 5, cell 47 gives i = 47 / 20 = 2, j = 9 % 4 = 1
        // and k = 2, and (2 * 4 + 1) * 5 + 2 is 47 again.
        const int i = static_cast<int>(c / (static_cast<std::size_t>(ny) * nz));
        const int j = static_cast<int>(c / nz % ny), k = static_cast<int>(c % nz);
        numbers.clear();
        lists.forEachListed(i, j, k, [&](std::uint32_t n) { numbers.push_back(n); });
        objects.clear();
        for (std::uint32_t n : numbers) objects.push_back(listed[n].object);
        HierarchyOptions hierarchyOptions;
        hierarchyOptions.minMembers = MIN_CELL_HIERARCHY_MEMBERS;
        hierarchyOptions.counts = options.cellCounts;
        std::unique_ptr<MemberHierarchy> hierarchy = MemberHierarchy::build(objects, hierarchyOptions);
        if (hierarchy != nullptr) cellHierarchies.push_back(CellHierarchy{c, numbers, objects, std::move(hierarchy)});
    }
    // cellHierarchyOf finds an entry by counting the hierarchies in lower cells, which works only
    // in increasing cell order.
    std::sort(cellHierarchies.begin(), cellHierarchies.end(),
              [](const CellHierarchy& a, const CellHierarchy& b) { return a.cell < b.cell; });
    if (cellHierarchies.empty()) return;
    const std::size_t words = (cells.size() + 63) / 64;
    hierarchyBits.assign(words, 0);
    for (const CellHierarchy& cell : cellHierarchies) hierarchyBits[cell.cell / 64] |= std::uint64_t{1} << (cell.cell % 64);
    hierarchiesBefore.assign(words, 0);
    // A running sum of the set bits. With hierarchies in cells 3, 10 and 70, word 1 gets 2, and
    // cell 70, the lowest set bit of that word, finds entry 2.
    for (std::size_t w = 1; w < words; ++w)
        hierarchiesBefore[w] =
            hierarchiesBefore[w - 1] + static_cast<std::uint32_t>(__builtin_popcountll(hierarchyBits[w - 1]));
}

std::vector<Object3D*> Grid::getObjects(int i, int j, int k) const {
    std::vector<Object3D*> objects;
    lists.forEachListed(i, j, k, [&](std::uint32_t n) { objects.push_back(listed[n].object); });
    return objects;
}

// Tests cell centres only, so a small sphere that contains no centre flags nothing. It sets flags
// without touching the lists, so intersect notices the result only while RENDER_GRID is on.
void Grid::rasterizeSphere(Vec3f center, float radius) {
    Vec3f firstCentre = min + dim * 0.5f;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            for (int k = 0; k < nz; ++k) {
                Vec3f p = firstCentre + Vec3f(i * dim.x(), j * dim.y(), k * dim.z());
                Vec3f offset = p - center;
                if (radius * radius >= offset.Dot3(offset)) cells[cellIndex(i, j, k)] = true;
            }
        }
    }
}

void Grid::setBounds() { bounds = BoundingBox(min, max); }

void Grid::print() { std::cout << "Using grid acceleration: (" << nx << ", " << ny << ", " << nz << ")" << std::endl; }

// Prints one block per x, with a row for each y and a column for each z.
void Grid::printContent() const {
    for (int i = 0; i < nx; ++i) {
        std::cout << "\nXSlice: " << i << "\n";
        for (int j = 0; j < ny; ++j) {
            for (int k = 0; k < nz; ++k) std::cout << (cells[cellIndex(i, j, k)] ? "1 " : "0 ");
            std::cout << "\n";
        }
    }
    std::cout.flush();
}

// Both faces are computed from the index, not summed cell by cell, so the high face of one cell
// equals the low face of the next exactly.
BoundingBox Grid::getCellBox(int i, int j, int k) const {
    return BoundingBox(min + Vec3f(i * dim.x(), j * dim.y(), k * dim.z()),
                       min + Vec3f((i + 1) * dim.x(), (j + 1) * dim.y(), (k + 1) * dim.z()));
}

MarchingInfo Grid::initializeMarchingRay(const Ray& r, float tmin) const {
    return MarchingInfo(min, max, nx, ny, nz, r, tmin);
}

bool Grid::intersect(const Ray& r, Hit& h, float tmin) {
    MarchingInfo mi = initializeMarchingRay(r, tmin);
    // Where no cell lists an object, no step could answer: the walk's counts
    // are those of its set-up, already made.
    if (lists.noneListed() && !RENDER_GRID) return false;
    WalkStamps& stamps = currentRenderContext().walks;
    Walk walk{stamps, stamps.stampsOf(this, listed.size()), stamps.nextWalk()};
    const int cellsX = nx, cellsY = ny, cellsZ = nz;
    const bool renderGrid = RENDER_GRID;
    auto inside = [&](int x, int y, int z) {
        return 0 <= x && x < cellsX && 0 <= y && y < cellsY && 0 <= z && z < cellsZ;
    };
    auto index = [&](int x, int y, int z) { return (static_cast<std::size_t>(x) * cellsY + y) * cellsZ + z; };
    // A cell the walk passes without a look at any list: one that lists
    // nothing (and, for the visualisation, is not flagged). The steps
    // through such cells make no call, so they stay in registers.
    auto passes = [&](int x, int y, int z) {
        if (!inside(x, y, z)) return false;
        std::size_t c = index(x, y, z);
        return !lists.occupied(c) && !(renderGrid && cells[c]);
    };
    std::optional<LineFigures> line;  // formed at the first cell with a hierarchy
    OrderedAsks asks(r, h, tmin);
    bool anyHit = false;
    for (;; mi.nextCell()) {
        // Stops at a cell worth a look or at the first one outside. A ray that misses the grid
        // starts at (-1, -1, -1) and leaves the loop at once.
        mi.nextCellWhile(passes);
        const int x = mi.getX(), y = mi.getY(), z = mi.getZ();
        if (!inside(x, y, z)) break;
        std::size_t c = index(x, y, z);
        if (renderGrid && cells[c]) {
            h.set(mi.getT(), m, mi.getN(), r);
            return true;
        }
        if (!lists.occupied(c)) continue;
        // An object spanning several cells may be hit beyond this one, where a nearer object could
        // still be waiting. Only a hit inside the current cell ends the walk; otherwise it goes on
        // and anyHit remembers the answer.
        bool inCell = false;
        auto accepted = [&] {
            anyHit = true;
            if (getCellBox(x, y, z).isInside(h.getIntersectionPoint())) inCell = true;
        };
        auto askListed = [&](std::uint32_t n) { ask(n, asks, walk, accepted); };
        const CellHierarchy* cell = options.askThroughCellHierarchies ? cellHierarchyOf(c) : nullptr;
        if (cell != nullptr) {
            if (!line) line.emplace(r);
            // Those left unasked are triangles that reject the ray: one test each.
            RayTracingStats::AddNumIntersections(cell->hierarchy->askNeeded(
                cell->objects.size(), *line, [&](std::uint32_t i) { askListed(cell->numbers[i]); }));
        } else {
            lists.forEachListed(x, y, z, askListed);
        }
        // settle may still run accepted, so inCell is read only afterwards.
        asks.settle(accepted);
        if (inCell) return true;
    }
    return anyHit;
}

// Takes one of three ways: a plain ask where no repeat can occur or skipping is off, a stamped ask
// for a fixed test count, and a watched ask for an object whose count is negative.
template <class OnAccept>
void Grid::ask(std::uint32_t n, OrderedAsks& asks, Walk& walk, OnAccept& accepted) const {
    const Listed& entry = listed[n];
    if (!options.skipRepeatedAsks || entry.askedOnce) {
        asks.ask(entry.object, accepted);
        return;
    }
    if (entry.tests >= 0) {
        // In walk 7, an object listed in two cells is stamped 7 at the first; at the second the
        // stamp matches and only its tests are counted.
        if (walk.askedIn[n] == walk.number) {
            // Its nearest hit beyond tmin is fixed for the ray and h.t has not
            // grown since the earlier ask, so the answer is false again.
            RayTracingStats::AddNumIntersections(static_cast<unsigned long long>(entry.tests));
            return;
        }
        walk.askedIn[n] = walk.number;
        asks.ask(entry.object, accepted);
        return;
    }
    // Earlier asks must have reached the hit before its t is noted, or the comparison below would
    // blame this object for their changes.
    asks.settle(accepted);
    const float earlierT = asks.hitT();
    asks.ask(entry.object, accepted);
    // Only a nested grid's visualisation moves a hit farther; then no
    // earlier answer of this walk is settled any more.
    if (!(asks.hitT() <= earlierT)) walk.number = walk.stamps.nextWalk();
}
