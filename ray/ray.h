#pragma once

#include "math/vectors.h"

// A half-line origin + direction * t. The direction need not have unit
// length: t is measured in units of it, the same way by every object.
class Ray {
public:
    Ray() = default;
    // The direction comes first.
    Ray(const Vec3f& dir, const Vec3f& orig) : direction(dir), origin(orig) {}

    const Vec3f& getOrigin() const { return origin; }
    const Vec3f& getDirection() const { return direction; }
    Vec3f pointAtParameter(float t) const { return origin + direction * t; }

private:
    Vec3f direction;
    Vec3f origin;
};
