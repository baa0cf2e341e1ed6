#pragma once
// The batch drivers of shapes, lumen and voxel: a list file of
// "RENDER scene image" entries, each scene rendered into its image. One
// driver for all three; what differs comes from the stage table (grid,
// statistics) and from the program's DriverConfig.

#include <memory>
#include <string>

#include "accel/Grid.h"
#include "base/stage.h"
#include "accel/Group.h"
#include "image/image.h"
#include "programs/command_line.h"
#include "programs/render.h"
#include "programs/settings.h"

class SceneParser;

// Each program sets the fields it needs by name; the rest keep these defaults.
struct DriverConfig {
    Stage stage = Stage::Shapes;             // the scene language read
    ShadingFunction shading = flatShading;
    PictureSettings picture = 512;           // image size and samples per pixel
    int gridDimension = 0;                   // grid cells per axis to render through; 0: no grid
    bool printsStatistics = false;           // the statistics report after each image
    TraceSettings tracer;                    // for rayTrace
    const char* startLine = nullptr;         // printed before the list is worked through, or null
    const char* endLine = nullptr;           // printed after it, or null
    RenderLoopSettings loop;                 // threads and progress line of every image
    Shard shard;                             // which of the list's entries this run renders
    bool checksFirst = false;                // every scene read and every image name looked at first
    MeshEngine meshEngine = MeshEngine::ByMesh;  // how meshes are traced, where the stage lets them be chosen
    std::string emptyListHint;               // added to the line of a list without entries
};

// A program's whole run: its start line, renderAll(listFile), its end line.
void runBatch(const char* listFile, const DriverConfig& config);

// A batch program's run for its command line: runBatch on the list named
// there or else on fixedList; for a scene and an image named there, the run
// a list of that one entry would give. A file named alone that reads as a
// scene (readsAsScene) is rendered so into its name with ".png" for ".txt";
// a named list without entries says how to name a scene.
void runBatch(const CommandLine& line, const char* fixedList, const DriverConfig& config);

// Renders every entry of the list file `filename` that the config's shard
// includes, printing "RENDERING <scene> --> <image>" before each (and, with
// statistics, the report after each image).
//
// Before the first render those entries are looked over: a scene that cannot
// be opened or an image name the writer would refuse is one warning line on
// standard error at its place in the list, "<list>:<line>:<column>: warning:
// ...", and the entries then render as they would have, up to the one that
// stops the batch. Where the config checks first, each scene is also read
// whole (and dropped), and any problem is one such line without "warning:"
// per problem and exit status 1 before anything renders.
void renderAll(const char* filename, const DriverConfig& config);

// What renderFast installs as the scene's root group: a group whose only
// member is the grid over the old root's objects. The scene keeps owning the
// old root; the caller releases these once the scene is rendered.
struct GridRoot {
    std::unique_ptr<Grid> grid;
    std::unique_ptr<Group> group;
};

// Builds a gridDimension^3 grid over the scene's root group, makes a group
// holding only the grid the scene's root (for the rest of the scene's life)
// and renders through it, spreading the pixels as `loop` says.
Image renderFast(const PictureSettings& picture, SceneParser* theScene, float t_min, ShadingFunction renderOption,
                 int gridDimension, const RenderLoopSettings& loop, GridRoot& installed);

// Renders one scene file into one image file with a fuller report: camera,
// ambient light, background, lights, group and (where the stage has them)
// materials. No statistics report.
void renderOne(const char* theFile, const char* theImage, const DriverConfig& config);

// shapes' single-scene driver, on its fixed names: "scene11_axes_cube.txt"
// into "scene11.tga".
void renderOne(const DriverConfig& config);
