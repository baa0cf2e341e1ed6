#pragma once

#include <cmath>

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
    // Steps on (as nextCell) for as long as pass(x, y, z) holds of the
    // current cell; no step when it fails at once.
    template <typename Pass>
    void nextCellWhile(Pass pass);

    int getX() const { return curr[0]; }
    int getY() const { return curr[1]; }
    int getZ() const { return curr[2]; }
    // Where the ray entered the current cell.
    float getT() const { return t; }
    // Normal of the face the ray entered the current cell through; (1, 1, 1)
    // for the start cell of a ray that starts inside the grid.
    Vec3f getN() const;
    // The axis (0, 1, 2) of the last step; -1 before the first.
    int lastStepAxis() const { return steppedAxis; }

    // Tolerance of the entry face and step tie tests, compared in double.
    static constexpr double EPSILON = 0.0001;
    // The same test on a float without the conversion: a float x has
    // double(x) < EPSILON exactly when x < STEP_TIE (the float after
    // 0.0001f, which lies below EPSILON).
    static constexpr float STEP_TIE = 0x1.a36e3p-14f;

    // The parameter distances from point to the next boundary on each axis,
    // for the current cell; counts one grid cell traversal.
    Vec3f calculateTNext(Vec3f grid, Vec3f min, Vec3f point, Vec3f dir);

private:
    void setCellOf(Vec3f point, Vec3f min, Vec3f grid, int nx, int ny, int nz);
    void setTNext(Vec3f next);
    // One step of the walk on the given state.
    void advance(float next[3], int cell[3], float& entered, int& axis) const;
    static Vec3f entryFaceNormal(Vec3f point, Vec3f min, Vec3f max);


    float tMin;
    float t;
    // Per axis: the current cell, the direction of the walk (-1 or 1), the
    // parameter distance across one cell and to the next boundary.
    int curr[3];
    int sign[3];
    float dt[3];
    float tNext[3];
    int steppedAxis = -1;
    Vec3f entryNormal;  // the face entered through, until the first step
};

// Each axis written out with constant indices, so that a walk whose state
// sits in local variables keeps it in registers.
inline void MarchingInfo::advance(float next[3], int cell[3], float& entered, int& axis) const {
    float mn = minOf(next[0], minOf(next[1], next[2]));
    if (std::fabs(next[0] - mn) < STEP_TIE) {
        cell[0] += sign[0];
        entered = tMin + next[0];
        next[0] = next[0] + dt[0];
        axis = 0;
    } else if (std::fabs(next[1] - mn) < STEP_TIE) {
        cell[1] += sign[1];
        entered = tMin + next[1];
        next[1] = next[1] + dt[1];
        axis = 1;
    } else {
        cell[2] += sign[2];
        entered = tMin + next[2];
        next[2] = next[2] + dt[2];
        axis = 2;
    }
}

inline void MarchingInfo::nextCell() { advance(tNext, curr, t, steppedAxis); }

template <typename Pass>
void MarchingInfo::nextCellWhile(Pass pass) {
    float next[3] = {tNext[0], tNext[1], tNext[2]};
    int cell[3] = {curr[0], curr[1], curr[2]};
    float entered = t;
    int axis = steppedAxis;
    while (pass(cell[0], cell[1], cell[2])) advance(next, cell, entered, axis);
    for (int k = 0; k < 3; ++k) {
        tNext[k] = next[k];
        curr[k] = cell[k];
    }
    t = entered;
    steppedAxis = axis;
}

inline Vec3f MarchingInfo::getN() const {
    if (steppedAxis < 0) return entryNormal;
    float n[3] = {0, 0, 0};
    n[steppedAxis] = static_cast<float>(-sign[steppedAxis]);
    return Vec3f(n[0], n[1], n[2]);
}
