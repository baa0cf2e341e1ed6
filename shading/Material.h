#pragma once

#include "math/vectors.h"
#include "ray/hit.h"
#include "ray/ray.h"

// How a surface answers light. Materials are owned by the scene; objects,
// hits and checkerboards only point to them.
class Material {
public:
    Material() : indexOfRefraction(1.0f) {}
    explicit Material(const Vec3f& d) : diffuseColor(d), indexOfRefraction(1.0f) {}
    Material(const Vec3f& d, const Vec3f& t, const Vec3f& r, float n)
        : diffuseColor(d), transparentColor(t), reflectiveColor(r), indexOfRefraction(n) {}
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;
    virtual ~Material() = default;

    // The colour one light contributes at the hit: no ambient term, no shadow test.
    virtual Vec3f shade(const Ray& ray, const Hit* hit, const Vec3f& dirToLight, const Vec3f& lightColor) const = 0;
    virtual void print() const = 0;
    // The surface colour at the hit, which ambient light is multiplied
    // with: flatColor(), unless the material varies over the surface.
    virtual Vec3f colorAt(const Hit& hit) const {
        (void)hit;
        return flatColor();
    }
#ifdef RT_PREVIEW
    // Sets the OpenGL material for the preview (defined in preview/).
    virtual void glSetMaterial() const = 0;
#endif

    Vec3f flatColor() const { return diffuseColor; }
    Vec3f getReflectiveColor() const { return reflectiveColor; }
    Vec3f getTransparentColor() const { return transparentColor; }
    float reflectWeight() const { return (reflectiveColor.r() + reflectiveColor.g() + reflectiveColor.b()) / 3; }
    float transparency() const { return (transparentColor.r() + transparentColor.g() + transparentColor.b()) / 3; }
    float getIndex() const { return indexOfRefraction; }

protected:
    Vec3f diffuseColor;
    Vec3f transparentColor;
    Vec3f reflectiveColor;
    float indexOfRefraction;
};

// v reflected about the axis n: n * (2 * v.n) - v. Neither is normalised here.
inline Vec3f Mirror(const Vec3f& v, const Vec3f& n) { return n * (2 * v.Dot3(n)) - v; }
