/*
 * Casts parallel rays: each image point gets the same direction, and only the origin shifts, in
 * proportion to `size`.
 */
#include "camera/OrthographicCamera.h"

#include "camera/camera_frame.h"

OrthographicCamera::OrthographicCamera(Vec3f center, Vec3f direction, Vec3f up, float size)
    : center(center), direction(direction), up(up), size(size) {
    // The parameters hide the members, so without `this->` only the arguments would be normalised.
    this->direction.Normalize();
    this->up.Normalize();
}

Ray OrthographicCamera::generateRay(Vec2f point) const {
    Vec3f horizontal;
    // Swapping the operands would mirror the image.
    Vec3f::Cross3(horizontal, direction, up);
    // With size 4, y = 1 starts the ray 2 along `up` from `center`, and y = 0 starts it 2 the
    // other way.
    Vec3f vertical = (up * (point.y() - 0.5f)) * size;
    Vec3f sideways = (horizontal * (point.x() - 0.5f)) * size;
    Vec3f origin = (sideways + vertical) + center;
    return Ray(direction, origin);
}

void OrthographicCamera::print() const {
    camera_frame::print("Orthographic Camera: ", center, direction, up, "\tSize: ", size);
}

void OrthographicCamera::dollyCamera(float dist) { camera_frame::dolly(center, direction, dist); }

void OrthographicCamera::truckCamera(float dx, float dy) { camera_frame::truck(center, direction, up, dx, dy); }

void OrthographicCamera::rotateCamera(float rx, float ry) { camera_frame::orbit(center, direction, up, rx, ry); }
