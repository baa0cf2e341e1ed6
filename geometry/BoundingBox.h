#pragma once

#include "math/vectors.h"
#include "ray/ray.h"

// Axis-aligned box, a plain value. The default box is the single point (0, 0, 0).
class BoundingBox {
public:
    BoundingBox() = default;
    BoundingBox(const Vec3f& l, const Vec3f& h) : lo(l), hi(h) {}
    virtual ~BoundingBox() = default;
    BoundingBox(const BoundingBox&) = default;
    BoundingBox& operator=(const BoundingBox&) = default;

    Vec3f getMin() const { return lo; }
    Vec3f getMax() const { return hi; }

    // Slab test. On true, tVal is the entry parameter (negative when the origin
    // lies inside and tMin allows it); on false tVal is not written.
    bool intersect(const Ray& r, float& tVal, float tMin) const;

    BoundingBox mergeBox(const BoundingBox& other) const;
    void includePoint(const Vec3f& p);
    // Faces, edges and corners count as inside.
    bool isInside(const Vec3f& p) const;

private:
    Vec3f lo;
    Vec3f hi;
};
