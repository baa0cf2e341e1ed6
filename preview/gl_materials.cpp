// The materials as OpenGL materials, for both faces; a textured material
// with its texture.

#include <GL/gl.h>
#include <GL/glu.h>

#include <unordered_map>

#include "shading/Checkerboard.h"
#include "shading/PhongMaterial.h"
#include "shading/TexturedPhongMaterial.h"

namespace {

void setColor(GLenum parameter, const Vec3f& color) {
    GLfloat rgba[4] = {color.r(), color.g(), color.b(), 1};
    glMaterialfv(GL_FRONT_AND_BACK, parameter, rgba);
}

// OpenGL accepts shininess in [0, 128] only.
float clampedShininess(float exponent) {
    float shininess = 4 * exponent;
    if (shininess > 128) return 128;
    if (shininess < 0) return 0;
    return shininess;
}

// The OpenGL texture of a decoded image, made on its first use and kept for
// the rest of the run (several materials may share one image). Mip-mapped,
// repeated in both directions like the traced lookup, and filtered
// linearly between texels and between levels.
GLuint textureObject(const Texture& texture) {
    static std::unordered_map<std::uint64_t, GLuint> made;  // by serial
    const auto found = made.find(texture.serial());
    if (found != made.end()) return found->second;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Rows of three bytes are not padded to four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The image's bottom row first, as OpenGL takes it for t = 0.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, texture.width(), texture.height(), GL_RGB, GL_UNSIGNED_BYTE,
                      texture.rgbBytes());
    made.emplace(texture.serial(), name);
    return name;
}

}  // namespace

// Texturing is off for a material without a texture.
void PhongMaterial::glSetMaterial() const {
    glDisable(GL_TEXTURE_2D);
    setColor(GL_AMBIENT_AND_DIFFUSE, diffuseColor);
    setColor(GL_SPECULAR, specularColor);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, clampedShininess(exponent));
}

// The lit colour is multiplied by the texture, as the traced diffuse colour
// is; the highlight is added after, so the texture does not darken it.
void TexturedPhongMaterial::glSetMaterial() const {
    PhongMaterial::glSetMaterial();
    glBindTexture(GL_TEXTURE_2D, textureObject(*texture));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glEnable(GL_TEXTURE_2D);
}

// The preview shows the whole surface in the even cells' material; the
// pattern appears only in traced images.
void Checkerboard::glSetMaterial() const { material2->glSetMaterial(); }
