/*
 * Casts the rays of a picture and turns what they meet into colours. render prepares the camera,
 * the image plane and the lights in view once, then scanPixels runs the pixel job on its workers,
 * each with a render context of its own. The job finds the nearest object, lets a closer light
 * shape replace it, and otherwise calls the chosen shading function. ImageContext surrounds a
 * render to supply the trace settings and collect the counts, and checkRenderable has to come
 * before anything that uses the camera.
 */
#include "programs/render.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <vector>

#include "accel/Grid.h"
#include "base/check.h"
#include "base/source_position.h"
#include "base/stage.h"
#include "camera/Camera.h"
#include "camera/image_plane.h"
#include "accel/Group.h"
#include "programs/RayTracer.h"
#include "programs/scan_loop.h"
#include "scene/scene_parser.h"
#include "shading/Material.h"
#include "shading/area_light.h"
#include "shading/light.h"
#include "stats/raytracing_stats.h"

namespace {

// The distance passed on when no object was hit, so that a light shape at any finite distance can
// still be seen.
constexpr float kNothingMet = std::numeric_limits<float>::infinity();

// The area lights whose shapes a camera ray of the image may meet, in their
// order (which settles ties). A light out of view would only cost every
// camera ray its shape test.
std::vector<const AreaLight*> shapesInView(const std::vector<const AreaLight*>& lights, const Camera& camera,
                                           int width, int height) {
    std::vector<const AreaLight*> seen;
    for (const AreaLight* light : lights) {
        Vec3f centre;
        double radius;
        // A light whose boundingBall gives false is left out, and the camera is then not asked
        // about its unset centre and radius.
        if (light->boundingBall(centre, radius) && camera.mayShowBall(centre, radius, width, height))
            seen.push_back(light);
    }
    return seen;
}

}  // namespace

Image render(const PictureSettings& picture, SceneParser* theScene, float t_min, ShadingFunction renderOption,
             const RenderLoopSettings& loop, Grid* grid) {
    const int width = picture.size.width;
    const int height = picture.size.height;
    // The image point divides by the shorter side less one.
    CHECK(std::min(width, height) >= 2);
    Image image(width, height);
    const Vec3f background = theScene->getBackgroundColor();
    Camera* camera = theScene->getCamera();
    // The cast gives both branches a common pointer type, so one intersect call serves the grid
    // and the group.
    Object3D* root = grid != nullptr ? static_cast<Object3D*>(grid) : theScene->getGroup();
    // For a 640x480 picture the divisor is 479, on both axes.
    const ImagePlane plane(width, height, std::min(width, height) - 1, picture.samples);
    const std::vector<const AreaLight*> lightShapes = shapesInView(theScene->getAreaLights(), *camera, width, height);
    scanPixels(width, height, loop, [&](int x, int y) {
        image.SetPixel(x, y, plane.meanColor(x, y, [&](const Vec2f& point, const SampleStream& stream) {
            // Set before the ray is made and shaded, so that code reading the context finds this
            // sub-sample's stream. The context belongs to the worker's thread, so workers do not
            // overwrite each other's.
            currentRenderContext().sampling = stream;
            const Ray r = primaryRay(*camera, plane, point, stream);
            Hit h;
            RayTracingStats::IncrementNumNonShadowRays();
            const bool met = root->intersect(r, h, t_min);
            // The object's distance bounds the search, so a light behind the object does not show
            // through it.
            if (const AreaLight* light = firstShapeMet(lightShapes, r, t_min, met ? h.getT() : kNothingMet))
                return light->shapeColor();
            return met ? renderOption(r, &h, theScene, t_min) : background;
        }));
    });
    return image;
}

Ray primaryRay(const Camera& camera, const ImagePlane& plane, const Vec2f& point, const SampleStream& stream) {
    return camera.hasAperture() ? camera.generateSampleRay(point, plane.lensPoint(stream)) : camera.generateRay(point);
}

// Uses the camera without a null test, so checkRenderable must have passed first.
void checkPictureSize(SceneParser* theScene, const PictureSettings& picture) {
    theScene->getCamera()->checkImageSize(picture.size.width, picture.size.height);
}

void checkRenderable(SceneParser* theScene) {
    const SourcePosition sceneFile{theScene->getSourceName()};
    CHECK_INPUT(theScene->getCamera() != nullptr, sceneFile, "the scene has no camera to render through");
    CHECK_INPUT(theScene->getGroup() != nullptr, sceneFile, "the scene has no Group to render");
}

void printSceneColor(const char* label, const Vec3f& color) {
    std::cout << label << "R: " << color.r() << ", G: " << color.g() << ", B: " << color.b() << std::endl;
}

Vec3f flatShading(const Ray&, Hit* h, SceneParser*, float) { return h->getMaterial()->flatColor(); }

Vec3f depthShading(const Ray&, Hit* h, SceneParser* theScene, float) {
    const StageTraits& traits = traitsOf(theScene->getStage());
    // With a near distance of 8 and a far one of 12, a hit at 9 gives 1 - 1/4 = 0.75, and one at
    // 13 gives -0.25.
    const float v = 1 - (h->getT() - traits.depthLo) / (traits.depthHi - traits.depthLo);
    return Vec3f(v, v, v);
}

Vec3f normalShading(const Ray&, Hit* h, SceneParser*, float) {
    Vec3f normal = h->getNormal();
    // Works on the local copy, so the hit keeps its signed normal: (-0.6, 0, 0.8) is shown as
    // (0.6, 0, 0.8).
    normal.Abs();
    return normal;
}

Vec3f diffuseShading(const Ray&, Hit* h, SceneParser* theScene, float) {
    const Vec3f diffuse = h->getMaterial()->colorAt(*h);
    const Vec3f point = h->getIntersectionPoint();
    const Vec3f normal = h->getShadingNormal();
    Vec3f color = diffuse * theScene->getAmbientLight();
    for (int i = 0; i < theScene->getNumLights(); ++i) {
        Vec3f dir, col;
        float distance;  // not used: no shadows here
        theScene->getLight(i)->getIllumination(point, dir, col, distance);
        const float d = dir.Dot3(normal);
        // A light behind the surface has a negative d; without the test it would darken the sum
        // instead of adding nothing.
        if (d > 0) color += (diffuse * col) * d;
    }
    return color;
}

Vec3f phongShading(const Ray& r, Hit* h, SceneParser* theScene, float) {
    const Material* material = h->getMaterial();
    const Vec3f point = h->getIntersectionPoint();
    Vec3f color = material->colorAt(*h) * theScene->getAmbientLight();
    for (int i = 0; i < theScene->getNumLights(); ++i) {
        Vec3f dir, col;
        float distance;  // not used: no shadows here
        theScene->getLight(i)->getIllumination(point, dir, col, distance);
        // No test of the light's side here: whatever shade returns is added as it is.
        color += material->shade(r, h, dir, col);
    }
    return color;
}

Vec3f rayTrace(const Ray& r, Hit* h, SceneParser* theScene, float) {
    // The tracer holds nothing but the scene and the settings: building it
    // here costs a few stores and allocates nothing.
    const TraceSettings& settings = currentRenderContext().trace;
    const RayTracer tracer(theScene, settings.maxBounces, settings.minWeight, settings.castShadows);
    // Starts at depth 0 with full weight and hands over the hit that render has already found.
    return tracer.traceRay(r, 0, 1.0f, 1.0f, *h);
}

// Members are initialised in their declared order, which matters here: outer must take the current
// context before binding replaces it. Were binding declared first, outer would refer to this
// object's own context and the counts would never reach the one before.
ImageContext::ImageContext(const TraceSettings& trace)
    : context{trace, {}, {}, {}}, outer(currentRenderContext()), binding(context) {}

// The body runs before the members are destroyed, so context still holds the counts that
// scanPixels added to it from its workers.
ImageContext::~ImageContext() { outer.counters.add(context.counters); }
