#pragma once
// silhouette's renderers: for a square of one ray per pixel, the rays go
// through the points i / size, j / size (so the image point 1 is never
// used); for any other picture through the image points of
// camera/image_plane.h with the shorter side the divisor, each pixel the mean
// of its k x k rays. The rays meet the root group from tmin on.

#include "image/image.h"
#include "programs/picture_options.h"
#include "programs/scan_loop.h"

class SceneParser;

// Black, except where the nearest hit lies strictly between near and far:
// grey from white at near to black at far.
Image renderDepth(const PictureSettings& picture, SceneParser* scene, float tmin, float near, float far,
                  const RenderLoopSettings& loop);

// The background colour, except where a ray hits: the colour of the material hit.
Image renderColor(const PictureSettings& picture, SceneParser* scene, float tmin, const RenderLoopSettings& loop);

// silhouette's program: reads sceneFile, prints the camera, the background and
// the group, and writes the depth image of the picture's size, with the
// stage's depth window and no lower bound, to imageFile, spreading the pixels
// as `loop` says.
void renderDepthImage(const char* sceneFile, const char* imageFile, const PictureSettings& picture,
                      const RenderLoopSettings& loop);
