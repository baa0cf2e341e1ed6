#pragma once

#include "camera/Camera.h"

// Rays from one eye point, fanned out over the field of view `angle`
// (radians, the full angle between opposite edge midpoints). The offsets
// from the centre map to sines of angles that grow linearly across the image,
// with cos(angle / 2) along the view direction for every ray: not a flat
// image plane.
class PerspectiveCamera : public Camera {
public:
    // direction and up are normalised; nothing makes them perpendicular.
    PerspectiveCamera(Vec3f center, Vec3f direction, Vec3f up, float angle);
    // The same camera seen through a thin lens of diameter `aperture`
    // (>= 0) focused at `focusDistance` (> 0) along the view direction.
    // With aperture 0 it is the camera above in every respect.
    PerspectiveCamera(Vec3f center, Vec3f direction, Vec3f up, float angle, float aperture, float focusDistance);

    Ray generateRay(Vec2f point) const override;
    bool hasAperture() const override { return aperture > 0; }
    // The ray of generateRay(point) meets the plane of focus (perpendicular
    // to the view direction at focusDistance) at a point F; the ray returned
    // starts at the lens point, `lens` mapped onto the lens disk (radius
    // aperture / 2, centred on the eye, perpendicular to the view
    // direction), and runs towards F. The centre of the lens gives
    // generateRay's ray's direction through F exactly. A pinhole ray that
    // never reaches the plane of focus (possible only where up is not
    // perpendicular to direction) is returned as it is.
    Ray generateSampleRay(Vec2f point, Vec2f lens) const override;
    // Proven for a pinhole camera: every ray lies in a cone about the
    // direction (wider where up leans towards the direction).
    bool mayShowBall(const Vec3f& ballCentre, double radius, int width, int height) const override;
    void print() const override;
#ifdef RT_PREVIEW
    void glInit(int w, int h) override;
    void glPlaceCamera() override;
    void glInit(int w, int h, const DepthRange& depth) override;
#endif
    void dollyCamera(float dist) override;
    void truckCamera(float dx, float dy) override;
    // Normalises direction after the rotation.
    void rotateCamera(float rx, float ry) override;
    // The image point grows linearly into the angle, so a longer side sees
    // (longer - 1) / (shorter - 1) times the angle; from 180 degrees on the
    // view folds back on itself, and such a size is refused.
    std::string sizeFault(int width, int height) const override;

    Vec3f getCenter() const override { return center; }
    Vec3f getDirection() const override { return direction; }
    Vec3f getUp() const { return up; }
    float getAngle() const { return angle; }
    float getAperture() const { return aperture; }
    float getFocusDistance() const { return focusDistance; }

private:
    Vec3f center;
    Vec3f direction;
    Vec3f up;
    float angle;
    float aperture = 0;
    float focusDistance = 1;
};
