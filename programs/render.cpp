#include "programs/render.h"

#include <iostream>

#include "accel/Grid.h"
#include "base/check.h"
#include "base/stage.h"
#include "camera/Camera.h"
#include "geometry/Group.h"
#include "programs/RayTracer.h"
#include "programs/scan_loop.h"
#include "scene/scene_parser.h"
#include "shading/Material.h"
#include "shading/light.h"
#include "stats/raytracing_stats.h"

Image render(int resolution, SceneParser* theScene, float t_min, ShadingFunction renderOption, Grid* grid) {
    // The image point divides by resolution - 1.
    CHECK(resolution >= 2);
    Image image(resolution, resolution);
    image.SetAllPixels(theScene->getBackgroundColor());
    Camera* camera = theScene->getCamera();
    Object3D* root = grid != nullptr ? static_cast<Object3D*>(grid) : theScene->getGroup();
    const double last = resolution - 1;
    scanPixels(resolution, [&](int x, int y) {
        // In double, so that the first and last pixels map to exactly 0 and 1.
        const Vec2f pos(float(x / last), float(y / last));
        const Ray r = camera->generateRay(pos);
        Hit h;
        RayTracingStats::IncrementNumNonShadowRays();
        if (root->intersect(r, h, t_min)) image.SetPixel(x, y, renderOption(r, &h, theScene, t_min));
    });
    return image;
}

void checkRenderable(SceneParser* theScene) {
    CHECK(theScene->getCamera() != nullptr);
    CHECK(theScene->getGroup() != nullptr);
}

void printSceneColor(const char* label, const Vec3f& color) {
    std::cout << label << "R: " << color.r() << ", G: " << color.g() << ", B: " << color.b() << std::endl;
}

Vec3f flatShading(const Ray&, Hit* h, SceneParser*, float) { return h->getMaterial()->flatColor(); }

Vec3f depthShading(const Ray&, Hit* h, SceneParser* theScene, float) {
    const StageTraits& traits = traitsOf(theScene->getStage());
    const float v = 1 - (h->getT() - traits.depthLo) / (traits.depthHi - traits.depthLo);
    return Vec3f(v, v, v);
}

Vec3f normalShading(const Ray&, Hit* h, SceneParser*, float) {
    Vec3f normal = h->getNormal();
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
        color += material->shade(r, h, dir, col);
    }
    return color;
}

Vec3f rayTrace(const Ray& r, Hit* h, SceneParser* theScene, float) {
    // The tracer holds nothing but the scene and the settings: building it
    // here costs a few stores and allocates nothing.
    const TraceSettings& settings = currentRenderContext().trace;
    const RayTracer tracer(theScene, settings.maxBounces, settings.minWeight, settings.castShadows);
    return tracer.traceRay(r, 0, 1.0f, 1.0f, *h);
}

ImageContext::ImageContext(const TraceSettings& trace, const RenderLoopSettings& loop, const char* imageName)
    : context{trace, loop, {}, {}}, outer(currentRenderContext()), binding(context) {
    context.loop.label = imageName;
}

ImageContext::~ImageContext() { outer.counters.add(context.counters); }
