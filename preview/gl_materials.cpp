// The materials as OpenGL materials, for both faces.

#include <GL/gl.h>

#include "shading/Checkerboard.h"
#include "shading/PhongMaterial.h"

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

void PhongMaterial::glSetMaterial() const {
    setColor(GL_AMBIENT_AND_DIFFUSE, diffuseColor);
    setColor(GL_SPECULAR, specularColor);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, clampedShininess(exponent));
}

// The preview shows the whole surface in the even cells' material; the
// pattern appears only in traced images.
void Checkerboard::glSetMaterial() const { material2->glSetMaterial(); }
