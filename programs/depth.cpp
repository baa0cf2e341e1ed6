/*
 * Renders a scene with primary rays only, as grey depth or as flat material colour. Both renderers
 * run the same pixel loop and differ in the function that turns a hit into a colour and in the
 * fill used where there is none. The program's entry reads and checks the scene, prints it, and
 * only then renders and saves.
 */
#include "programs/depth.h"

#include <algorithm>
#include <limits>

#include "base/stage.h"
#include "camera/Camera.h"
#include "camera/image_plane.h"
#include "accel/Group.h"
#include "programs/render.h"
#include "programs/scan_loop.h"
#include "scene/scene_parser.h"
#include "shading/Material.h"

namespace {

// Each ray gives colorOf(hit) where it hits and colorOf returns true, and
// `fill` elsewhere; each pixel is the mean of its rays' colours.
template <typename ColorOf>
Image renderPixels(const PictureSettings& picture, SceneParser* scene, float tmin, const Vec3f& fill,
                   const RenderLoopSettings& loop, ColorOf colorOf) {
    const int width = picture.size.width;
    const int height = picture.size.height;
    Image image(width, height);
    Camera* camera = scene->getCamera();
    Group* group = scene->getGroup();
    // The shorter side is the divisor: at 640 x 480 both coordinates are divided by 480, so pixels
    // stay square and the longer side sees more.
    const ImagePlane plane(width, height, std::min(width, height), picture.samplesPerSide);
    // Pixels may be spread over threads, so the ray, hit and colour are local to each sample and
    // each call writes only its own pixel.
    scanPixels(width, height, loop, [&](int i, int j) {
        image.SetPixel(i, j, plane.meanColor(i, j, [&](const Vec2f& point) {
            const Ray ray = camera->generateRay(point);
            Hit hit;
            Vec3f color;
            // The order matters: colorOf runs only after a hit, so it may rely on the hit's
            // material being set.
            return group->intersect(ray, hit, tmin) && colorOf(hit, color) ? color : fill;
        }));
    });
    return image;
}

}  // namespace

Image renderDepth(const PictureSettings& picture, SceneParser* scene, float tmin, float near, float far,
                  const RenderLoopSettings& loop) {
    return renderPixels(picture, scene, tmin, Vec3f(0, 0, 0), loop, [near, far](const Hit& hit, Vec3f& color) {
        const float t = hit.getT();
        // Written as a negated conjunction so that a NaN distance fails too and gives the fill.
        // Passing it implies near < far, so the division below has a positive divisor.
        if (!(t < far && t > near)) return false;
        // With near 8 and far 12, a hit at 9 gives 1 - 1/4 = 0.75, a light grey.
        const float v = 1 - (t - near) / (far - near);
        color = Vec3f(v, v, v);
        return true;
    });
}

Image renderColor(const PictureSettings& picture, SceneParser* scene, float tmin, const RenderLoopSettings& loop) {
    return renderPixels(picture, scene, tmin, scene->getBackgroundColor(), loop, [](const Hit& hit, Vec3f& color) {
        color = hit.getMaterial()->flatColor();
        return true;
    });
}

void renderDepthImage(const char* sceneFile, const char* imageFile, const PictureSettings& picture,
                      const RenderLoopSettings& loop) {
    SceneParser scene(sceneFile, Stage::Silhouette);
    checkRenderable(&scene);
    checkPictureSize(&scene, picture);
    scene.getCamera()->print();
    printSceneColor("Background ", scene.getBackgroundColor());
    scene.getGroup()->print();
    Image::CheckPictureName(imageFile);  // a refused name costs no render
    const StageTraits& traits = traitsOf(Stage::Silhouette);
    const ImageContext context{TraceSettings{}};
    // Minus infinity puts no lower limit on the hit distance; the depth window alone then decides
    // what is shown.
    const Image image = renderDepth(picture, &scene, -std::numeric_limits<float>::infinity(), traits.depthLo,
                                    traits.depthHi, loop.labelled(imageFile));
    image.SavePicture(imageFile);
}
