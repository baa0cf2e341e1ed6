#pragma once

#include "math/vectors.h"
#include "ray/ray.h"

// The state of one ray's walk through the cells of a uniform grid, a 3D
// digital differential analyser. All parameters are measured on the ray
// itself, in units of its (not necessarily unit) direction. A ray that does
// not meet the grid gets the cell (-1, -1, -1).
class MarchingInfo {
public:
    MarchingInfo(Vec3f min, Vec3f max, int nx, int ny, int nz, const Ray& r, float tMinInitial);
    virtual ~MarchingInfo() = default;
    MarchingInfo(const MarchingInfo&) = default;
    MarchingInfo& operator=(const MarchingInfo&) = default;

    // Steps into the neighbouring cell across the nearest boundary, one axis
    // per call (x before y before z on an edge or corner).
    void nextCell();

    int getX() const { return currX; }
    int getY() const { return currY; }
    int getZ() const { return currZ; }
    // Where the ray entered the current cell.
    float getT() const { return t; }
    // Normal of the face the ray entered the current cell through; (1, 1, 1)
    // for the start cell of a ray that starts inside the grid.
    Vec3f getN() const { return normal; }

    // The parameter distances from point to the next boundary on each axis,
    // for the current cell; counts one grid cell traversal.
    Vec3f calculateTNext(Vec3f grid, Vec3f min, Vec3f point, Vec3f dir);

private:
    void setCellOf(Vec3f point, Vec3f min, Vec3f grid, int nx, int ny, int nz);
    static Vec3f entryFaceNormal(Vec3f point, Vec3f min, Vec3f max);

    float tMin;
    float t;
    int currX, currY, currZ;
    int signX, signY, signZ;
    Vec3f dt;
    Vec3f tNext;
    Vec3f normal;
};
