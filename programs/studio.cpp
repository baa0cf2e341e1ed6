// studio: shows one fixed scene in an OpenGL window where the mouse moves the
// scene's camera, and ray-traces the current view into "rendering.tga" when
// `r` is pressed.

#include <iostream>

#include "base/out_of_memory.h"
#include "image/image.h"
#include "preview/glCanvas.h"
#include "programs/command_line.h"
#include "programs/render.h"
#include "programs/settings.h"
#include "scene/scene_parser.h"

namespace {

const int RENDER_RESOLUTION = 300;
const char* const RENDER_IMAGE = "rendering.tga";

SceneParser* scene = nullptr;
RenderLoopSettings renderLoop;

// The current view through the scene's own root group, replacing any
// earlier rendering.
void renderFunction() {
    const ImageContext context(TraceSettings{}, renderLoop, RENDER_IMAGE);
    Image image = render(RENDER_RESOLUTION, scene, 0, rayTrace, nullptr);
    image.SaveTGA(RENDER_IMAGE);
}

}  // namespace

#define SCENE_FILE "scene2_bunny_mesh_5k.txt"

int main(int argc, char** argv) {
    reportOutOfMemory("showing the scene");
    const CommandLine line = readCommandLine(argc, argv, CommandForms::Viewer);
    renderLoop = RenderLoopSettings{threadsSetting(), progressSetting()};
    GLCanvas::initializeToolkit(&argc, argv);
    std::cout << "LOADING SCENE..." << std::endl;
    scene = new SceneParser(line.sceneFile != nullptr ? line.sceneFile : SCENE_FILE, Stage::Studio);
    // The window shows the scene through its camera and draws its root group.
    checkRenderable(scene);
    GLCanvas* canvas = new GLCanvas();
    std::cout << "OPENGL RENDER PREVIEW" << std::endl;
    canvas->initialize(scene, renderFunction);
    std::cout << "APPLICATION COMPLETE" << std::endl;
    return 0;
}
