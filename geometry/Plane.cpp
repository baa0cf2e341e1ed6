/*
 * Finds the parameter at which a ray crosses the plane and submits it to the inherited acceptance
 * test; both constructors normalise the normal, on which the axis test in setBounds relies.
 */
#include "geometry/Plane.h"

#include <cmath>
#include <iostream>

#include "geometry/point_error.h"
#include "math/vector_text.h"
#include "stats/raytracing_stats.h"
#include "stats/render_context.h"

namespace {

// Below this |normal . direction| the ray counts as parallel; since the
// direction need not be unit length, the threshold scales with it.
constexpr double kParallelLimit = 0.0001;
// A normal component this close to +-1 makes the plane perpendicular to that axis.
constexpr double kAxisTolerance = 0.0001;
constexpr float kHalfExtent = 1000;

Vec3f normalized(Vec3f v) {
    v.Normalize();
    return v;
}

bool alongAxis(float component) { return std::fabs(std::fabs(component) - 1.0) < kAxisTolerance; }

}  // namespace

Plane::Plane(Vec3f normal, float offset, Material* m) : normal(normalized(normal)), offset(offset) { material = m; }

Plane::Plane(Vec3f normal, float offset, Vec3f color)
    : normal(normalized(normal)), offset(offset), colorMaterial(color) {
    material = colorMaterial.get();
}

bool Plane::intersect(const Ray& r, Hit& h, float tmin) {
    bool result = false;
    float denom = normal.Dot3(r.getDirection());
    if (std::fabs(denom) > kParallelLimit) {
        // Puts origin + t * direction into normal . P = offset: normal (0, 1, 0), offset 2, origin
        // (0, 5, 0) and direction (0, -1, 0) give (2 - 5) / -1 = 3.
        float t = (offset - normal.Dot3(r.getOrigin())) / denom;
        if (accepts(t, tmin, h)) {
            h.set(t, material, normal, r);
            if (currentRenderContext().trace.offsetRays)
                h.setBoundedPoint(planePoint(h.getIntersectionPoint(), normal, offset));
            result = true;
        }
    }
    // Counted on a miss too, matching the fixed count of 1 from intersectionTestCount.
    RayTracingStats::IncrementNumIntersections();
    return result;
}

void Plane::setBounds() {
    float ex = kHalfExtent, ey = kHalfExtent, ez = kHalfExtent;
    // A normal of (0, -1, 0) gives a box from (-1000, 0, -1000) to (1000, 0, 1000); a tilted one
    // keeps the full cube.
    if (alongAxis(normal.x())) {
        ex = 0;
    } else if (alongAxis(normal.y())) {
        ey = 0;
    } else if (alongAxis(normal.z())) {
        ez = 0;
    }
    bounds = BoundingBox(Vec3f(-ex, -ey, -ez), Vec3f(ex, ey, ez));
}

void Plane::print() {
    std::cout << "Plane: offset =" << offset << " normal = " << Components{normal};
    colorMaterial.writeSuffix(std::cout);
    std::cout << std::endl;
}
