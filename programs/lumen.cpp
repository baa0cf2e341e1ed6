// lumen: every scene of "scene_list.txt" ray-traced, with shadows, mirrors
// and refraction.
#include "base/out_of_memory.h"
#include "programs/batch.h"

#define LIST_FILE "scene_list.txt"
#define RESOLUTION 512
#define MAX_BOUNCES 5
#define MIN_WEIGHT 0.01f

int main(int argc, char** argv) {
    reportOutOfMemory("rendering the scenes");
    const CommandLine line = readCommandLine(argc, argv, CommandForms::Batch);
    const RenderLoopSettings loop{threadsSetting(), progressSetting()};
    const Shard shard = shardSetting();
    const TraceSettings tracer{MAX_BOUNCES, MIN_WEIGHT, true};  // lumen always casts shadows
    const DriverConfig config{Stage::Lumen, rayTrace, RESOLUTION, 0, false, tracer, nullptr, "RENDERING COMPLETE",
                              loop, shard};
    runBatch(line, LIST_FILE, config);
    return 0;
}
