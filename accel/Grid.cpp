#include "accel/Grid.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "accel/cell_index.h"
#include "accel/raytracing_stats.h"
#include "base/check.h"
#include "geometry/Group.h"
#include "shading/PhongMaterial.h"

namespace {

// More cells than any scene needs; a grid size read from a file beyond it is refused.
constexpr double MAX_CELLS = 1 << 27;

// The walk stamps objects with its own number; a fresh number forgets every
// earlier walk at once. 0 is the stamp of an object no walk has asked.
unsigned long long lastWalk = 0;
unsigned long long nextWalk() { return ++lastWalk; }

}  // namespace

Grid::Grid(Vec3f min, Vec3f max, int nx, int ny, int nz, Material* m)
    : min(min), max(max), nx(nx), ny(ny), nz(nz), m(m) {
    CHECK(nx > 0 && ny > 0 && nz > 0);
    CHECK_LIMIT(static_cast<double>(nx) * ny * nz, MAX_CELLS, "grid cells");
    dim = Vec3f((max.x() - min.x()) / nx, (max.y() - min.y()) / ny, (max.z() - min.z()) / nz);
    std::size_t count = static_cast<std::size_t>(nx) * ny * nz;
    objects.reset(new Object3DVector[count]);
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
    for (Object3D* o = group->firstObject(); o != nullptr; o = group->nextObject()) {
        if (o->isGroup) {
            insertGroup(static_cast<Group*>(o));
        } else {
            insertObject(o);
        }
    }
}

void Grid::insertObject(Object3D* o) {
    o->gridMark.tests = o->intersectionTestCount();
    BoundingBox box = o->getBoundingBox();
    Vec3f lo = box.getMin();
    Vec3f hi = box.getMax();
    int i0 = std::max(0, truncatedCellIndex((lo.x() - min.x()) / dim.x(), nx));
    int j0 = std::max(0, truncatedCellIndex((lo.y() - min.y()) / dim.y(), ny));
    int k0 = std::max(0, truncatedCellIndex((lo.z() - min.z()) / dim.z(), nz));
    int i1 = std::min(nx - 1, truncatedCellIndex((hi.x() - min.x()) / dim.x(), nx));
    int j1 = std::min(ny - 1, truncatedCellIndex((hi.y() - min.y()) / dim.y(), ny));
    int k1 = std::min(nz - 1, truncatedCellIndex((hi.z() - min.z()) / dim.z(), nz));
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            for (int k = k0; k <= k1; ++k) {
                objects[cellIndex(i, j, k)].addObject(o, &slab);
                cells[cellIndex(i, j, k)] = true;
            }
        }
    }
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
    unsigned long long walk = nextWalk();
    bool anyHit = false;
    for (int x = mi.getX(), y = mi.getY(), z = mi.getZ();
         0 <= x && x < nx && 0 <= y && y < ny && 0 <= z && z < nz;
         mi.nextCell(), x = mi.getX(), y = mi.getY(), z = mi.getZ()) {
        if (RENDER_GRID && cells[cellIndex(x, y, z)]) {
            h.set(mi.getT(), m, mi.getN(), r);
            return true;
        }
        Object3DVector& list = objects[cellIndex(x, y, z)];
        int count = list.getNumObjects();
        if (count == 0) continue;
        BoundingBox cellBox = getCellBox(x, y, z);
        bool inCell = false;
        for (int n = 0; n < count; ++n) {
            if (ask(list.getObject(n), r, h, tmin, walk)) {
                anyHit = true;
                if (cellBox.isInside(h.getIntersectionPoint())) inCell = true;
            }
        }
        if (inCell) return true;
    }
    return anyHit;
}

bool Grid::ask(Object3D* o, const Ray& r, Hit& h, float tmin, unsigned long long& walk) {
    if (!skipRepeatedAsks) return o->intersect(r, h, tmin);
    Object3D::GridMark& mark = o->gridMark;
    if (mark.tests >= 0 && mark.walk == walk) {
        // Its nearest hit beyond tmin is fixed for the ray and h.t has not
        // grown since the earlier ask, so the answer is false again.
        RayTracingStats::AddNumIntersections(static_cast<unsigned long long>(mark.tests));
        return false;
    }
    float earlierT = h.getT();
    bool hit = o->intersect(r, h, tmin);
    if (mark.tests >= 0) {
        mark.walk = walk;
    } else if (!(h.getT() <= earlierT)) {
        // Only a nested grid's visualisation moves a hit farther; then no
        // earlier answer of this walk is settled any more.
        walk = nextWalk();
    }
    return hit;
}
