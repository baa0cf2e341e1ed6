// studio: shows one fixed scene in an OpenGL window where the mouse moves the
// scene's camera, and ray-traces the current view into "rendering.tga" (or
// the --output file) when `r` is pressed; with --camera-out, each `r` also
// writes that camera as a scene-file section.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "accel/Group.h"
#include "base/check.h"
#include "base/out_of_memory.h"
#include "image/image.h"
#include "preview/glCanvas.h"
#include "programs/command_line.h"
#include "programs/render.h"
#include "programs/settings.h"
#include "scene/camera_section.h"
#include "scene/scene_parser.h"

namespace {

const int RENDER_RESOLUTION = 300;
const char* const RENDER_IMAGE = "rendering.tga";

SceneParser* scene = nullptr;
RenderLoopSettings renderLoop;
PictureSettings renderPicture = RENDER_RESOLUTION;
const char* outputName = nullptr;  // --output; null: RENDER_IMAGE, written as the fixed program writes it
const char* cameraOutName = nullptr;  // --camera-out; null: no camera written
bool offsetRays = false;           // --offset-rays

// Writes the file `name`. A failed write is one line on standard error and
// leaves the window open for the next try: the writer's located line where
// it gives one, else the system's reason.
template <class Write>
void tryWriting(const char* name, Write write) {
    try {
        const check::WorkerMode recordFailures;
        write();
    } catch (const check::WorkerFailure& failure) {
        const int reason = errno;
        const std::size_t firstLineEnd = failure.err.find('\n');
        const bool located = firstLineEnd != std::string::npos && firstLineEnd + 1 < failure.err.size();
        if (located)
            std::fprintf(stderr, "%s\n", failure.err.substr(0, firstLineEnd).c_str());
        else
            std::fprintf(stderr, "%s: cannot write \"%s\": %s\n", check::programName(), name, std::strerror(reason));
    }
}

// The camera as the section --camera-out writes; the view is then rendered
// through the camera that section makes, so that the section renders the
// same bytes elsewhere. It is the same camera, but where the preview's
// rotations left an orthographic direction that no section reads back to
// (camera_section.h): there the two differ by a float step or two.
void writeCamera() {
    const CameraSection section = sectionOf(*scene->getCamera());
    tryWriting(cameraOutName, [&] { writeCameraSection(section, cameraOutName); });
    scene->replaceCamera(section.camera());
}

// The current view through the scene's own root group, replacing any
// earlier rendering.
void renderFunction() {
    TraceSettings trace;
    trace.offsetRays = offsetRays;
    const ImageContext context{trace};
    const char* name = outputName != nullptr ? outputName : RENDER_IMAGE;
    if (cameraOutName != nullptr) writeCamera();
    Image image = render(renderPicture, scene, 0, rayTrace, renderLoop.labelled(name));
    if (outputName == nullptr)
        image.SaveTGA(RENDER_IMAGE);
    else
        tryWriting(outputName, [&] { image.SavePicture(outputName); });
}

}  // namespace

#define SCENE_FILE "scene2_bunny_mesh_5k.txt"

int main(int argc, char** argv) {
    reportOutOfMemory("showing the scene");
    const CommandLine line = readCommandLine(argc, argv, CommandForms::Viewer, Stage::Studio);
    renderLoop = readRunSettings(RunKind::OneImage).loop;
    renderPicture = line.picture(RENDER_RESOLUTION);
    outputName = line.outputFile;
    cameraOutName = line.cameraOutFile;
    offsetRays = line.offsetRays;
    GLCanvas::initializeToolkit(&argc, argv);
    std::cout << "LOADING SCENE..." << std::endl;
    scene = new SceneParser(line.sceneFile != nullptr ? line.sceneFile : SCENE_FILE, Stage::Studio, {},
                            line.meshEngine);
    // The window shows the scene through its camera and draws its root group.
    checkRenderable(scene);
    checkPictureSize(scene, renderPicture);
    if (outputName != nullptr) Image::CheckPictureName(outputName);
    if (cameraOutName != nullptr) checkCameraSectionName(cameraOutName);
    GLCanvas* canvas = new GLCanvas();
    std::cout << "OPENGL RENDER PREVIEW" << std::endl;
    // A mesh beyond the plain subset owes no fixed preview: it is fitted, like any scene with --fit.
    const bool fitted = line.fit || scene->getGroup()->holdsExtensionMesh();
    canvas->initialize(scene, renderFunction, fitted ? Framing::Fitted : Framing::Fixed);
    std::cout << "APPLICATION COMPLETE" << std::endl;
    return 0;
}
