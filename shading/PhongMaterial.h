#pragma once

#include "shading/Material.h"

// Diffuse light, unclamped (a light behind the surface subtracts), plus a
// highlight around the mirrored light direction.
class PhongMaterial : public Material {
public:
    // Only a diffuse colour: black highlight, exponent 1. Also the material
    // of shapes' and silhouette's coloured objects, which read flatColor only.
    explicit PhongMaterial(const Vec3f& d);
    PhongMaterial(const Vec3f& d, const Vec3f& s, float exponent, const Vec3f& t, const Vec3f& r, float index);

    Vec3f shade(const Ray& ray, const Hit* hit, const Vec3f& dirToLight, const Vec3f& lightColor) const override;
    void print() const override;
#ifdef RT_PREVIEW
    void glSetMaterial() const override;
#endif

protected:
    // The light from one light, with `diffuse` as the diffuse colour.
    Vec3f shadeWith(const Vec3f& diffuse, const Ray& ray, const Hit* hit, const Vec3f& dirToLight,
                    const Vec3f& lightColor) const;

private:
    Vec3f specularColor;
    float exponent;
};
