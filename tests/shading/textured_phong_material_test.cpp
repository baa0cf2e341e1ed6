// The textured Phong material: its diffuse colour is the texture at the
// hit's texture coordinates times Kd, for ambient light (colorAt) and for
// each light (shade); a hit without coordinates shows Kd, as does every
// other material's colorAt its flat colour.

#include "shading/TexturedPhongMaterial.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/vec3f_expect.h"

namespace {

using test_support::expectEqual;

// Left texel red, right texel blue (one row).
std::shared_ptr<const Texture> twoTexels() {
    return std::make_shared<Texture>(2, 1, std::vector<unsigned char>{255, 0, 0, 0, 0, 255});
}

Hit hitFacingUp(const Material* material) {
    Hit hit;
    hit.set(1, const_cast<Material*>(material), Vec3f(0, 0, 1), Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 1)));
    return hit;
}

TEST(TexturedPhongMaterial, TheTextureTimesKdIsTheDiffuseColourAtTheHit) {
    const TexturedPhongMaterial material(twoTexels(), Vec3f(0.5f, 1, 1), Vec3f(0, 0, 0), 1, Vec3f(), Vec3f(), 1);
    Hit hit = hitFacingUp(&material);
    hit.setTextureCoordinates(Vec2f(0.25f, 0.5f));  // the red texel's centre
    expectEqual(material.colorAt(hit), Vec3f(0.5f, 0, 0));
    // A light straight above: the diffuse term is the colour times the light.
    expectEqual(material.shade(Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 1)), &hit, Vec3f(0, 0, 1), Vec3f(1, 1, 0.5f)),
                Vec3f(0.5f, 0, 0));
    hit.setTextureCoordinates(Vec2f(0.75f, 0.5f));  // blue
    expectEqual(material.colorAt(hit), Vec3f(0, 0, 1));
}

TEST(TexturedPhongMaterial, AHitWithoutCoordinatesShowsKdAsAPlainPhongMaterialWould) {
    const TexturedPhongMaterial textured(twoTexels(), Vec3f(0.5f, 1, 1), Vec3f(0.2f, 0.2f, 0.2f), 5, Vec3f(), Vec3f(),
                                         1);
    const PhongMaterial plain(Vec3f(0.5f, 1, 1), Vec3f(0.2f, 0.2f, 0.2f), 5, Vec3f(), Vec3f(), 1);
    const Hit hit = hitFacingUp(&textured);
    expectEqual(textured.colorAt(hit), Vec3f(0.5f, 1, 1));
    expectEqual(plain.colorAt(hit), plain.flatColor());
    const Ray slanted(Vec3f(0.3f, 0, -1), Vec3f(0, 0, 1));
    expectEqual(textured.shade(slanted, &hit, Vec3f(0.6f, 0, 0.8f), Vec3f(1, 1, 1)),
                plain.shade(slanted, &hit, Vec3f(0.6f, 0, 0.8f), Vec3f(1, 1, 1)));
}

}  // namespace
