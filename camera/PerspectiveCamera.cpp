#include "camera/PerspectiveCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "camera/camera_frame.h"
#include "math/strata.h"

PerspectiveCamera::PerspectiveCamera(Vec3f center, Vec3f direction, Vec3f up, float angle)
    : center(center), direction(direction), up(up), angle(angle) {
    this->direction.Normalize();
    this->up.Normalize();
}

PerspectiveCamera::PerspectiveCamera(Vec3f center, Vec3f direction, Vec3f up, float angle, float aperture,
                                     float focusDistance)
    : PerspectiveCamera(center, direction, up, angle) {
    this->aperture = aperture;
    this->focusDistance = focusDistance;
}

Ray PerspectiveCamera::generateSampleRay(Vec2f point, Vec2f lens) const {
    const Ray pinhole = generateRay(point);
    if (!hasAperture()) return pinhole;
    const Vec3f d = pinhole.getDirection();
    // How far along the ray the plane of focus lies. With up perpendicular
    // to direction every ray points forward; a tilted up can turn the edge
    // of a wide view away from the plane, and such a ray stays the pinhole's.
    const float cosine = d.Dot3(direction);
    if (!(cosine > 0)) return pinhole;
    const Vec3f focus = center + d * (focusDistance / cosine);
    // The lens's own axes, perpendicular to the view direction even where
    // up is not.
    Vec3f right, lensUp;
    Vec3f::Cross3(right, direction, up);
    right.Normalize();
    Vec3f::Cross3(lensUp, right, direction);
    const Vec2f onDisk = squareToDisk(lens);
    const float radius = aperture / 2;
    const Vec3f origin = (center + right * (onDisk.x() * radius)) + lensUp * (onDisk.y() * radius);
    Vec3f toFocus = focus - origin;
    toFocus.Normalize();
    return Ray(toFocus, origin);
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

namespace {

constexpr double kPi = 3.14159265358979323846;

// `bound` written with four significant digits, rounded down and strictly
// below it, so that the angle named is one the size allows.
std::string justBelow(double bound) {
    const int decimals = std::max(0, 3 - int(std::floor(std::log10(bound))));
    const double scale = std::pow(10.0, decimals);
    double shown = std::floor(bound * scale) / scale;
    if (shown >= bound) shown -= 1 / scale;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, shown);
    return text;
}

std::string degrees(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

std::string PerspectiveCamera::sizeFault(int width, int height) const {
    const int longer = std::max(width, height);
    const int shorter = std::min(width, height);
    const double ratio = double(longer - 1) / double(shorter - 1);
    if (ratio * double(angle) < kPi) return "";
    const double angleDegrees = double(angle) * 180 / kPi;
    return "the camera's angle of " + degrees(angleDegrees) + " degrees is too wide for a " + std::to_string(width) +
           " x " + std::to_string(height) + " image: its longer side would span " +
           degrees(ratio * angleDegrees) + " degrees and fold back on itself; at this size the widest angle is " +
           justBelow(180 / ratio) + " degrees";
}

bool PerspectiveCamera::mayShowBall(const Vec3f& ballCentre, double radius, int width, int height) const {
    if (hasAperture()) return true;
    // The view's frame: w the direction, v the part of up across it (up =
    // k w + |u'| v), h = w x v. A ray's direction is c w + sx (w x up) +
    // sy up = (c + sy k) w + |u'| (sx h + sy v), where |sx| <= sin(reach
    // across) and |sy| <= sin(reach up): an image point lies at most
    // (side / 2 + 1) / (shorter - 1) from the image's centre along a side
    // (sub-samples reach half a pixel past the outer pixels' centres).
    const double w[3] = {direction.x(), direction.y(), direction.z()};
    const double k = double(up.Dot3(direction));
    double v[3] = {up.x() - k * w[0], up.y() - k * w[1], up.z() - k * w[2]};
    const double across = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(across > 1e-3)) return true;
    for (double& x : v) x /= across;
    const double h[3] = {w[1] * v[2] - w[2] * v[1], w[2] * v[0] - w[0] * v[2], w[0] * v[1] - w[1] * v[0]};
    const double divisor = std::min(width, height) - 1;
    const auto sineOfReach = [&](int side) {
        return std::sin(std::min((side / 2.0 + 1) / divisor * double(angle), kPi / 2));
    };
    const double sx = sineOfReach(width), sy = sineOfReach(height);
    const double c = std::cos(angle / 2.0);
    // The slopes the rays take: up or down (sy |u'| / (c + sy k) grows with
    // sy), and sideways (largest where c + sy k is least).
    const double lowest = c - sy * std::fabs(k);
    if (!(lowest > 0)) return true;
    const double slopeUp = sy * across / (c + sy * k), slopeDown = -sy * across / (c - sy * k);
    const double slopeSide = sx * across / lowest;
    // The ball's centre in the frame.
    const double d[3] = {double(ballCentre.x()) - center.x(), double(ballCentre.y()) - center.y(),
                         double(ballCentre.z()) - center.z()};
    const double x = d[0] * h[0] + d[1] * h[1] + d[2] * h[2];
    const double y = d[0] * v[0] + d[1] * v[1] + d[2] * v[2];
    const double z = d[0] * w[0] + d[1] * w[1] + d[2] * w[2];
    const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The shape tests work in float on points as far out as the eye, the
    // ball and the ray's length: their rounding moves a point by far less
    // than 1e-5 of those. 0.01 of the distance is far more than the
    // rounding of the rays' directions (about 1e-6) can turn them.
    const double pad = radius + 1e-5 * (double(center.Length()) + double(ballCentre.Length()) + distance + radius) +
                       0.01 * distance;
    // Every ray runs forward, so the ball is out of view when it lies
    // wholly beyond one of the four planes through the eye that the slopes
    // bound, or behind the eye.
    const auto beyond = [pad](double along, double slope, double z) {
        return (along - slope * z) / std::sqrt(1 + slope * slope) > pad;
    };
    return !(-z > pad || beyond(y, slopeUp, z) || beyond(-y, -slopeDown, z) || beyond(x, slopeSide, z) ||
             beyond(-x, slopeSide, z));
}

void PerspectiveCamera::print() const {
    camera_frame::print("Perspective Camera: ", center, direction, up, "\tAngle: ", angle);
    if (hasAperture()) std::cout << "\tAperture: " << aperture << "\n\tFocus distance: " << focusDistance << std::endl;
}

void PerspectiveCamera::dollyCamera(float dist) { camera_frame::dolly(center, direction, dist); }

void PerspectiveCamera::truckCamera(float dx, float dy) { camera_frame::truck(center, direction, up, dx, dy); }

void PerspectiveCamera::rotateCamera(float rx, float ry) {
    camera_frame::orbit(center, direction, up, rx, ry);
    direction.Normalize();
}
