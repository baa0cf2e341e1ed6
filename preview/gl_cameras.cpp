// The cameras' OpenGL side: the projection for the window's shape and the
// viewing transformation. Both are computed in double precision.

#include <GL/glu.h>

#include "camera/OrthographicCamera.h"
#include "camera/PerspectiveCamera.h"

namespace {

const double kNear = 0.5;
const double kFar = 40;

// Eye at center, looking at center + direction.
void lookAlong(const Vec3f& center, const Vec3f& direction, const Vec3f& up) {
    Vec3f target = center + direction;
    gluLookAt(center.x(), center.y(), center.z(), target.x(), target.y(), target.z(), up.x(), up.y(), up.z());
}

}  // namespace

// `size` spans the window's longer side; the shorter side shows proportionally less.
void OrthographicCamera::glInit(int w, int h) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double s = size;
    if (w > h)
        glOrtho(-s / 2, s / 2, -s * h / w / 2, s * h / w / 2, kNear, kFar);
    else
        glOrtho(-s * w / h / 2, s * w / h / 2, -s / 2, s / 2, kNear, kFar);
}

void OrthographicCamera::glPlaceCamera() { lookAlong(center, direction, up); }

// `angle` is the vertical field of view; degrees are taken with 3.14159 for pi.
void PerspectiveCamera::glInit(int w, int h) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(double(angle) * 180 / 3.14159, double(w) / h, kNear, kFar);
}

void PerspectiveCamera::glPlaceCamera() { lookAlong(center, direction, up); }
