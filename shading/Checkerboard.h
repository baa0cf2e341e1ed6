#pragma once

#include "shading/Material.h"

// A 3D chequer of cubic cells of edge `size` filling world space: a point in
// a cell whose three indices sum to an odd number is shaded by material1, to
// an even number by material2. The checkerboard's own colours are black, so
// it gets no ambient light and spawns no reflected or refracted rays.
class Checkerboard : public Material {
public:
    // m1 and m2 are borrowed from the scene's material table.
    Checkerboard(Material* m1, Material* m2, float size);

    Vec3f shade(const Ray& ray, const Hit* hit, const Vec3f& dirToLight, const Vec3f& lightColor) const override;
    void print() const override;
#ifdef RT_PREVIEW
    void glSetMaterial() const override;
#endif

private:
    // The material of the cell holding the world point p.
    const Material* materialAt(const Vec3f& p) const;

    Material* material1;
    Material* material2;
    float size;
};
