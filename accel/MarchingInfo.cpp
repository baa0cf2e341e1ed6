/*
 * Sets up a ray's walk through a grid: the constructor finds the first cell, the distance across a
 * cell on each axis and the distance to each next boundary. The inline steps in the header then
 * only compare and add. The cell must be final before calculateTNext runs, because the boundaries
 * are derived from it.
 */
#include "accel/MarchingInfo.h"

#include <cmath>
#include <limits>

#include "accel/cell_index.h"
#include "geometry/BoundingBox.h"
#include "stats/raytracing_stats.h"

namespace {

// A zero component counts as 1; dividing by it then makes dt on that axis infinite.
int signOf(float component) { return component < 0 ? -1 : 1; }

// The index of the next boundary plane on one axis, for a walk in direction sign.
int nextBoundary(int current, int sign) { return sign > 0 ? current + 1 : current; }

}  // namespace

MarchingInfo::MarchingInfo(Vec3f min, Vec3f max, int nx, int ny, int nz, const Ray& r, float tMinInitial) {
    const Vec3f& dir = r.getDirection();
    sign[0] = signOf(dir.x());
    sign[1] = signOf(dir.y());
    sign[2] = signOf(dir.z());
    tMin = tMinInitial;
    Vec3f start = r.pointAtParameter(tMinInitial);
    Vec3f grid((max.x() - min.x()) / nx, (max.y() - min.y()) / ny, (max.z() - min.z()) / nz);
    entryNormal = Vec3f(1, 1, 1);
    // With cells 2 wide and a direction component of -0.5, crossing one takes 4.
    dt[0] = std::fabs(grid.x() / dir.x());
    dt[1] = std::fabs(grid.y() / dir.y());
    dt[2] = std::fabs(grid.z() / dir.z());

    if (start.insideBoundingBox(min, max)) {
        // Not clamped: a start on the high face gives an index the walk treats as outside.
        setCellOf(start, min, grid, nx, ny, nz);
        setTNext(calculateTNext(grid, min, start, dir));
    } else {
        float tVal = 0;
        BoundingBox box(min, max);
        // The lower limit is open so that an entry behind the start is reported too and then
        // rejected by the comparison with tMin.
        if (box.intersect(r, tVal, -std::numeric_limits<float>::infinity()) && tVal >= tMin) {
            // tNext is measured from the entry point and advance adds tMin to it, so tMin must
            // move there as well.
            tMin = tVal;
            Vec3f point = r.pointAtParameter(tVal);
            setCellOf(point, min, grid, nx, ny, nz);
            // An entry through a high face lies on the boundary of the last cell.
            if (curr[0] == nx) --curr[0];
            if (curr[1] == ny) --curr[1];
            if (curr[2] == nz) --curr[2];
            setTNext(calculateTNext(grid, min, point, dir));
            entryNormal = entryFaceNormal(point, min, max);
        } else {
            // tNext stays unset here, so a caller must test the cell before stepping, as
            // Grid::intersect does.
            curr[0] = curr[1] = curr[2] = -1;
        }
    }
    // A ray that meets the grid counts two with the one from calculateTNext, a miss only one.
    RayTracingStats::IncrementNumGridCellsTraversed();
    t = tMin;
}

void MarchingInfo::setCellOf(Vec3f point, Vec3f min, Vec3f grid, int nx, int ny, int nz) {
    curr[0] = truncatedCellIndex((point.x() - min.x()) / grid.x(), nx);
    curr[1] = truncatedCellIndex((point.y() - min.y()) / grid.y(), ny);
    curr[2] = truncatedCellIndex((point.z() - min.z()) / grid.z(), nz);
}

// On an edge or corner x wins over y and y over z. The last return serves a point that rounding
// left off every face.
Vec3f MarchingInfo::entryFaceNormal(Vec3f point, Vec3f min, Vec3f max) {
    if (std::fabs(point.x() - min.x()) < EPSILON) return Vec3f(-1, 0, 0);
    if (std::fabs(point.x() - max.x()) < EPSILON) return Vec3f(1, 0, 0);
    if (std::fabs(point.y() - min.y()) < EPSILON) return Vec3f(0, -1, 0);
    if (std::fabs(point.y() - max.y()) < EPSILON) return Vec3f(0, 1, 0);
    if (std::fabs(point.z() - min.z()) < EPSILON) return Vec3f(0, 0, -1);
    if (std::fabs(point.z() - max.z()) < EPSILON) return Vec3f(0, 0, 1);
    return Vec3f(1, 1, 1);
}

Vec3f MarchingInfo::calculateTNext(Vec3f grid, Vec3f min, Vec3f point, Vec3f dir) {
    RayTracingStats::IncrementNumGridCellsTraversed();
    // For min 0, width 2, cell 1 and point 3.5, direction 1 gives (4 - 3.5) / 1 = 0.5 and
    // direction -1 gives (2 - 3.5) / -1 = 1.5.
    float nextX = min.x() + grid.x() * nextBoundary(curr[0], sign[0]);
    float nextY = min.y() + grid.y() * nextBoundary(curr[1], sign[1]);
    float nextZ = min.z() + grid.z() * nextBoundary(curr[2], sign[2]);
    return Vec3f((nextX - point.x()) / dir.x(), (nextY - point.y()) / dir.y(), (nextZ - point.z()) / dir.z());
}

void MarchingInfo::setTNext(Vec3f next) {
    tNext[0] = next.x();
    tNext[1] = next.y();
    tNext[2] = next.z();
}
