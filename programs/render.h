#pragma once
// The render loop of the ray casters and the shading functions a driver
// chooses from: one primary ray per pixel, and for every pixel whose ray hits
// something the colour the shading function gives for the hit.

#include "image/image.h"
#include "math/vectors.h"
#include "programs/picture_options.h"
#include "programs/scan_loop.h"
#include "ray/hit.h"
#include "ray/ray.h"
#include "stats/render_context.h"

class Camera;
class Grid;
class ImagePlane;
class SceneParser;

// The colour of a pixel whose primary ray r hit h (r, h, the scene, and the
// primary lower bound tMin, passed through).
using ShadingFunction = Vec3f (*)(const Ray& r, Hit* h, SceneParser* theScene, float tMin);

// The picture's image of the scene seen from its camera, cast through the
// image points of camera/image_plane.h (the shorter side less one the
// divisor): each pixel the mean of its rays' colours, where a ray that hits
// nothing gives the background colour, one that meets the shape of a light
// with a size first gives the light's colour, and one that hits an object
// the shading function's. Each primary ray counts as one non-shadow ray. With a grid, the
// grid is intersected instead of the scene's root group. Each side must be at
// least 2. The pixels are spread as `loop` says.
Image render(const PictureSettings& picture, SceneParser* theScene, float t_min, ShadingFunction renderOption,
             const RenderLoopSettings& loop, Grid* grid = nullptr);

// The primary ray of the sub-sample at `point` whose random numbers are
// `stream`: through its lens point where the camera has an aperture.
Ray primaryRay(const Camera& camera, const ImagePlane& plane, const Vec2f& point, const SampleStream& stream);

// Refuses, at the camera's line in the scene, a picture size its lens cannot show.
void checkPictureSize(SceneParser* theScene, const PictureSettings& picture);

// Refuses a scene without a camera or without a root group, which every
// driver renders through: a line naming the scene file, then the check.
void checkRenderable(SceneParser* theScene);

// One line of the drivers' scene report: label, then "R: r, G: g, B: b".
void printSceneColor(const char* label, const Vec3f& color);

// The material's flat colour.
Vec3f flatShading(const Ray& r, Hit* h, SceneParser* theScene, float tMin);
// Grey falling linearly from white at the stage's near distance to black at
// its far distance; not clamped.
Vec3f depthShading(const Ray& r, Hit* h, SceneParser* theScene, float tMin);
// The normal with each component made positive.
Vec3f normalShading(const Ray& r, Hit* h, SceneParser* theScene, float tMin);
// Ambient plus the diffuse light of every light facing the surface; no shadows.
Vec3f diffuseShading(const Ray& r, Hit* h, SceneParser* theScene, float tMin);
// Ambient plus the material's shade for every light, facing or not; no shadows.
Vec3f phongShading(const Ray& r, Hit* h, SceneParser* theScene, float tMin);
// The recursive ray tracer with the trace settings of the calling thread's
// render context (which the render loop copies from the context bound where
// it was started: the driver's image context, or the process's defaults).
Vec3f rayTrace(const Ray& r, Hit* h, SceneParser* theScene, float tMin);

// The render context of one image: the tracer settings the driver hands
// down, bound to the calling thread while alive. At its end the image's
// counts are added into the context bound before, whose totals the
// statistics report reads.
class ImageContext {
public:
    explicit ImageContext(const TraceSettings& trace);
    ~ImageContext();
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

private:
    RenderContext context;
    RenderContext& outer;
    ContextBinding binding;
};
