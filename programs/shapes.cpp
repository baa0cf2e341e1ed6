// shapes: every scene of "scene_list.txt" with ambient and diffuse light.
#include "base/out_of_memory.h"
#include "programs/batch.h"

#define LIST_FILE "scene_list.txt"
#define RESOLUTION 512

int main(int argc, char** argv) {
    reportOutOfMemory("rendering the scenes");
    const CommandLine line = readCommandLine(argc, argv, CommandForms::Batch);
    const RenderLoopSettings loop{threadsSetting(), progressSetting()};
    const Shard shard = shardSetting();
    const DriverConfig config{Stage::Shapes, diffuseShading, RESOLUTION, 0, false, TraceSettings{}, nullptr, nullptr,
                              loop, shard};
    runBatch(line, LIST_FILE, config);
    return 0;
}
