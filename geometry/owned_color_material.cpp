/*
 * Builds and destroys the owned material where PhongMaterial.h is included, since unique_ptr needs
 * the complete Material type to delete it and the header only forward-declares it.
 */
#include "geometry/owned_color_material.h"

#include "math/vector_text.h"
#include "shading/PhongMaterial.h"

OwnedColorMaterial::OwnedColorMaterial() = default;

OwnedColorMaterial::OwnedColorMaterial(const Vec3f& color) : material(std::make_unique<PhongMaterial>(color)) {}

OwnedColorMaterial::~OwnedColorMaterial() = default;

void OwnedColorMaterial::writeSuffix(std::ostream& out) const {
    if (material) {
        Vec3f color = material->flatColor();
        out << " color: (" << Components{color} << ')';
    }
}
