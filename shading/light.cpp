/*
 * Answers, for a shaded point, the direction to a light, its colour and its distance; neither kind
 * of light dims its colour with distance.
 */
#include "shading/light.h"

#include <iostream>
#include <limits>

#include "math/vector_text.h"

DirectionalLight::DirectionalLight(const Vec3f& d, const Vec3f& c) : Light(c), direction(d) { direction.Normalize(); }

void DirectionalLight::getIllumination(const Vec3f&, Vec3f& dir, Vec3f& col, float& distance) const {
    // The stored direction is the way the light travels, so it is negated: light falling along (0,
    // -1, 0) gives (0, 1, 0).
    dir = direction * -1;
    distance = std::numeric_limits<float>::infinity();
    col = color;
}

void DirectionalLight::print() const {
    std::cout << "Directional Light: dir=(" << Components{direction} << ") color=(" << Components{color} << ")"
              << std::endl;
}

PointLight::PointLight(const Vec3f& p, const Vec3f& c) : Light(c), position(p) {}

void PointLight::getIllumination(const Vec3f& p, Vec3f& dir, Vec3f& col, float& distance) const {
    dir = position - p;
    // Measured before Normalize, after which the length would be 1.
    distance = dir.Length();
    dir.Normalize();
    col = color;
}

void PointLight::print() const {
    // Two blanks after the colon: the label and the position field each bring one.
    std::cout << "Point Light: " << " pos=(" << Components{position} << ") color=(" << Components{color} << ")"
              << std::endl;
}
