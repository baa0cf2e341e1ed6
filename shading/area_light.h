#pragma once
// Lights with a size: a parallelogram (QuadLight) and a ball (SphereLight).
// The ray tracer samples such a light at k x k stratified points per shaded
// point, each a point light of 1 / k^2 of the light's colour with a shadow
// ray of its own, so its shadows are soft. Everything else takes it for a
// point light of its full colour at its centre: the shading functions
// without shadows, and the preview (which places the OpenGL light exactly
// there). Camera, mirror and refracted rays see the light's shape in its
// colour; the shape never blocks a shadow ray.
//
// A light of zero size samples its centre point: with samples 1 it shades
// exactly as a PointLight there.

#include <vector>

#include "math/vectors.h"
#include "ray/ray.h"
#include "shading/light.h"

class AreaLight : public PointLight {
public:
    static constexpr int DEFAULT_SAMPLES_PER_SIDE = 4;
    static constexpr int MAX_SAMPLES_PER_SIDE = 16;

    // 1 <= samplesPerSide <= MAX_SAMPLES_PER_SIDE.
    AreaLight(const Vec3f& centre, const Vec3f& c, int samplesPerSide);

    int samplesPerSide() const { return k; }
    // The colour of each of the k x k samples: the light's colour times 1 / k^2.
    Vec3f sampleColor() const { return perSample; }
    // The colour the light's shape is seen in: the light's own, unclamped.
    Vec3f shapeColor() const { return color; }

    // The point of the light that `place` (in the unit square) stands for,
    // as seen from p; false where that point sends no light towards p.
    virtual bool pointFor(const Vec3f& p, const Vec2f& place, Vec3f& onLight) const = 0;
    // The ray's parameter where it first meets the light's shape beyond
    // tmin, or +infinity where it does not.
    virtual float shapeHit(const Ray& ray, float tmin) const = 0;

    const AreaLight* asAreaLight() const override { return this; }
#ifdef RT_PREVIEW
    void glInit(int id) const override;
#endif

private:
    int k;
    Vec3f perSample;
};

// The parallelogram corner + a * edge1 + b * edge2 for a, b in [0, 1]. It
// emits from the side its normal edge1 x edge2 faces, and is seen only from
// there. With a zero normal (a zero edge, or parallel edges) it has no side:
// it lights every side, like the point or segment it is, and is never seen.
class QuadLight : public AreaLight {
public:
    QuadLight(const Vec3f& corner, const Vec3f& edge1, const Vec3f& edge2, const Vec3f& c, int samplesPerSide);

    // corner + place.x * edge1 + place.y * edge2.
    bool pointFor(const Vec3f& p, const Vec2f& place, Vec3f& onLight) const override;
    float shapeHit(const Ray& ray, float tmin) const override;
    void print() const override;

private:
    Vec3f corner, edge1, edge2;
    Vec3f normal;  // edge1 x edge2, not normalised
};

// A ball of light. From a point outside it, its samples are spread over the
// disk of its radius through its centre that faces the point (the outline
// it shows from afar). Radius 0 is a point.
class SphereLight : public AreaLight {
public:
    SphereLight(const Vec3f& center, float radius, const Vec3f& c, int samplesPerSide);

    bool pointFor(const Vec3f& p, const Vec2f& place, Vec3f& onLight) const override;
    float shapeHit(const Ray& ray, float tmin) const override;
    void print() const override;

private:
    float radius;
};

// The area light whose shape the ray meets first beyond tmin and before
// tLimit, or null (ties: the first in the list).
const AreaLight* firstShapeMet(const std::vector<const AreaLight*>& lights, const Ray& ray, float tmin, float tLimit);
