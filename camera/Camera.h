#pragma once

#include <string>

#include "base/source_position.h"
#include "camera/view_fit.h"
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
    // Whether the rays of an image point start at different points of a
    // lens, and then the ray of `point` through the lens point given by
    // `lens` in the unit square. Without an aperture, generateRay(point).
    virtual bool hasAperture() const { return false; }
    virtual Ray generateSampleRay(Vec2f point, Vec2f lens) const;
    // False only where no ray of a width x height image (sub-samples and
    // jitter included) can pass within `radius` of `ballCentre`, with a wide
    // margin for rounding; true wherever that is not proven.
    virtual bool mayShowBall(const Vec3f& /*ballCentre*/, double /*radius*/, int /*width*/, int /*height*/) const {
        return true;
    }
    virtual void print() const = 0;
#ifdef RT_PREVIEW
    // The projection for a window of w x h pixels, and the viewing
    // transformation (both defined in preview/).
    virtual void glInit(int w, int h) = 0;
    virtual void glPlaceCamera() = 0;
    // The same projection with another depth range (a preview fitted to its scene).
    virtual void glInit(int w, int h, const DepthRange& depth) = 0;
#endif
    // Where the camera stands and where it looks (not always a unit vector).
    virtual Vec3f getCenter() const = 0;
    virtual Vec3f getDirection() const = 0;
    // Interactive movement: plain vector maths, available without a window.
    virtual void dollyCamera(float dist) = 0;
    virtual void truckCamera(float dx, float dy) = 0;
    virtual void rotateCamera(float rx, float ry) = 0;

    // Why the lens cannot show a width x height image cast through the image
    // points of camera/image_plane.h, or "" when it can.
    virtual std::string sizeFault(int width, int height) const;

    // Refuses a size the lens cannot show: a line at the camera's place in
    // the scene saying why, then the check.
    void checkImageSize(int width, int height) const;

    // Where the camera was written, for a refusal found once the image size
    // is known; unknown for a camera not read from a file.
    void setSourcePosition(const SourcePosition& position) { writtenAt = position; }
    const SourcePosition& sourcePosition() const { return writtenAt; }

private:
    SourcePosition writtenAt;
};
