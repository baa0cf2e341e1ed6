// The materials as OpenGL materials, for both faces; a textured material
// with its texture.

#include <GL/gl.h>

#include "preview/gl_textures.h"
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
    glBindTexture(GL_TEXTURE_2D, colourTexture(*texture));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glEnable(GL_TEXTURE_2D);
}

// The preview shows the whole surface in the even cells' material; the
// pattern appears only in traced images.
void Checkerboard::glSetMaterial() const { material2->glSetMaterial(); }
