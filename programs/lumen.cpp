// lumen: every scene of "scene_list.txt" ray-traced, with shadows, mirrors
// and refraction.
#include "base/out_of_memory.h"
#include "programs/batch.h"

// Sets up a batch run that shades with rayTrace and hands it to runBatch. The command line is read
// first and the environment settings second, so a bad value of either ends the run before runBatch
// starts.
#define LIST_FILE "scene_list.txt"
#define RESOLUTION 512
#define MAX_BOUNCES 5
// rayTrace starts a primary ray at depth 0 with weight 1.0, well above this floor.
#define MIN_WEIGHT 0.01f

int main(int argc, char** argv) {
    reportOutOfMemory("rendering the scenes");
    const CommandLine line = readCommandLine(argc, argv, CommandForms::Batch, Stage::Lumen);
    const RunSettings settings = readRunSettings(RunKind::Batch);
    DriverConfig config;
    config.stage = Stage::Lumen;
    config.shading = rayTrace;
    config.picture = line.picture(RESOLUTION);
    config.tracer = TraceSettings{MAX_BOUNCES, MIN_WEIGHT, true, line.offsetRays};  // lumen always casts shadows
    config.endLine = "RENDERING COMPLETE";
    config.loop = settings.loop;
    config.shard = settings.shard;
    config.meshEngine = line.meshEngine;
    runBatch(line, LIST_FILE, config);
    return 0;
}
