#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "accel/MarchingInfo.h"
#include "geometry/Object3D.h"
#include "geometry/object3dvector.h"
#include "math/vectors.h"

class Group;
class Material;

// A uniform grid of nx x ny x nz equal cells over a box. Each cell lists the
// objects whose bounding boxes overlap it (groups flattened, transforms and
// nested grids kept whole) and carries an occupancy flag; intersect walks the
// ray through the cells it passes and asks only their objects. The grid does
// not own the objects it lists.
class Grid : public Object3D {
public:
    // Every cell starts with an empty list and a false flag; m is borrowed.
    Grid(Vec3f min, Vec3f max, int nx, int ny, int nz, Material* m);
    ~Grid() override;

    // The grid over a whole scene tree: its box is the group's box widened by
    // 0.0001 on every side. The grid owns the white material it reports.
    static Grid* make(Group* group, int nx, int ny, int nz);

    bool intersect(const Ray& r, Hit& h, float tmin) override;
    // bounds = the grid box; the contents are not touched.
    void setBounds() override;
    void print() override;
#ifdef RT_PREVIEW
    void paint() override;
#endif
    // The objects asked depend on the cells the ray passes.
    int intersectionTestCount() const override { return -1; }

    void insertGroup(Group* group);
    // Lists o in every cell its box overlaps, clamped to the grid.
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
    const Object3DVector& getObjects(int i, int j, int k) const { return objects[cellIndex(i, j, k)]; }
    bool getCell(int i, int j, int k) const { return cells[cellIndex(i, j, k)]; }
    BoundingBox getCellBox(int i, int j, int k) const;

    // The cell visualisation: the walk ends at the first flagged cell, with a
    // hit where the ray enters it, the normal of the face it entered through
    // and the grid's material. Nothing in the programs sets it.
    bool RENDER_GRID = false;
    // Within one walk, an object already asked in an earlier cell answers
    // false again; with this on it is not asked again, and only the tests it
    // would have made are counted. Off gives the plain walk, which yields the
    // same hits and counters.
    bool skipRepeatedAsks = true;

private:
    std::size_t cellIndex(int i, int j, int k) const {
        return (static_cast<std::size_t>(i) * ny + j) * nz + k;
    }
    // Asks o for this walk, or skips an ask repeated within it (see skipRepeatedAsks).
    bool ask(Object3D* o, const Ray& r, Hit& h, float tmin, unsigned long long& walk);

    Vec3f min;
    Vec3f max;
    Vec3f dim;
    // The first blocks of the cell lists; declared before them to outlive them.
    Object3DVector::Slab slab;
    std::unique_ptr<Object3DVector[]> objects;  // cell (i, j, k) at cellIndex(i, j, k)
    int nx, ny, nz;
    Material* m;
    std::vector<bool> cells;  // one bit per cell, at cellIndex(i, j, k)
    std::unique_ptr<Material> ownedMaterial;  // set by make
};
