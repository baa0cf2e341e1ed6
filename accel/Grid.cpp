#include "accel/Grid.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "accel/cell_index.h"
#include "accel/raytracing_stats.h"
#include "accel/render_context.h"
#include "base/check.h"
#include "geometry/Group.h"
#include "shading/PhongMaterial.h"

namespace {

// More cells than any scene needs; a grid size read from a file beyond it is refused.
constexpr double MAX_CELLS = 1 << 27;
// The cell lists are indexed by 32-bit offsets.
constexpr double MAX_ENTRIES = 4294967295.0;

// Calls visit(c) for the index c of every cell of the range, in the order
// of cellIndex (i outermost, k innermost).
template <typename Visit>
void forEachCellOf(int i0, int j0, int k0, int i1, int j1, int k1, int ny, int nz, Visit visit) {
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            std::size_t row = (static_cast<std::size_t>(i) * ny + j) * nz;
            for (int k = k0; k <= k1; ++k) visit(row + k);
        }
    }
}

}  // namespace

Grid::Grid(Vec3f min, Vec3f max, int nx, int ny, int nz, Material* m)
    : min(min), max(max), nx(nx), ny(ny), nz(nz), m(m) {
    CHECK(nx > 0 && ny > 0 && nz > 0);
    CHECK_LIMIT(static_cast<double>(nx) * ny * nz, MAX_CELLS, "grid cells");
    dim = Vec3f((max.x() - min.x()) / nx, (max.y() - min.y()) / ny, (max.z() - min.z()) / nz);
    std::size_t count = static_cast<std::size_t>(nx) * ny * nz;
    cellStart.assign(count + 1, 0);
    cells.assign(count, false);
}

Grid::~Grid() = default;

Grid* Grid::make(Group* group, int nx, int ny, int nz) {
    group->setBounds();
    BoundingBox box = group->getBoundingBox();
    auto material = std::make_unique<PhongMaterial>(Vec3f(1, 1, 1));
    Vec3f margin(0.0001f, 0.0001f, 0.0001f);
    auto grid = std::make_unique<Grid>(box.getMin() - margin, box.getMax() + margin, nx, ny, nz, material.get());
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
    listed.push_back(Listed{o, o->intersectionTestCount()});
    ranges.push_back(cellRangeOf(o->getBoundingBox()));
}

Grid::CellRange Grid::cellRangeOf(const BoundingBox& box) const {
    Vec3f lo = box.getMin();
    Vec3f hi = box.getMax();
    CellRange range;
    range.i0 = std::max(0, truncatedCellIndex((lo.x() - min.x()) / dim.x(), nx));
    range.j0 = std::max(0, truncatedCellIndex((lo.y() - min.y()) / dim.y(), ny));
    range.k0 = std::max(0, truncatedCellIndex((lo.z() - min.z()) / dim.z(), nz));
    range.i1 = std::min(nx - 1, truncatedCellIndex((hi.x() - min.x()) / dim.x(), nx));
    range.j1 = std::min(ny - 1, truncatedCellIndex((hi.y() - min.y()) / dim.y(), ny));
    range.k1 = std::min(nz - 1, truncatedCellIndex((hi.z() - min.z()) / dim.z(), nz));
    return range;
}

void Grid::fillCells() {
    // Count the entries per cell, turn the counts into starts, then write the
    // numbers in table order, so that every list is in insertion order.
    std::fill(cellStart.begin(), cellStart.end(), 0);
    for (const CellRange& range : ranges) {
        forEachCellOf(range.i0, range.j0, range.k0, range.i1, range.j1, range.k1, ny, nz,
                      [&](std::size_t c) { ++cellStart[c + 1]; });
    }
    for (std::size_t c = 1; c < cellStart.size(); ++c) {
        CHECK_LIMIT(static_cast<double>(cellStart[c]) + cellStart[c - 1], MAX_ENTRIES, "grid cell entries");
        cellStart[c] += cellStart[c - 1];
    }
    cellEntries.resize(cellStart.back());
    std::vector<std::uint32_t> written(cellStart.begin(), cellStart.end() - 1);
    for (std::uint32_t n = 0; n < ranges.size(); ++n) {
        const CellRange& range = ranges[n];
        forEachCellOf(range.i0, range.j0, range.k0, range.i1, range.j1, range.k1, ny, nz, [&](std::size_t c) {
            cellEntries[written[c]++] = n;
            cells[c] = true;
        });
    }
}

std::vector<Object3D*> Grid::getObjects(int i, int j, int k) const {
    std::size_t c = cellIndex(i, j, k);
    std::vector<Object3D*> objects;
    for (std::uint32_t e = cellStart[c]; e < cellStart[c + 1]; ++e) objects.push_back(listed[cellEntries[e]].object);
    return objects;
}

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

BoundingBox Grid::getCellBox(int i, int j, int k) const {
    return BoundingBox(min + Vec3f(i * dim.x(), j * dim.y(), k * dim.z()),
                       min + Vec3f((i + 1) * dim.x(), (j + 1) * dim.y(), (k + 1) * dim.z()));
}

MarchingInfo Grid::initializeMarchingRay(const Ray& r, float tmin) const {
    return MarchingInfo(min, max, nx, ny, nz, r, tmin);
}

bool Grid::intersect(const Ray& r, Hit& h, float tmin) {
    MarchingInfo mi = initializeMarchingRay(r, tmin);
    WalkStamps& stamps = currentRenderContext().walks;
    Walk walk{stamps, stamps.stampsOf(this, listed.size()), stamps.nextWalk()};
    bool anyHit = false;
    for (int x = mi.getX(), y = mi.getY(), z = mi.getZ();
         0 <= x && x < nx && 0 <= y && y < ny && 0 <= z && z < nz;
         mi.nextCell(), x = mi.getX(), y = mi.getY(), z = mi.getZ()) {
        std::size_t c = cellIndex(x, y, z);
        if (RENDER_GRID && cells[c]) {
            h.set(mi.getT(), m, mi.getN(), r);
            return true;
        }
        std::uint32_t first = cellStart[c];
        std::uint32_t end = cellStart[c + 1];
        if (first == end) continue;
        BoundingBox cellBox = getCellBox(x, y, z);
        bool inCell = false;
        for (std::uint32_t e = first; e < end; ++e) {
            if (ask(cellEntries[e], r, h, tmin, walk)) {
                anyHit = true;
                if (cellBox.isInside(h.getIntersectionPoint())) inCell = true;
            }
        }
        if (inCell) return true;
    }
    return anyHit;
}

bool Grid::ask(std::uint32_t n, const Ray& r, Hit& h, float tmin, Walk& walk) const {
    const Listed& entry = listed[n];
    if (!skipRepeatedAsks) return entry.object->intersect(r, h, tmin);
    if (entry.tests >= 0 && walk.askedIn[n] == walk.number) {
        // Its nearest hit beyond tmin is fixed for the ray and h.t has not
        // grown since the earlier ask, so the answer is false again.
        RayTracingStats::AddNumIntersections(static_cast<unsigned long long>(entry.tests));
        return false;
    }
    float earlierT = h.getT();
    bool hit = entry.object->intersect(r, h, tmin);
    if (entry.tests >= 0) {
        walk.askedIn[n] = walk.number;
    } else if (!(h.getT() <= earlierT)) {
        // Only a nested grid's visualisation moves a hit farther; then no
        // earlier answer of this walk is settled any more.
        walk.number = walk.stamps.nextWalk();
    }
    return hit;
}
