#pragma once
// silhouette's renderers: one ray per pixel through the points i / size,
// j / size (so the image point 1 is never used), intersected with the root
// group from tmin on.

#include "image/image.h"
#include "programs/scan_loop.h"

class SceneParser;

// Black, except where the nearest hit lies strictly between near and far:
// grey from white at near to black at far.
Image renderDepth(int size, SceneParser* scene, float tmin, float near, float far, const RenderLoopSettings& loop);

// The background colour, except where a ray hits: the colour of the material hit.
Image renderColor(int size, SceneParser* scene, float tmin, const RenderLoopSettings& loop);

// silhouette's program: reads sceneFile, prints the camera, the background and
// the group, and writes the depth image of size x size pixels, with the
// stage's depth window and no lower bound, to imageFile, spreading the pixels
// as `loop` says.
void renderDepthImage(const char* sceneFile, const char* imageFile, int size, const RenderLoopSettings& loop);
