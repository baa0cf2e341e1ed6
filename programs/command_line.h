#pragma once
// The ray casters' optional command line. With no arguments a program reads
// its fixed file names; otherwise it may be given options, other names, or
// be asked for its usage or version:
//   <program> [options] [list.txt]            shapes, lumen, voxel: another batch list, or
//                                             a scene named alone (see runBatch)
//   <program> [options] scene.txt image.tga   shapes, lumen, voxel, silhouette: one scene
//   <program> --check-first ...               shapes, lumen, voxel: every entry read and
//                                             its image name looked at before the first render
//   studio [options] [scene.txt] [GLUT options]
//   <program> --help | --version
// The options, GNU style, before the names ("--size 640x480" or
// "--size=640x480"), each at most once:
//   --size W | WxH   the image's width and height (studio: of its `r` render)
//   --samples N      rays per pixel, N = k * k for k from 1 to 16 (with
//                    --jitter any N from 1 to 256)
//   --jitter         each ray at a random point of its cell of the pixel
//   --offset-rays    every surface's secondary rays start off it (for a
//                    stage that casts them: lumen, voxel, studio)
//   --output name    studio only: the file its `r` render writes
//   --camera-out name  studio only: each `r` also writes the camera as a scene-file section there
//   --fit            studio only: the preview fitted to the scene's size (a flag, no value)
//   --fast           every triangle mesh traced by Embree
//   --exact          every triangle mesh traced by its triangles' own test
//                    (shapes, lumen and studio; the others refuse both)
// An image name ends in ".tga", ".png" or ".ppm". A wrong argument is one
// line naming it and the usage line on standard error, and exit status 1.

#include <optional>

#include "base/stage.h"
#include "programs/picture_options.h"
#include "scene/scene_parser.h"

// Which of the forms above a program accepts.
enum class CommandForms {
    Batch,   // a list, or a scene and an image
    Single,  // a scene and an image
    Viewer,  // a scene; every argument that is not the program's own is left for the window toolkit
};

struct CommandLine {
    const char* listFile = nullptr;    // set for a list argument, or a scene named alone
    int listArgument = 0;              // its argument position
    const char* sceneFile = nullptr;   // set for a scene argument
    const char* imageFile = nullptr;   // set with sceneFile where the form has an image
    int sceneArgument = 0;             // the argument positions of sceneFile and imageFile
    int imageArgument = 0;
    bool checkFirst = false;           // --check-first (Batch form only)
    const char* outputFile = nullptr;  // --output (Viewer only)
    const char* cameraOutFile = nullptr;  // --camera-out (Viewer only)
    bool fit = false;                  // --fit (Viewer only)
    std::optional<ImageSize> size;     // --size
    SamplePattern samples;             // --samples and --jitter
    MeshEngine meshEngine = MeshEngine::ByMesh;  // --fast, --exact
    bool offsetRays = false;           // --offset-rays

    // The pictures to render: the size given, or else a square of fixedSide,
    // with the samples given.
    PictureSettings picture(int fixedSide) const {
        return PictureSettings(size.value_or(ImageSize{fixedSide, fixedSide}), samples);
    }
};

// Reads the program's own arguments. --help prints the usage to standard
// output and --version the version, each ending the program with status 0.
// In the Viewer form the arguments read are taken out of argv (argc
// shrinks), so that only the toolkit's remain. The stage says whether the
// mesh engine may be chosen and whether --offset-rays is taken.
CommandLine readCommandLine(int& argc, char** argv, CommandForms forms, Stage stage);
