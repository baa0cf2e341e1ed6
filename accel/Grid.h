#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "accel/MarchingInfo.h"
#include "accel/cell_lists.h"
#include "geometry/Object3D.h"
#include "accel/member_hierarchy.h"
#include "math/vectors.h"

class Group;
class Material;

// How a grid walks, for the tests: each switch off gives the plain walk,
// which yields the same hits and counters.
struct GridOptions {
    // Within one walk, an object already asked in an earlier cell answers
    // false again; with this on it is not asked again, and only the tests it
    // would have made are counted.
    bool skipRepeatedAsks = true;
    // A cell with a hierarchy (see Grid) asks through it; off, it asks its
    // whole list.
    bool askThroughCellHierarchies = true;
    // Where not null, the cells' hierarchies add what their queries did
    // (one thread only).
    HierarchyCounts* cellCounts = nullptr;
};
class OrderedAsks;
class WalkStamps;

// A uniform grid of nx x ny x nz equal cells over a box. Each cell lists the
// objects whose bounding boxes overlap it (groups flattened, transforms and
// nested grids kept whole) and carries an occupancy flag; intersect walks the
// ray through the cells it passes and asks only their objects. The grid does
// not own the objects it lists. The lists take memory in cells plus objects
// (CellLists). A cell listing many triangles (an object stretching the grid
// leaves a model in few cells) gets a member hierarchy over its list, which
// leaves unasked the triangles that provably reject the ray, with the same
// answers and counts. Once filled, the grid is only read: a walk keeps its
// bookkeeping in the calling thread's render context, so threads with
// contexts of their own may walk one grid at the same time.
class Grid : public Object3D {
public:
    // The most cells a grid may have, nx * ny * nz.
    static constexpr double MAX_CELLS = 1 << 20;

    // Every cell starts with an empty list and a false flag; m is borrowed.
    Grid(Vec3f min, Vec3f max, int nx, int ny, int nz, Material* m, const GridOptions& options = GridOptions());
    ~Grid() override;

    // The grid over a whole scene tree: its box is the group's box widened by
    // 0.0001 on every side. The grid owns the white material it reports.
    static Grid* make(Group* group, int nx, int ny, int nz, const GridOptions& options = GridOptions());

    bool intersect(const Ray& r, Hit& h, float tmin) override;
    // bounds = the grid box; the contents are not touched.
    void setBounds() override;
    void print() override;
#ifdef RT_PREVIEW
    void paint() override;
#endif
    // The objects asked depend on the cells the ray passes.
    int intersectionTestCount() const override { return -1; }

    // Lists every object of the tree below group (see insertObject).
    void insertGroup(Group* group);
    // Lists o in every cell its box overlaps, clamped to the grid, after the
    // objects listed before. Each call rebuilds the cell lists: a whole tree
    // goes in with one insertGroup.
    void insertObject(Object3D* o);
    // Flags every cell whose centre lies in the sphere (surface included).
    void rasterizeSphere(Vec3f center, float radius);
    void printContent() const;
    MarchingInfo initializeMarchingRay(const Ray& r, float tmin) const;

    int getNx() const { return nx; }
    int getNy() const { return ny; }
    int getNz() const { return nz; }
    Vec3f getMin() const { return min; }
    Vec3f getMax() const { return max; }
    Vec3f getDim() const { return dim; }
    // The objects listed in cell (i, j, k), in insertion order.
    std::vector<Object3D*> getObjects(int i, int j, int k) const;
    bool getCell(int i, int j, int k) const { return cells[cellIndex(i, j, k)]; }
    BoundingBox getCellBox(int i, int j, int k) const;

    // The cell visualisation: the walk ends at the first flagged cell, with a
    // hit where the ray enters it, the normal of the face it entered through
    // and the grid's material. Nothing in the programs sets it.
    bool RENDER_GRID = false;

private:
    // An object of the grid's table. Its number is its index in the table,
    // which is in insertion order; the cell lists hold numbers.
    struct Listed {
        Object3D* object;
        int tests;  // its intersectionTestCount, taken when it was listed
        // Listed in one cell, with a fixed test count: a walk, which never
        // comes back to a cell, asks it at most once and needs no stamp.
        bool askedOnce;
    };
    // The bookkeeping of one walk for skipping repeated asks: the stamp of
    // every listed object in the calling thread's context, and this walk's number.
    struct Walk {
        WalkStamps& stamps;
        std::uint64_t* askedIn;
        std::uint64_t number;
    };

    std::size_t cellIndex(int i, int j, int k) const {
        return (static_cast<std::size_t>(i) * ny + j) * nz + k;
    }
    CellRange cellRangeOf(const BoundingBox& box) const;
    // Adds o to the table, without rebuilding the cell lists.
    void listObject(Object3D* o);
    void listGroup(Group* group);
    // Rebuilds the cell lists from the table and sets the flags of the cells
    // they fill, and gives each cell of many triangles its hierarchy.
    void fillCells();
    void buildCellHierarchies();
    // Asks listed object n for this walk through asks, or skips an ask
    // repeated within it (see GridOptions); accepted() runs after each
    // accepted hit.
    template <class OnAccept>
    void ask(std::uint32_t n, OrderedAsks& asks, Walk& walk, OnAccept& accepted) const;

    // A cell listing many triangles: its list, the objects listed, their hierarchy.
    struct CellHierarchy {
        std::size_t cell;
        std::vector<std::uint32_t> numbers;
        std::vector<Object3D*> objects;
        std::unique_ptr<MemberHierarchy> hierarchy;
    };
    // Cells listing fewer objects ask their lists plainly.
    static constexpr std::size_t MIN_CELL_HIERARCHY_MEMBERS = 32;
    // The cell hierarchies hold at most this many members per listed object,
    // the most crowded cells first: memory and build time stay in objects,
    // also where objects overlap every cell.
    static constexpr std::size_t CELL_HIERARCHY_MEMBERS_PER_OBJECT = 8;
    // The hierarchy of cell c; null when it has none.
    const CellHierarchy* cellHierarchyOf(std::size_t c) const {
        if (hierarchyBits.empty()) return nullptr;
        const std::uint64_t word = hierarchyBits[c / 64], bit = std::uint64_t{1} << (c % 64);
        if ((word & bit) == 0) return nullptr;
        // The hierarchies are in increasing cell order: this one follows those of the lower cells.
        return &cellHierarchies[hierarchiesBefore[c / 64] +
                                static_cast<std::uint32_t>(__builtin_popcountll(word & (bit - 1)))];
    }

    Vec3f min;
    Vec3f max;
    Vec3f dim;
    std::vector<Listed> listed;
    int nx, ny, nz;
    CellLists lists;  // of the numbers in listed
    std::vector<CellHierarchy> cellHierarchies;  // by increasing cell
    // Bit c % 64 of word c / 64 set: cell c has a hierarchy (empty when no
    // cell has one); and the count of hierarchies in the cells below each
    // word, so that a cell finds its own without a search.
    std::vector<std::uint64_t> hierarchyBits;
    std::vector<std::uint32_t> hierarchiesBefore;
    GridOptions options;
    Material* m;
    std::vector<bool> cells;  // one bit per cell, at cellIndex(i, j, k)
    std::unique_ptr<Material> ownedMaterial;  // set by make
};
