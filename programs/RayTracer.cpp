#include "programs/RayTracer.h"

#include <cmath>
#include <limits>

#include "accel/Group.h"
#include "math/strata.h"
#include "math/float_error.h"
#include "scene/scene_parser.h"
#include "shading/Material.h"
#include "shading/area_light.h"
#include "shading/light.h"
#include "stats/raytracing_stats.h"
#include "stats/render_context.h"

namespace {

// A refracted direction no longer than this is taken as total internal reflection.
constexpr double MIN_REFRACTED_LENGTH = 0.001;

}  // namespace

RayTracer::RayTracer(SceneParser* s, int b, float w, bool shadows)
    : theScene(s), maxBounces(b), castShadows(shadows), minWeight(w) {}

Vec3f RayTracer::traceRay(const Ray& ray, int bounces, float weight, float indexOfRefraction, Hit& hit) const {
    const Material* material = hit.getMaterial();
    Vec3f color = material->colorAt(hit) * theScene->getAmbientLight();
    const AmbientOcclusion& occlusion = theScene->getAmbientOcclusion();
    if (occlusion.samples > 0 && occlusion.distance > 0) color = color * unoccludedShare(ray, hit, occlusion);
    addDirectLight(ray, hit, color);

    // The weight guards the recursion, not the contribution: a ray that is
    // too faint is still shaded above but spawns nothing.
    if (bounces < maxBounces && weight > minWeight) {
        Vec3f v = ray.getDirection();
        v.Negate();
        float ratio = indexOfRefraction / material->getIndex();
        // The face normal says which side the ray arrives from; the shading
        // normal, on the face normal's side, bends the new rays.
        Vec3f n = hit.getShadingNormal();
        if (v.Dot3(hit.getNormal()) < 0) {  // arriving from inside the surface
            n.Negate();
            ratio = 1 / ratio;
        }

        const float reflectWeight = material->reflectWeight();
        if (reflectWeight > minWeight) {
            const Vec3f c = traceSecondary(hit, Mirror(v, n), bounces + 1, weight * reflectWeight,
                                           indexOfRefraction);
            color += c * material->getReflectiveColor();
        }

        const float transparency = material->transparency();
        if (transparency > minWeight) {
            const Vec3f t = transmission(v, n, ratio);
            if (t.Length() > MIN_REFRACTED_LENGTH) {
                // The refracted ray carries the material's own index, entering or leaving.
                const Vec3f c = traceSecondary(hit, t, bounces + 1, weight * transparency, material->getIndex());
                color += c * material->getTransparentColor();
            }
        }
    }
    return color;
}

void RayTracer::addDirectLight(const Ray& ray, Hit& hit, Vec3f& color) const {
    const Material* material = hit.getMaterial();
    const Vec3f point = hit.getIntersectionPoint();
    for (int i = 0; i < theScene->getNumLights(); ++i) {
        const Light* light = theScene->getLight(i);
        if (const AreaLight* area = light->asAreaLight()) {
            addAreaLight(ray, hit, *area, color);
            continue;
        }
        RayTracingStats::IncrementNumShadowRays();
        Vec3f dir, col;
        float distance;
        light->getIllumination(point, dir, col, distance);
        if (!isShadowed(hit, dir, distance)) color += material->shade(ray, &hit, dir, col);
    }
}

void RayTracer::addAreaLight(const Ray& ray, Hit& hit, const AreaLight& light, Vec3f& color) const {
    const Material* material = hit.getMaterial();
    const Vec3f point = hit.getIntersectionPoint();
    SampleStream& stream = currentRenderContext().sampling;
    const int k = light.samplesPerSide();
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            // Drawn for every sample, lit or not, so that what follows draws
            // the same numbers wherever the point stands.
            const Vec2f place = light.placeOf(i, j, stream.next());
            Vec3f onLight;
            if (!light.pointFor(point, place, onLight)) continue;
            RayTracingStats::IncrementNumShadowRays();
            Vec3f dir = onLight - point;
            const float distance = dir.Normalize();
            if (!isShadowed(hit, dir, distance)) color += material->shade(ray, &hit, dir, light.sampleColor());
        }
    }
}

float RayTracer::unoccludedShare(const Ray& ray, const Hit& hit, const AmbientOcclusion& occlusion) const {
    // Over the side of the surface the ray arrives from.
    Vec3f normal = hit.getShadingNormal();
    if (ray.getDirection().Dot3(hit.getNormal()) > 0) normal.Negate();
    Vec3f a, b;
    axesAcross(normal, a, b);
    SampleStream& stream = currentRenderContext().sampling;
    int open = 0;
    for (int s = 0; s < occlusion.samples; ++s) {
        RayTracingStats::IncrementNumShadowRays();
        const Vec3f dir = cosineWeighted(normal, a, b, stratumOf(occlusion.samples, s).at(stream.next()));
        if (!isShadowed(hit, dir, occlusion.distance)) ++open;
    }
    return float(open) / float(occlusion.samples);
}

bool RayTracer::isShadowed(const Hit& hit, const Vec3f& dirToLight, float distanceToLight) const {
    if (!castShadows) return false;
    const Ray shadowRay = secondaryRay(hit, dirToLight, Purpose::Visibility);
    // Towards a light at infinity whatever lies along the ray casts the
    // shadow: no nearest hit is needed.
    if (std::isinf(distanceToLight)) return theScene->getGroup()->occludes(shadowRay, SECONDARY_TMIN);
    Hit shadowHit;
    if (!theScene->getGroup()->intersect(shadowRay, shadowHit, SECONDARY_TMIN)) return false;
    // Only what lies between the point and the light casts a shadow; every
    // occluder blocks completely, transparent or not.
    return !((shadowHit.getIntersectionPoint() - hit.getIntersectionPoint()).Length() > distanceToLight);
}

Vec3f RayTracer::traceSecondary(const Hit& hit, const Vec3f& direction, int bounces, float weight,
                                float indexOfRefraction) const {
    const Ray secondary = secondaryRay(hit, direction, Purpose::Scattered);
    Hit secondaryHit;
    RayTracingStats::IncrementNumNonShadowRays();
    const bool met = theScene->getGroup()->intersect(secondary, secondaryHit, SECONDARY_TMIN);
    if (const AreaLight* light = firstShapeMet(theScene->getAreaLights(), secondary, SECONDARY_TMIN,
                                               met ? secondaryHit.getT() : std::numeric_limits<float>::infinity()))
        return light->shapeColor();
    if (met) return traceRay(secondary, bounces, weight, indexOfRefraction, secondaryHit);
    return theScene->getBackgroundColor();
}

// The true surface point lies within the hit's error box around its point
// (geometry/point_error.h); the box reaches at most d = |n_x| e_x + |n_y| e_y +
// |n_z| e_z along the face normal n, so the point moved by d along n, to the
// side the ray leaves, has the whole box behind it. The sum is rounded, and
// so is the moved point: each moved component is stepped one float further
// in its direction of travel, which covers both roundings. (The face normal
// is taken as exact; its own rounding tilts the offset by an angle of a few
// u, far inside that margin for any face that is not a sliver.)
Ray RayTracer::secondaryRay(const Hit& hit, const Vec3f& direction, Purpose purpose) {
    if (!hit.hasPointError()) return Ray(direction, hit.getIntersectionPoint());
    Vec3f start = hit.getIntersectionPoint();
    Vec3f error = hit.getPointError();
    if (purpose == Purpose::Visibility) {
        // The lifted point is rounded once more: its box grows by u |start|
        // (gamma(2) as a float is above u, whichever way it rounds).
        start += hit.getShadowLift();
        Vec3f rounding = start;
        rounding.Abs();
        error += rounding * static_cast<float>(float_error::gamma(2));
    }
    Vec3f n = hit.getNormal();
    Vec3f reach = n;
    reach.Abs();
    Vec3f offset = n * reach.Dot3(error);
    if (direction.Dot3(n) < 0) offset.Negate();
    const Vec3f moved = start + offset;
    const auto away = [](float value, float step) {
        return step != 0 ? float_error::nextFloat(value, step > 0) : value;
    };
    return Ray(direction,
               Vec3f(away(moved.x(), offset.x()), away(moved.y(), offset.y()), away(moved.z(), offset.z())));
}

Vec3f RayTracer::transmission(const Vec3f& incoming, const Vec3f& normal, float ratio) {
    const float d = incoming.Dot3(normal);
    const float k = 1 - (1 - d * d) * (ratio * ratio);
    if (!(k >= 0)) return Vec3f(0, 0, 0);  // total internal reflection, or not a number
    Vec3f t = normal * (ratio * d - std::sqrt(k)) - incoming * ratio;
    t.Normalize();
    return t;
}
