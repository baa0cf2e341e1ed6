#pragma once

#include <memory>

#include "image/texture.h"
#include "shading/PhongMaterial.h"

// A Phong material whose diffuse colour varies over the surface: at a hit
// with texture coordinates it is the texture there times the material's
// diffuse colour, elsewhere the diffuse colour alone. It holds one texture,
// which several materials may share.
class TexturedPhongMaterial : public PhongMaterial {
public:
    TexturedPhongMaterial(std::shared_ptr<const Texture> texture, const Vec3f& d, const Vec3f& s, float exponent,
                          const Vec3f& t, const Vec3f& r, float index);

    Vec3f shade(const Ray& ray, const Hit* hit, const Vec3f& dirToLight, const Vec3f& lightColor) const override;
    Vec3f colorAt(const Hit& hit) const override;
#ifdef RT_PREVIEW
    // The Phong material with the texture on (defined in preview/).
    void glSetMaterial() const override;
#endif

private:
    std::shared_ptr<const Texture> texture;
};
