#pragma once

#include "math/vectors.h"
#include "ray/hit.h"
#include "ray/ray.h"

class AreaLight;
class SceneParser;
struct AmbientOcclusion;

// The colour seen along a ray that has hit something: ambient light, the
// light of every light that is not shadowed, and, recursively, mirrored and
// refracted light filtered by the material's reflective and transparent
// colours. Secondary rays go through the scene's root group (in the grid
// renderer a group holding the grid). Immutable: one tracer serves any
// number of rays.
class RayTracer {
public:
    // s: the scene, borrowed. b: the deepest recursion level traced. w: a ray
    // or a material weight not above it spawns no secondary rays. shadows:
    // whether shadow rays are intersected (they are counted either way).
    RayTracer(SceneParser* s, int b, float w, bool shadows);
    virtual ~RayTracer() = default;

    // hit was filled in by intersecting ray; bounces is 0, weight 1 and
    // indexOfRefraction 1 for a primary ray.
    Vec3f traceRay(const Ray& ray, int bounces, float weight, float indexOfRefraction, Hit& hit) const;

    // The direction refracted at a surface with normal `normal` for the
    // direction `incoming` (pointing away from the surface, on the normal's
    // side) and the index ratio `ratio`; (0, 0, 0) on total internal reflection.
    static Vec3f transmission(const Vec3f& incoming, const Vec3f& normal, float ratio);

    // What a secondary ray is cast for: Visibility asks only whether
    // something lies between the hit and a light (shadow rays, and every ray
    // of that kind); Scattered carries light on (mirror and refraction rays).
    enum class Purpose { Visibility, Scattered };
    // The secondary ray leaving `hit` in `direction`, the start of every one
    // the tracer casts; intersected with the lower bound SECONDARY_TMIN.
    // A hit without a point bound starts it at its point. A hit with one (an
    // extension mesh's face, or any surface with --offset-rays) starts it
    // beyond the bound along the face normal, to the side the ray leaves:
    // it cannot meet its own surface again at any scale. A Visibility ray
    // from a smooth face starts from the point lifted towards the corners'
    // tangent planes (TriangleCorners::shadowLift), before that offset.
    static Ray secondaryRay(const Hit& hit, const Vec3f& direction, Purpose purpose);

    // The lower bound of every secondary ray.
    static constexpr float SECONDARY_TMIN = 0.0001f;

private:
    // Adds each unshadowed light's shade to color, light by light in scene order.
    void addDirectLight(const Ray& ray, Hit& hit, Vec3f& color) const;
    // Adds the shade of each of the light's k x k samples that reaches the
    // hit unshadowed, each sample a point light of the light's sample colour.
    void addAreaLight(const Ray& ray, Hit& hit, const AreaLight& light, Vec3f& color) const;
    // The share of the occlusion's cosine-weighted rays from the hit, over
    // the side the ray arrives from, that meet nothing within its distance;
    // each counts as a shadow ray.
    float unoccludedShare(const Ray& ray, const Hit& hit, const AmbientOcclusion& occlusion) const;
    // Whether something lies between the hit's point and a light (or the end
    // of an occlusion ray) `distanceToLight` away along dirToLight. Every ray
    // that asks whether the way from a hit is free starts here.
    bool isShadowed(const Hit& hit, const Vec3f& dirToLight, float distanceToLight) const;
    // Colour arriving along a secondary ray leaving `hit`: the colour of a
    // light's shape it meets first, the traced colour of what it hits, or the
    // background.
    Vec3f traceSecondary(const Hit& hit, const Vec3f& direction, int bounces, float weight,
                         float indexOfRefraction) const;

    SceneParser* theScene;
    int maxBounces;
    bool castShadows;
    float minWeight;
};
