#include "accel/MarchingInfo.h"

#include <cmath>
#include <limits>

#include "accel/cell_index.h"
#include "geometry/BoundingBox.h"
#include "stats/raytracing_stats.h"

namespace {

// Tolerance of the entry face and step tie tests, compared in double.
constexpr double EPSILON = 0.0001;

int signOf(float component) { return component < 0 ? -1 : 1; }

// The index of the next boundary plane on one axis, for a walk in direction sign.
int nextBoundary(int current, int sign) { return sign > 0 ? current + 1 : current; }

}  // namespace

MarchingInfo::MarchingInfo(Vec3f min, Vec3f max, int nx, int ny, int nz, const Ray& r, float tMinInitial) {
    const Vec3f& dir = r.getDirection();
    signX = signOf(dir.x());
    signY = signOf(dir.y());
    signZ = signOf(dir.z());
    tMin = tMinInitial;
    Vec3f start = r.pointAtParameter(tMinInitial);
    Vec3f grid((max.x() - min.x()) / nx, (max.y() - min.y()) / ny, (max.z() - min.z()) / nz);
    normal = Vec3f(1, 1, 1);
    dt = Vec3f(std::fabs(grid.x() / dir.x()), std::fabs(grid.y() / dir.y()), std::fabs(grid.z() / dir.z()));

    if (start.insideBoundingBox(min, max)) {
        // Not clamped: a start on the high face gives an index the walk treats as outside.
        setCellOf(start, min, grid, nx, ny, nz);
        tNext = calculateTNext(grid, min, start, dir);
    } else {
        float tVal = 0;
        BoundingBox box(min, max);
        if (box.intersect(r, tVal, -std::numeric_limits<float>::infinity()) && tVal >= tMin) {
            tMin = tVal;
            Vec3f point = r.pointAtParameter(tVal);
            setCellOf(point, min, grid, nx, ny, nz);
            // An entry through a high face lies on the boundary of the last cell.
            if (currX == nx) --currX;
            if (currY == ny) --currY;
            if (currZ == nz) --currZ;
            tNext = calculateTNext(grid, min, point, dir);
            normal = entryFaceNormal(point, min, max);
        } else {
            currX = currY = currZ = -1;
        }
    }
    RayTracingStats::IncrementNumGridCellsTraversed();
    t = tMin;
}

void MarchingInfo::setCellOf(Vec3f point, Vec3f min, Vec3f grid, int nx, int ny, int nz) {
    currX = truncatedCellIndex((point.x() - min.x()) / grid.x(), nx);
    currY = truncatedCellIndex((point.y() - min.y()) / grid.y(), ny);
    currZ = truncatedCellIndex((point.z() - min.z()) / grid.z(), nz);
}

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
    float nextX = min.x() + grid.x() * nextBoundary(currX, signX);
    float nextY = min.y() + grid.y() * nextBoundary(currY, signY);
    float nextZ = min.z() + grid.z() * nextBoundary(currZ, signZ);
    return Vec3f((nextX - point.x()) / dir.x(), (nextY - point.y()) / dir.y(), (nextZ - point.z()) / dir.z());
}

void MarchingInfo::nextCell() {
    float mn = tNext.Min();
    if (std::fabs(tNext.x() - mn) < EPSILON) {
        currX += signX;
        t = tMin + tNext.x();
        tNext.Set(tNext.x() + dt.x(), tNext.y(), tNext.z());
        normal = Vec3f(static_cast<float>(-signX), 0, 0);
    } else if (std::fabs(tNext.y() - mn) < EPSILON) {
        currY += signY;
        t = tMin + tNext.y();
        tNext.Set(tNext.x(), tNext.y() + dt.y(), tNext.z());
        normal = Vec3f(0, static_cast<float>(-signY), 0);
    } else {
        currZ += signZ;
        t = tMin + tNext.z();
        tNext.Set(tNext.x(), tNext.y(), tNext.z() + dt.z());
        normal = Vec3f(0, 0, static_cast<float>(-signZ));
    }
}
