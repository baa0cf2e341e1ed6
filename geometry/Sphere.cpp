#include "geometry/Sphere.h"

#include <cmath>
#include <iostream>

#include "geometry/point_error.h"
#include "math/vector_text.h"
#include "stats/raytracing_stats.h"
#include "stats/render_context.h"

Sphere::Sphere(Vec3f center, float radius, Material* m, SphereRoots roots)
    : center(center), radius(radius), roots(roots) {
    material = m;
}

Sphere::Sphere(Vec3f center, float radius, Vec3f color, SphereRoots roots)
    : center(center), radius(radius), roots(roots), colorMaterial(color) {
    material = colorMaterial.get();
}

// B is half the linear coefficient, so the roots are (-B +- sqrt(B*B - A*C)) / A.
bool Sphere::chooseRoot(const Vec3f& oc, const Vec3f& d, float tmin, float& t) const {
    float B = oc.Dot3(d);
    float C = oc.Dot3(oc) - radius * radius;
    if (roots == SphereRoots::UnitDirectionSmaller) {
        // d is taken as a unit vector: A = 1.
        float disc = B * B - C;
        if (!(disc >= 0)) return false;
        float s = std::sqrt(disc);
        t = minOf(-B - s, -B + s);
        return true;
    }
    float A = d.Dot3(d);
    // A negative or undefined discriminant is a miss; zero is a tangent ray.
    float disc = B * B - A * C;
    if (!(disc >= 0)) return false;
    float s = std::sqrt(disc);
    float t1 = (-B + s) / A;
    float t0 = (-B - s) / A;
    if (roots == SphereRoots::Smaller) {
        t = minOf(t0, t1);
    } else if (t0 > tmin && t1 > tmin) {
        t = minOf(t0, t1);
    } else if (t0 > tmin) {
        t = t0;
    } else {
        t = t1;  // the exit point of a ray that starts inside
    }
    return true;
}

bool Sphere::intersect(const Ray& r, Hit& h, float tmin) {
    RayTracingStats::IncrementNumIntersections();
    const Vec3f& d = r.getDirection();
    Vec3f oc = r.getOrigin() - center;
    float t;
    if (!chooseRoot(oc, d, tmin, t)) return false;
    if (!accepts(t, tmin, h)) return false;
    // From the centre to the hit point: outwards, also for a ray from inside.
    Vec3f normal = oc + d * t;
    normal.Normalize();
    h.set(t, material, normal, r);
    if (currentRenderContext().trace.offsetRays) h.setBoundedPoint(spherePoint(h.getIntersectionPoint(), center, radius));
    return true;
}

void Sphere::setBounds() {
    Vec3f extent(radius, radius, radius);
    bounds = BoundingBox(center - extent, center + extent);
}

void Sphere::print() {
    std::cout << "Sphere: pos @(" << Components{center} << ") radius = " << radius;
    colorMaterial.writeSuffix(std::cout);
    std::cout << std::endl;
}
