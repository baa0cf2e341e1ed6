#include "geometry/BoundingBox.h"

#include <cmath>
#include <limits>

namespace {

Vec3f componentMin(const Vec3f& a, const Vec3f& b) {
    return Vec3f(minOf(a.x(), b.x()), minOf(a.y(), b.y()), minOf(a.z(), b.z()));
}

Vec3f componentMax(const Vec3f& a, const Vec3f& b) {
    return Vec3f(maxOf(a.x(), b.x()), maxOf(a.y(), b.y()), maxOf(a.z(), b.z()));
}

// The parameters at which a ray enters and leaves the slab lo <= x <= hi of
// one axis.
struct SlabSpan {
    float enter, exit;
};

// A zero direction component makes both parameters infinite, so a ray
// parallel to the slab is cut off when it runs outside it and not limited by
// it when it runs strictly inside. A ray running inside one of the slab's two
// planes divides 0 by 0; the faces belong to the box, so that slab does not
// limit it either.
SlabSpan slabSpan(float lo, float hi, float org, float dir) {
    float tLo = (lo - org) / dir;
    float tHi = (hi - org) / dir;
    if (std::isnan(tLo) || std::isnan(tHi)) {
        return {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    }
    return {minOf(tLo, tHi), maxOf(tLo, tHi)};
}

}  // namespace

bool BoundingBox::intersect(const Ray& r, float& tVal, float tMin) const {
    const Vec3f& dir = r.getDirection();
    const Vec3f& org = r.getOrigin();
    SlabSpan x = slabSpan(lo.x(), hi.x(), org.x(), dir.x());
    SlabSpan y = slabSpan(lo.y(), hi.y(), org.y(), dir.y());
    SlabSpan z = slabSpan(lo.z(), hi.z(), org.z(), dir.z());
    float tNear = maxOf(x.enter, maxOf(y.enter, z.enter));
    float tFar = minOf(x.exit, minOf(y.exit, z.exit));
    // Touching an edge or a corner (tFar == tNear) counts as entering.
    if (tFar >= tNear && tNear > tMin) {
        tVal = tNear;
        return true;
    }
    return false;
}

BoundingBox BoundingBox::mergeBox(const BoundingBox& other) const {
    return BoundingBox(componentMin(lo, other.lo), componentMax(hi, other.hi));
}

void BoundingBox::includePoint(const Vec3f& p) {
    lo = componentMin(lo, p);
    hi = componentMax(hi, p);
}

bool BoundingBox::isInside(const Vec3f& p) const { return p.insideBoundingBox(lo, hi); }
