// shapes: every scene of "scene_list.txt" with ambient and diffuse light.
#include "base/out_of_memory.h"
#include "programs/batch.h"

// Sets up a batch run that shades with diffuseShading, which traces no further rays, so
// config.tracer keeps its defaults.
#define LIST_FILE "scene_list.txt"
#define RESOLUTION 512

int main(int argc, char** argv) {
    reportOutOfMemory("rendering the scenes");
    const CommandLine line = readCommandLine(argc, argv, CommandForms::Batch, Stage::Shapes);
    // The Batch kind also reads RT_SHARD: with 1/3, the entries at positions 1, 4, 7 and so on are
    // rendered.
    const RunSettings settings = readRunSettings(RunKind::Batch);
    DriverConfig config;
    config.stage = Stage::Shapes;
    config.shading = diffuseShading;
    config.picture = line.picture(RESOLUTION);
    config.loop = settings.loop;
    config.shard = settings.shard;
    config.meshEngine = line.meshEngine;
    runBatch(line, LIST_FILE, config);
    return 0;
}
