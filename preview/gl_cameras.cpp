// The cameras' OpenGL side: the projection for the window's shape and the
// viewing transformation. Both are computed in double precision.

#include <GL/glu.h>

#include "camera/OrthographicCamera.h"
#include "camera/PerspectiveCamera.h"

namespace {

// The depth range of a preview that is not fitted to its scene.
const DepthRange kFixedDepth{0.5, 40};

// Eye at center, looking at center + direction.
void lookAlong(const Vec3f& center, const Vec3f& direction, const Vec3f& up) {
    Vec3f target = center + direction;
    gluLookAt(center.x(), center.y(), center.z(), target.x(), target.y(), target.z(), up.x(), up.y(), up.z());
}

}  // namespace

void OrthographicCamera::glInit(int w, int h) { glInit(w, h, kFixedDepth); }

// `size` spans the window's longer side; the shorter side shows proportionally less.
void OrthographicCamera::glInit(int w, int h, const DepthRange& depth) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double s = size;
    if (w > h)
        glOrtho(-s / 2, s / 2, -s * h / w / 2, s * h / w / 2, depth.nearPlane, depth.farPlane);
    else
        glOrtho(-s * w / h / 2, s * w / h / 2, -s / 2, s / 2, depth.nearPlane, depth.farPlane);
}

void OrthographicCamera::glPlaceCamera() { lookAlong(center, direction, up); }

void PerspectiveCamera::glInit(int w, int h) { glInit(w, h, kFixedDepth); }

// `angle` is the vertical field of view; degrees are taken with 3.14159 for pi.
void PerspectiveCamera::glInit(int w, int h, const DepthRange& depth) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(double(angle) * 180 / 3.14159, double(w) / h, depth.nearPlane, depth.farPlane);
}

void PerspectiveCamera::glPlaceCamera() { lookAlong(center, direction, up); }
