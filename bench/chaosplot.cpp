// The chaos game on the fern of examples/chaosplot, 1000 x 1000 pixels,
// 5,000,000 points and 20 moves each:
// - on every usable CPU against one thread, the render alone and the whole
//   chaosplot process (reading, render, writing); target: at least
//   0.65 x CPUs as fast;
// - one thread against a bare loop of as many drand48 draws as the game
//   makes (2 per point and 1 per point and move); target: at most 1.5 x.
// Prints the ratios with the CPU count.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "base/parallel.h"
#include "ifs/IFS.h"
#include "image/image.h"

namespace {

const char* const kFern = RT_SOURCE_DIR "/examples/chaosplot/fern.txt";
constexpr int kSize = 1000;
constexpr int kPoints = 5000000;
constexpr int kMoves = 20;

void BM_render(benchmark::State& state) {
    const int threads = state.range(0) > 0 ? int(state.range(0)) : usableCpuCount();
    IFS ifs(kFern);
    Image image(kSize, kSize);
    for (auto _ : state) ifs.render(image, kPoints, kMoves, threads);
}

void BM_drand48_draws(benchmark::State& state) {
    const long draws = long(kPoints) * (2 + kMoves);
    for (auto _ : state) {
        double sum = 0;
        for (long i = 0; i < draws; i++) sum += drand48();
        benchmark::DoNotOptimize(sum);
    }
}

// The built program, with RT_THREADS=1 or with the default.
void BM_process(benchmark::State& state) {
    const std::string command = std::string(state.range(0) == 1 ? "RT_THREADS=1 " : "env -u RT_THREADS ") +
                                RT_BIN_DIR "/chaosplot -input " + kFern + " -output bench_fern.tga -size " +
                                std::to_string(kSize) + " " + std::to_string(kSize) + " -points " +
                                std::to_string(kPoints) + " -iters " + std::to_string(kMoves);
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("chaosplot failed");
    std::remove("bench_fern.tga");
}

// 0 stands for every usable CPU.
BENCHMARK(BM_render)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_drand48_draws)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_process)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The console report, keeping each run's real time per iteration by name.
class TimeKeeper : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double ratio(const std::string& slow, const std::string& fast) const {
        const auto a = times.find(slow), b = times.find(fast);
        return a != times.end() && b != times.end() && b->second > 0 ? a->second / b->second : 0;
    }

private:
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    const int cpus = usableCpuCount();
    std::printf("chaosplot on %d CPUs (target at least %.2f times one thread): render %.2f times, "
                "whole process %.2f times as fast as one thread\n",
                cpus, 0.65 * cpus,
                keeper.ratio("BM_render/1/iterations:3/real_time", "BM_render/0/iterations:3/real_time"),
                keeper.ratio("BM_process/1/iterations:3/real_time", "BM_process/0/iterations:3/real_time"));
    std::printf("chaosplot on one thread against as many bare drand48 draws: %.2f times their time (target at "
                "most 1.5)\n",
                keeper.ratio("BM_render/1/iterations:3/real_time", "BM_drand48_draws/iterations:3"));
    benchmark::Shutdown();
    return 0;
}
