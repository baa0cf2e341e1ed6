// Every CPU against one thread, in one run on this machine: lumen on the
// 5,000-triangle example and voxel on its example list as whole processes
// (wall time and peak resident memory), and voxel's render passes alone (the
// pixels, without reading, grid building and writing). Prints each speed-up
// against its target (0.75 x CPUs) and each peak against its limit
// (1.25 x the one-thread peak + 1 MB per thread). The CPU time of each run
// shows what the threads cost beyond one: on a machine that other work keeps
// busy the wall-clock speed-up is bounded by the CPUs left free, while equal
// CPU times mean the split itself costs nothing. Each run but lumen's long
// one-thread run is the best of a few, which the machine's other work
// disturbs least.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "accel/Grid.h"
#include "base/parallel.h"
#include "bench/process_run.h"
#include "accel/Group.h"
#include "programs/render.h"
#include "scene/scene_parser.h"

namespace fs = std::filesystem;

namespace {

using bench_process::bestRun;
using bench_process::Clock;
using bench_process::cpuSeconds;
using bench_process::ProcessRun;
using bench_process::secondsSince;
using bench_process::Timing;

constexpr int RESOLUTION = 512;
constexpr int GRID_DIMENSION = 100;
constexpr double SPEEDUP_SHARE = 0.75;
constexpr int REPEATS = 3;

void printComparison(const char* what, const Timing& one, const Timing& all, int cpus) {
    const double speedup = one.seconds / all.seconds;
    const double target = SPEEDUP_SHARE * cpus;
    std::printf("%-36s 1 thread %6.2f s, %2d threads %6.2f s: %5.2f x (target %5.2f x) %s\n", what, one.seconds, cpus,
                all.seconds, speedup, target, speedup >= target ? "met" : "NOT MET");
    std::printf("%-36s CPU time 1 thread %6.2f s, %2d threads %6.2f s\n", "", one.cpu, cpus, all.cpu);
}

void printMemory(const char* what, const ProcessRun& one, const ProcessRun& all, int cpus) {
    const double limit = 1.25 * one.peakMegabytes + cpus;
    std::printf("%-36s peak 1 thread %6.1f MB, %2d threads %6.1f MB (limit %6.1f MB) %s\n", what, one.peakMegabytes,
                cpus, all.peakMegabytes, limit, all.peakMegabytes <= limit ? "met" : "NOT MET");
}

std::vector<std::string> scenesOfList(const fs::path& list) {
    std::ifstream in(list);
    std::vector<std::string> scenes;
    for (std::string word, scene, image; in >> word;)
        if (word == "RENDER" && in >> scene >> image) scenes.push_back(scene);
    return scenes;
}

Timing processClock() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {std::chrono::duration<double>(Clock::now().time_since_epoch()).count(), cpuSeconds(usage)};
}

// One pass over voxel's list on `threads` threads: the time its render passes
// take, and the time of the serial rest (reading each scene, building its
// grid, writing its image).
struct VoxelPasses {
    Timing render;
    double serialSeconds;
};

VoxelPasses voxelPasses(const std::vector<std::string>& scenes, int threads) {
    VoxelPasses total{{0, 0}, 0};
    for (const std::string& name : scenes) {
        const Clock::time_point readStart = Clock::now();
        SceneParser scene(name.c_str(), Stage::Voxel);
        const std::unique_ptr<Grid> grid(Grid::make(scene.getGroup(), GRID_DIMENSION, GRID_DIMENSION, GRID_DIMENSION));
        Group root(1);
        root.addObject(grid.get());
        scene.setGroup(&root);
        total.serialSeconds += secondsSince(readStart);

        const ImageContext context{TraceSettings{}};
        const Timing start = processClock();
        const Image image = render(RESOLUTION, &scene, 0, rayTrace, RenderLoopSettings{threads, false, name.c_str()});
        const Timing end = processClock();
        total.render.seconds += end.seconds - start.seconds;
        total.render.cpu += end.cpu - start.cpu;

        const Clock::time_point writeStart = Clock::now();
        image.SaveTGA("bench_threads.tga");
        total.serialSeconds += secondsSince(writeStart);
    }
    return total;
}

// The fastest of REPEATS passes, by render time.
VoxelPasses bestVoxelPasses(const std::vector<std::string>& scenes, int threads) {
    VoxelPasses best = voxelPasses(scenes, threads);
    for (int i = 1; i < REPEATS; ++i) {
        const VoxelPasses again = voxelPasses(scenes, threads);
        if (again.render.seconds < best.render.seconds) best = again;
    }
    return best;
}

}  // namespace

int main() {
    const int cpus = usableCpuCount();
    std::printf("threads: every CPU this process may use (%d) against RT_THREADS=1\n", cpus);
    // examples/voxel, where both programs find their scenes.
    const fs::path scratch = bench_process::scratchCopyOfExamples("voxel", "bench_threads");
    std::ofstream(scratch / "scene_list.txt") << "RENDER scene4_bumpy_5k.txt scene4.tga\n";

    const ProcessRun lumenOne = bestRun("lumen", scratch, "1", 1);
    const ProcessRun lumenAll = bestRun("lumen", scratch, nullptr, REPEATS);
    printComparison("lumen scene4_bumpy_5k.txt", lumenOne.time, lumenAll.time, cpus);
    printMemory("lumen scene4_bumpy_5k.txt", lumenOne, lumenAll, cpus);

    const ProcessRun voxelOne = bestRun("voxel", scratch, "1", REPEATS);
    const ProcessRun voxelAll = bestRun("voxel", scratch, nullptr, REPEATS);
    printComparison("voxel scenelist.txt (process)", voxelOne.time, voxelAll.time, cpus);
    printMemory("voxel scenelist.txt (process)", voxelOne, voxelAll, cpus);

    if (chdir(scratch.c_str()) != 0) {
        std::perror("chdir");
        return 1;
    }
    const std::vector<std::string> scenes = scenesOfList("scenelist.txt");
    const VoxelPasses passesOne = bestVoxelPasses(scenes, 1);
    const VoxelPasses passesAll = bestVoxelPasses(scenes, cpus);
    printComparison("voxel scenelist.txt (render passes)", passesOne.render, passesAll.render, cpus);
    std::printf("%-36s %.2f s (reading, grids, writing) beside %.2f s of rendering on %d threads\n",
                "voxel serial part left", passesAll.serialSeconds, passesAll.render.seconds, cpus);

    fs::current_path(fs::temp_directory_path());
    fs::remove_all(scratch);
    return 0;
}
