#pragma once

#include "base/stage.h"
#include "geometry/Object3D.h"
#include "geometry/owned_color_material.h"

class Sphere : public Object3D {
public:
    // m is borrowed. The radius is stored unchanged, whatever its value.
    Sphere(Vec3f center, float radius, Material* m, SphereRoots roots = SphereRoots::Full);
    // Owns a material made from the colour and names the colour in its print line.
    Sphere(Vec3f center, float radius, Vec3f color, SphereRoots roots);

    bool intersect(const Ray& r, Hit& h, float tmin) override;
    void setBounds() override;
    void print() override;
#ifdef RT_PREVIEW
    void paint() override;
#endif
    int intersectionTestCount() const override { return 1; }

private:
    // The candidate parameter under the root rule, or false when the ray's
    // line misses the sphere.
    bool chooseRoot(const Vec3f& oc, const Vec3f& d, float tmin, float& t) const;

    Vec3f center;
    float radius;
    SphereRoots roots;
    OwnedColorMaterial colorMaterial;
};
