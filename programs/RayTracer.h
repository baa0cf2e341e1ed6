#pragma once

#include "math/vectors.h"
#include "ray/hit.h"
#include "ray/ray.h"

class SceneParser;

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
    bool isShadowed(const Hit& hit, const Vec3f& dirToLight, float distanceToLight) const;
    // Colour arriving along a secondary ray leaving `hit`: the traced colour
    // of what it hits, or the background.
    Vec3f traceSecondary(const Hit& hit, const Vec3f& direction, int bounces, float weight,
                         float indexOfRefraction) const;

    SceneParser* theScene;
    int maxBounces;
    bool castShadows;
    float minWeight;
};
