#pragma once

#include <limits>

#include "math/vectors.h"
#include "ray/ray.h"

class Material;

// A computed point and, per component, a bound on its distance from a point
// of the exact surface it lies on: that point is within [point - error,
// point + error].
struct BoundedPoint {
    Vec3f point;
    Vec3f error;
};

// The nearest intersection found so far along one ray. A fresh hit lies at
// t = +infinity, so the first accepted intersection always replaces it.
//
// Beside the face normal, which says which side of the surface the ray came
// from, a hit on a mesh face may carry a shading normal interpolated from
// the face's corners, and texture coordinates. Both are cleared by every
// set(), so they always belong to the surface that set the hit.
//
// A surface whose secondary rays are to leave it at any scale (an extension
// mesh's faces, and every surface with --offset-rays) also bounds the
// rounding of the point it records, and a smooth face records where its
// shadow rays start above it (see programs/RayTracer.cpp). set() clears both.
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
        hasPointBound = false;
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

    // Set after set(): the point, recomputed, with its bound (`error`, per
    // component, on its distance from a point of the exact surface).
    void setBoundedPoint(const BoundedPoint& p) {
        intersectionPoint = p.point;
        pointError = p.error;
        hasPointBound = true;
        shadowLift = Vec3f();
    }
    // Set after setBoundedPoint() by a smooth face: the displacement from the point to
    // where the face's shadow rays start (zero: the point itself).
    void setShadowLift(const Vec3f& lift) { shadowLift = lift; }

    // The hit as seen outside a transform: the same t, material and texture
    // coordinates, the normals n and shading (the latter only where the hit
    // has a shading normal), and the point computed on the outer ray r.
    void transformTo(const Vec3f& n, const Vec3f& shading, const Ray& r) {
        normal = n;
        shadingNormal = shading;
        intersectionPoint = r.pointAtParameter(t);
    }
    // The same for a hit with a bounded point: the point and lift as the
    // transform maps them.
    void transformTo(const Vec3f& n, const Vec3f& shading, const BoundedPoint& p, const Vec3f& lift) {
        normal = n;
        shadingNormal = shading;
        setBoundedPoint(p);
        setShadowLift(lift);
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
    bool hasPointError() const { return hasPointBound; }
    // Meaningful only where hasPointError().
    Vec3f getPointError() const { return pointError; }
    Vec3f getShadowLift() const { return shadowLift; }

private:
    float t = std::numeric_limits<float>::infinity();
    Material* material = nullptr;
    Vec3f normal;
    Vec3f intersectionPoint;
    Vec3f shadingNormal;
    Vec2f coordinates;
    bool hasShading = false;
    bool hasCoordinates = false;
    bool hasPointBound = false;
    Vec3f pointError;
    Vec3f shadowLift;
};
