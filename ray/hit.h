#pragma once

#include <limits>

#include "math/vectors.h"
#include "ray/ray.h"

class Material;

// The nearest intersection found so far along one ray. A fresh hit lies at
// t = +infinity, so the first accepted intersection always replaces it.
//
// Beside the face normal, which says which side of the surface the ray came
// from, a hit on a mesh face may carry a shading normal interpolated from
// the face's corners, and texture coordinates. Both are cleared by every
// set(), so they always belong to the surface that set the hit.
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
        hasShading = false;
        hasCoordinates = false;
    }

    // Set after set() by a surface that has them.
    void setShadingNormal(const Vec3f& n) {
        shadingNormal = n;
        hasShading = true;
    }
    void setTextureCoordinates(const Vec2f& uv) {
        coordinates = uv;
        hasCoordinates = true;
    }

    // The hit as seen outside a transform: the same t, material and texture
    // coordinates, the normals n and shading (the latter only where the hit
    // has a shading normal), and the point computed on the outer ray r.
    void transformTo(const Vec3f& n, const Vec3f& shading, const Ray& r) {
        normal = n;
        shadingNormal = shading;
        intersectionPoint = r.pointAtParameter(t);
    }
    float getT() const { return t; }
    Material* getMaterial() const { return material; }
    // The face normal.
    Vec3f getNormal() const { return normal; }
    bool hasShadingNormal() const { return hasShading; }
    // The normal light is shaded with: the shading normal, turned to the
    // face normal's side where the two disagree, or else the face normal.
    Vec3f getShadingNormal() const {
        if (!hasShading) return normal;
        Vec3f turned = shadingNormal;
        if (turned.Dot3(normal) < 0) turned.Negate();
        return turned;
    }
    bool hasTextureCoordinates() const { return hasCoordinates; }
    Vec2f getTextureCoordinates() const { return coordinates; }
    Vec3f getIntersectionPoint() const { return intersectionPoint; }

private:
    float t = std::numeric_limits<float>::infinity();
    Material* material = nullptr;
    Vec3f normal;
    Vec3f intersectionPoint;
    Vec3f shadingNormal;
    Vec2f coordinates;
    bool hasShading = false;
    bool hasCoordinates = false;
};
