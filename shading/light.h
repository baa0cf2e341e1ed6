#pragma once

#include "math/vectors.h"

class AreaLight;

// A light tells a shading routine from which direction, with which colour and
// from how far light arrives at a point.
class Light {
public:
    Light() = default;
    explicit Light(const Vec3f& c) : color(c) {}
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;
    virtual ~Light() = default;

    // dir: unit vector from p towards the light; distance: how far the light is
    // (+infinity for a light at infinity). All three outputs are always written.
    virtual void getIllumination(const Vec3f& p, Vec3f& dir, Vec3f& col, float& distance) const = 0;
    virtual void print() const = 0;
#ifdef RT_PREVIEW
    // Configures and enables OpenGL light `id` (defined in preview/).
    virtual void glInit(int id) const = 0;
#endif
    // The light as a light with a size, which the tracer samples point by
    // point; null for a light without one.
    virtual const AreaLight* asAreaLight() const { return nullptr; }

protected:
    Vec3f color;
};

// A light infinitely far away: the same direction everywhere, at distance
// +infinity. (shapes' scenes use it too; they ignore the distance.)
class DirectionalLight : public Light {
public:
    // d is the direction the light travels in, stored normalised (a zero
    // vector stays zero).
    DirectionalLight(const Vec3f& d, const Vec3f& c);

    void getIllumination(const Vec3f& p, Vec3f& dir, Vec3f& col, float& distance) const override;
    void print() const override;
#ifdef RT_PREVIEW
    void glInit(int id) const override;
#endif

private:
    Vec3f direction;
};

// A light at one position, of the same colour at every distance (no
// attenuation).
class PointLight : public Light {
public:
    PointLight(const Vec3f& p, const Vec3f& c);

    void getIllumination(const Vec3f& p, Vec3f& dir, Vec3f& col, float& distance) const override;
    void print() const override;
#ifdef RT_PREVIEW
    void glInit(int id) const override;
#endif

protected:
    Vec3f position;
};
