#pragma once

#include "math/vectors.h"
#include "ray/ray.h"

// Turns a normalised image position ((0.5, 0.5) is the centre, x to the
// right, y up) into the primary ray cast for it.
class Camera {
public:
    Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
    virtual ~Camera() = default;

    virtual Ray generateRay(Vec2f point) const = 0;
    virtual void print() const = 0;
#ifdef RT_PREVIEW
    // The projection for a window of w x h pixels, and the viewing
    // transformation (both defined in preview/).
    virtual void glInit(int w, int h) = 0;
    virtual void glPlaceCamera() = 0;
#endif
    // Interactive movement: plain vector maths, available without a window.
    virtual void dollyCamera(float dist) = 0;
    virtual void truckCamera(float dx, float dy) = 0;
    virtual void rotateCamera(float rx, float ry) = 0;
};
