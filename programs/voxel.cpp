// voxel: every scene of "scenelist.txt" ray-traced through a uniform grid,
// with a statistics report per image.
#include "base/out_of_memory.h"
#include "programs/batch.h"

// Builds one DriverConfig from the constants below, the command line and the batch run settings,
// then passes it to runBatch with the list name. No image is made in main itself.
#define LIST_FILE "scenelist.txt"
#define RESOLUTION 512
#define GRID_DIMENSION 100
#define MAX_BOUNCES 5
#define MIN_WEIGHT 0.01f
#define CAST_SHADOWS 1

int main(int argc, char** argv) {
    reportOutOfMemory("rendering the scenes");
    const CommandLine line = readCommandLine(argc, argv, CommandForms::Batch, Stage::Voxel);
    const RunSettings settings = readRunSettings(RunKind::Batch);
    DriverConfig config;
    config.stage = Stage::Voxel;
    config.shading = rayTrace;
    config.picture = line.picture(RESOLUTION);
    config.gridDimension = GRID_DIMENSION;
    config.printsStatistics = true;
    // The initialiser is positional, so its order must follow the fields of TraceSettings; only
    // the last value comes from the command line.
    config.tracer = TraceSettings{MAX_BOUNCES, MIN_WEIGHT, CAST_SHADOWS, line.offsetRays};
    config.startLine = "--PROGRAM STARTED--";
    config.endLine = "--PROGRAM COMPLETE--";
    config.loop = settings.loop;
    config.shard = settings.shard;
    runBatch(line, LIST_FILE, config);
    return 0;
}
