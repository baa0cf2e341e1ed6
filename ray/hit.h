#pragma once

#include <limits>

#include "math/vectors.h"
#include "ray/ray.h"

class Material;

// The nearest intersection found so far along one ray. A fresh hit lies at
// t = +infinity, so the first accepted intersection always replaces it.
class Hit {
public:
    Hit() = default;

    // Stores t, the material and the normal unchanged; the point is computed
    // on the ray given, which need not be the ray that found t (a transform
    // sets it again on the world ray).
    void set(float hitT, Material* m, const Vec3f& n, const Ray& r) {
        t = hitT;
        material = m;
        normal = n;
        intersectionPoint = r.pointAtParameter(hitT);
    }

    float getT() const { return t; }
    Material* getMaterial() const { return material; }
    Vec3f getNormal() const { return normal; }
    Vec3f getIntersectionPoint() const { return intersectionPoint; }

private:
    float t = std::numeric_limits<float>::infinity();
    Material* material = nullptr;
    Vec3f normal;
    Vec3f intersectionPoint;
};
