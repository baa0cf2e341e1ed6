// silhouette: the depth image of the spheres of "scene4.txt".
#include "programs/depth.h"
#include "programs/settings.h"

#define SCENE_FILE "scene4.txt"
#define DEPTH_IMAGE "scene4_depth.tga"
#define RESOLUTION 512

int main() {
    const RenderLoopSettings loop{threadsSetting(), progressSetting()};
    renderDepthImage(SCENE_FILE, DEPTH_IMAGE, RESOLUTION, loop);
    return 0;
}
