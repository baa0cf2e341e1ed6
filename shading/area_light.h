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
    // Where sample (i, j) (0 <= i, j < k) of the k x k cells of the unit
    // square lies, at `jitter` (in [0, 1)^2) within its cell: the stratified
    // layout of math/strata.h for a square count, sample i * k + j.
    Vec2f placeOf(int i, int j, const Vec2f& jitter) const {
        // One cell: the jitter itself, which is what the sum and product
        // below give exactly for i = j = 0 and 1 / k = 1.
        if (k == 1) return jitter;
        return Vec2f((float(i) + jitter.x()) * inverseK, (float(j) + jitter.y()) * inverseK);
    }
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
    // A ball holding the light's shape, or false where the shape is never
    // seen (then shapeHit never meets it).
    virtual bool boundingBall(Vec3f& centre, double& radius) const = 0;

    const AreaLight* asAreaLight() const override { return this; }
#ifdef RT_PREVIEW
    void glInit(int id) const override;
#endif

private:
    int k;
    float inverseK;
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
    bool boundingBall(Vec3f& centre, double& radius) const override;
    void print() const override;

private:
    Vec3f corner, edge1, edge2;
    Vec3f normal;  // edge1 x edge2, not normalised
    // A point corner + w of the quad's plane is corner + a edge1 + b edge2
    // with a = w . toA and b = w . toB (the cross products of the edges with
    // the normal over its squared length).
    Vec3f toA, toB;
    bool isPoint;  // both edges zero
    bool sided;    // a nonzero normal
};

// A ball of light. From a point outside it, its samples are spread over the
// disk of its radius through its centre that faces the point (the outline
// it shows from afar). Radius 0 is a point.
class SphereLight : public AreaLight {
public:
    SphereLight(const Vec3f& center, float radius, const Vec3f& c, int samplesPerSide);

    bool pointFor(const Vec3f& p, const Vec2f& place, Vec3f& onLight) const override;
    float shapeHit(const Ray& ray, float tmin) const override;
    bool boundingBall(Vec3f& centre, double& radius) const override;
    void print() const override;

private:
    float radius;
};

// The area light whose shape the ray meets first beyond tmin and before
// tLimit, or null (ties: the first in the list). Inline: every camera and
// mirror ray asks, mostly of no light or one.
inline const AreaLight* firstShapeMet(const std::vector<const AreaLight*>& lights, const Ray& ray, float tmin,
                                      float tLimit) {
    const AreaLight* first = nullptr;
    float nearest = tLimit;
    for (const AreaLight* light : lights) {
        const float t = light->shapeHit(ray, tmin);
        if (t < nearest) {
            nearest = t;
            first = light;
        }
    }
    return first;
}
