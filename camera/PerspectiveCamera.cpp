#include "camera/PerspectiveCamera.h"

#include <cmath>

#include "camera/camera_frame.h"

PerspectiveCamera::PerspectiveCamera(Vec3f center, Vec3f direction, Vec3f up, float angle)
    : center(center), direction(direction), up(up), angle(angle) {
    this->direction.Normalize();
    this->up.Normalize();
}

Ray PerspectiveCamera::generateRay(Vec2f point) const {
    // The offsets are rounded to float; their sines and the cosine are taken
    // in double and rounded to float before they scale a vector.
    float ax = float((double(point.x()) - 0.5) * double(angle));
    float ay = float((double(point.y()) - 0.5) * double(angle));
    Vec3f horizontal;
    Vec3f::Cross3(horizontal, direction, up);
    float sy = float(std::sin(double(ay)));
    float sx = float(std::sin(double(ax)));
    float c = float(std::cos(angle / 2.0));
    Vec3f d = ((direction * c) + (horizontal * sx)) + (up * sy);
    d.Normalize();
    return Ray(d, center);
}

void PerspectiveCamera::print() const {
    camera_frame::print("Perspective Camera: ", center, direction, up, "\tAngle: ", angle);
}

void PerspectiveCamera::dollyCamera(float dist) { camera_frame::dolly(center, direction, dist); }

void PerspectiveCamera::truckCamera(float dx, float dy) { camera_frame::truck(center, direction, up, dx, dy); }

void PerspectiveCamera::rotateCamera(float rx, float ry) {
    camera_frame::orbit(center, direction, up, rx, ry);
    direction.Normalize();
}
