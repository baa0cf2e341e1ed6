// silhouette: the depth image of the spheres of "scene4.txt".
#include "base/out_of_memory.h"
#include "programs/command_line.h"
#include "programs/depth.h"
#include "programs/settings.h"

// Renders a single depth picture through renderDepthImage, with names from the command line or the
// fixed ones below.
#define SCENE_FILE "scene4.txt"
#define DEPTH_IMAGE "scene4_depth.tga"
#define RESOLUTION 512

int main(int argc, char** argv) {
    reportOutOfMemory("rendering the scene");
    const CommandLine line = readCommandLine(argc, argv, CommandForms::Single, Stage::Silhouette);
    const RunSettings settings = readRunSettings(RunKind::OneImage);
    // One test chooses both names, so a scene given by the user is not paired with the default
    // image name.
    const bool named = line.sceneFile != nullptr;
    renderDepthImage(named ? line.sceneFile : SCENE_FILE, named ? line.imageFile : DEPTH_IMAGE,
                     line.picture(RESOLUTION), settings.loop);
    return 0;
}
