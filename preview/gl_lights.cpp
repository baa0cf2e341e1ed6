// The lights as OpenGL lights. Called after the viewing transformation is
// loaded, so positions and directions are in world coordinates. No ambient
// term and no attenuation are set: OpenGL's defaults apply.

#include <GL/gl.h>

#include "shading/area_light.h"
#include "shading/light.h"

namespace {

// Ids beyond the eighth OpenGL light all share GL_LIGHT7; the last one wins.
GLenum openGLLight(int id) { return GL_LIGHT0 + ((id >= 0 && id <= 7) ? id : 7); }

void configure(int id, const GLfloat homogeneousPosition[4], const Vec3f& color) {
    GLenum light = openGLLight(id);
    GLfloat rgba[4] = {color.r(), color.g(), color.b(), 1};
    glLightfv(light, GL_POSITION, homogeneousPosition);
    glLightfv(light, GL_DIFFUSE, rgba);
    glLightfv(light, GL_SPECULAR, rgba);
    glEnable(light);
}

}  // namespace

// A light at infinity, placed in the direction the light comes from.
void DirectionalLight::glInit(int id) const {
    GLfloat homogeneous[4] = {-direction.x(), -direction.y(), -direction.z(), 0};
    configure(id, homogeneous, color);
}

// The OpenGL light stands 10 units above the scene position, along world y.
void PointLight::glInit(int id) const {
    GLfloat homogeneous[4] = {position.x(), position.y() + 10, position.z(), 1};
    configure(id, homogeneous, color);
}

// A light with a size stands at its centre, where the tracer's light is
// centred too (no lift: that is the point light's own convention).
void AreaLight::glInit(int id) const {
    GLfloat homogeneous[4] = {position.x(), position.y(), position.z(), 1};
    configure(id, homogeneous, color);
}
