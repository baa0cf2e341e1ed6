/*
 * Phong shading with the diffuse colour looked up per hit: shade() passes the result of colorAt()
 * to shadeWith(), so the texture tints the diffuse part and leaves the highlight alone.
 */
#include "shading/TexturedPhongMaterial.h"

#include <utility>

#include "base/check.h"

TexturedPhongMaterial::TexturedPhongMaterial(std::shared_ptr<const Texture> texture, const Vec3f& d, const Vec3f& s,
                                             float exponent, const Vec3f& t, const Vec3f& r, float index)
    : PhongMaterial(d, s, exponent, t, r, index), texture(std::move(texture)) {
    // The parameter has been moved from by now, so the member is tested through this.
    CHECK(this->texture != nullptr);
}

Vec3f TexturedPhongMaterial::shade(const Ray& ray, const Hit* hit, const Vec3f& dirToLight,
                                   const Vec3f& lightColor) const {
    return shadeWith(colorAt(*hit), ray, hit, dirToLight, lightColor);
}

Vec3f TexturedPhongMaterial::colorAt(const Hit& hit) const {
    if (!hit.hasTextureCoordinates()) return diffuseColor;
    const Vec2f uv = hit.getTextureCoordinates();
    return texture->sample(uv.x(), uv.y()) * diffuseColor;
}
