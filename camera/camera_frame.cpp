#include "camera/camera_frame.h"

#include <cmath>
#include <iostream>

#include "math/matrix.h"

namespace camera_frame {
namespace {

// Closest the view direction may come to up, and to straight away from it, in radians.
constexpr double kMinTilt = 0.01;
constexpr double kMaxTilt = 3.13;

Vec3f horizontalAxis(const Vec3f& direction, const Vec3f& up) {
    Vec3f horizontal;
    Vec3f::Cross3(horizontal, direction, up);
    horizontal.Normalize();
    return horizontal;
}

// ry limited so that tilt - ry, the angle between up and the rotated direction, stays in range.
float clampTilt(float tilt, float ry) {
    if (double(tilt) - double(ry) > kMaxTilt) return float(double(tilt) - kMaxTilt);
    if (double(tilt) - double(ry) < kMinTilt) return float(double(tilt) - kMinTilt);
    return ry;
}

std::ostream& operator<<(std::ostream& out, const Vec3f& v) {
    return out << v.x() << ", " << v.y() << ", " << v.z();
}

// Below this sine of the angle between them, up and the direction span no
// image plane (their normalised cross product vanishes to rounding).
constexpr float kMinSineToUp = 1e-6f;

}  // namespace

const char* frameFault(const Vec3f& center, const Vec3f& direction, const Vec3f& up) {
    if (!isFinite(center) || !isFinite(direction) || !isFinite(up)) return "a component is not a finite number";
    if (direction.Length() == 0) return "the direction is the zero vector";
    if (up.Length() == 0) return "up is the zero vector";
    Vec3f unitDirection = direction, unitUp = up, horizontal;
    unitDirection.Normalize();
    unitUp.Normalize();
    Vec3f::Cross3(horizontal, unitDirection, unitUp);
    if (!(horizontal.Length() >= kMinSineToUp)) return "up is parallel to the direction";
    return nullptr;
}

void dolly(Vec3f& center, const Vec3f& direction, float dist) { center = center + direction * dist; }

void truck(Vec3f& center, const Vec3f& direction, const Vec3f& up, float dx, float dy) {
    Vec3f horizontal = horizontalAxis(direction, up);
    Vec3f screenUp;
    Vec3f::Cross3(screenUp, horizontal, direction);
    center = center + (horizontal * dx + screenUp * dy);
}

void orbit(Vec3f& center, Vec3f& direction, const Vec3f& up, float rx, float ry) {
    Vec3f horizontal = horizontalAxis(direction, up);
    float tilt = float(std::acos(double(up.Dot3(direction))));
    Matrix rotation = Matrix::MakeAxisRotation(up, rx);
    rotation *= Matrix::MakeAxisRotation(horizontal, clampTilt(tilt, ry));
    rotation.Transform(center);
    rotation.TransformDirection(direction);
}

void print(const char* title, const Vec3f& center, const Vec3f& direction, const Vec3f& up, const char* lensLabel,
           float lensValue) {
    std::cout << title << std::endl;
    std::cout << "\tCentered at: " << center << std::endl;
    std::cout << "\tDirection : " << direction << std::endl;
    std::cout << "\tUp: " << up << std::endl;
    std::cout << lensLabel << lensValue << std::endl;
}

}  // namespace camera_frame
