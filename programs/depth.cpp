#include "programs/depth.h"

#include <limits>

#include "base/stage.h"
#include "camera/Camera.h"
#include "geometry/Group.h"
#include "programs/render.h"
#include "programs/scan_loop.h"
#include "scene/scene_parser.h"
#include "shading/Material.h"

namespace {

// Fills the image with `fill`, then stores colorOf(hit) for every pixel whose
// ray hits, where colorOf returns false to leave the pixel as filled.
template <typename ColorOf>
Image renderPixels(int size, SceneParser* scene, float tmin, const Vec3f& fill, const RenderLoopSettings& loop,
                   ColorOf colorOf) {
    Image image(size, size);
    image.SetAllPixels(fill);
    Camera* camera = scene->getCamera();
    Group* group = scene->getGroup();
    scanPixels(size, loop, [&](int i, int j) {
        const Vec2f point(float(i) / float(size), float(j) / float(size));
        const Ray ray = camera->generateRay(point);
        Hit hit;
        Vec3f color;
        if (group->intersect(ray, hit, tmin) && colorOf(hit, color)) image.SetPixel(i, j, color);
    });
    return image;
}

}  // namespace

Image renderDepth(int size, SceneParser* scene, float tmin, float near, float far, const RenderLoopSettings& loop) {
    return renderPixels(size, scene, tmin, Vec3f(0, 0, 0), loop, [near, far](const Hit& hit, Vec3f& color) {
        const float t = hit.getT();
        if (!(t < far && t > near)) return false;
        const float v = 1 - (t - near) / (far - near);
        color = Vec3f(v, v, v);
        return true;
    });
}

Image renderColor(int size, SceneParser* scene, float tmin, const RenderLoopSettings& loop) {
    return renderPixels(size, scene, tmin, scene->getBackgroundColor(), loop, [](const Hit& hit, Vec3f& color) {
        color = hit.getMaterial()->flatColor();
        return true;
    });
}

void renderDepthImage(const char* sceneFile, const char* imageFile, int size, const RenderLoopSettings& loop) {
    SceneParser scene(sceneFile, Stage::Silhouette);
    checkRenderable(&scene);
    scene.getCamera()->print();
    printSceneColor("Background ", scene.getBackgroundColor());
    scene.getGroup()->print();
    const StageTraits& traits = traitsOf(Stage::Silhouette);
    const ImageContext context{TraceSettings{}};
    const Image image = renderDepth(size, &scene, -std::numeric_limits<float>::infinity(), traits.depthLo,
                                    traits.depthHi, loop.labelled(imageFile));
    image.SaveTGA(imageFile);
}
