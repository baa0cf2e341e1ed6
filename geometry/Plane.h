#pragma once

#include "geometry/Object3D.h"
#include "geometry/owned_color_material.h"

// The infinite plane of the points P with normal . P = offset.
class Plane : public Object3D {
public:
    // The normal is stored normalised (a zero vector stays zero); the offset is
    // not rescaled with it. m is borrowed.
    Plane(Vec3f normal, float offset, Material* m);
    // Owns a material made from the colour and names the colour in its print line.
    Plane(Vec3f normal, float offset, Vec3f color);

    // Reports the stored normal whichever side the ray comes from.
    bool intersect(const Ray& r, Hit& h, float tmin) override;
    // A finite stand-in centred on the origin, flat on the normal's axis.
    void setBounds() override;
    std::optional<BoundingBox> boundedPartsBox() override { return std::nullopt; }
    void print() override;
#ifdef RT_PREVIEW
    void paint() override;
#endif
    int intersectionTestCount() const override { return 1; }

private:
    Vec3f normal;
    float offset;
    OwnedColorMaterial colorMaterial;
};
