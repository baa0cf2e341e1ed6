// silhouette: the depth image of the spheres of "scene4.txt".
#include "programs/depth.h"

#define SCENE_FILE "scene4.txt"
#define DEPTH_IMAGE "scene4_depth.tga"
#define RESOLUTION 512

int main() {
    renderDepthImage(SCENE_FILE, DEPTH_IMAGE, RESOLUTION);
    return 0;
}
