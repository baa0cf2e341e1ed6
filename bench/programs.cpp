// Times lumen's and voxel's way of rendering the 5,000-triangle example
// (examples/voxel/scene4_bumpy_5k.txt, 512 x 512, ray traced): lumen asks
// every triangle for every ray, voxel walks a 100 x 100 x 100 grid. Prints
// how many times faster the grid is.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "programs/batch.h"
#include "scene/scene_parser.h"

namespace {

const char* const kScene = "scene4_bumpy_5k.txt";
constexpr int RESOLUTION = 512;
constexpr int GRID_DIMENSION = 100;

void BM_lumen(benchmark::State& state) {
    SceneParser scene(kScene, Stage::Lumen);
    for (auto _ : state) benchmark::DoNotOptimize(render(RESOLUTION, &scene, 0, rayTrace, RenderLoopSettings{}));
}

void BM_voxel(benchmark::State& state) {
    for (auto _ : state) {
        // Each render replaces the scene's root group, so each gets a fresh scene.
        state.PauseTiming();
        SceneParser scene(kScene, Stage::Voxel);
        GridRoot installed;
        state.ResumeTiming();
        // Releasing the grid at the end of the iteration is timed with it.
        benchmark::DoNotOptimize(renderFast(RESOLUTION, &scene, 0, rayTrace, GRID_DIMENSION, RenderLoopSettings{}, installed));
    }
}

BENCHMARK(BM_lumen)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_voxel)->Unit(benchmark::kSecond)->Iterations(3);

// The console report, remembering each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The scene names its mesh relative to the example's directory.
    if (chdir(RT_SOURCE_DIR "/examples/voxel") != 0) {
        std::perror("examples/voxel");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto lumen = reporter.seconds.find("BM_lumen/iterations:1");
    const auto voxel = reporter.seconds.find("BM_voxel/iterations:3");
    if (lumen != reporter.seconds.end() && voxel != reporter.seconds.end() && voxel->second > 0)
        std::printf("voxel renders the 5,000-triangle example %.1f times as fast as lumen\n",
                    lumen->second / voxel->second);
    benchmark::Shutdown();
    return 0;
}
