// What smooth edges and big pictures cost, in whole runs of lumen on its
// mirror example:
// - the time of --samples 16 against one sample, at most 16.5 times (the
//   per-pixel work beyond the rays, the mean and its loop, stays small), on
//   one thread, where starting threads adds nothing to the short run, and
//   with the default threads beside it;
// - with the default threads, the peak memory of --size 1920x1080 against
//   the default 512 x 512, at most the default's peak + W x H x 12 bytes (the
//   pixels, three floats each) + 64 MB.
// Each figure is the best of a few runs, which the machine's other work
// disturbs least; CPU times are printed beside the wall-clock ones.

#include <cstdio>
#include <string>
#include <vector>

#include "bench/process_run.h"

namespace {

using bench_process::bestRun;
using bench_process::ProcessRun;

constexpr int REPEATS = 3;
constexpr double SAMPLES_LIMIT = 16.5;
constexpr double SLACK_MEGABYTES = 64;

// threads: RT_THREADS, or null for the default (every CPU).
ProcessRun lumen(const bench_process::fs::path& directory, const char* threads,
                 const std::vector<std::string>& arguments) {
    return bestRun("lumen", directory, threads, REPEATS, arguments);
}

void printSamplesCost(const char* what, const ProcessRun& one, const ProcessRun& sixteen) {
    const double ratio = sixteen.time.seconds / one.time.seconds;
    std::printf("%-36s 1 sample %6.2f s, 16 samples %6.2f s: %5.2f x (limit %4.1f x) %s\n", what, one.time.seconds,
                sixteen.time.seconds, ratio, SAMPLES_LIMIT, ratio <= SAMPLES_LIMIT ? "met" : "NOT MET");
    std::printf("%-36s CPU time 1 sample %6.2f s, 16 samples %6.2f s: %5.2f x\n", "", one.time.cpu, sixteen.time.cpu,
                sixteen.time.cpu / one.time.cpu);
}

}  // namespace

int main() {
    const bench_process::fs::path scratch = bench_process::scratchCopyOfExamples("lumen", "bench_pictures");
    std::printf("pictures: lumen scene1_mirrors.txt, 512 x 512 unless said\n");

    const std::vector<std::string> plain{"scene1_mirrors.txt", "one.tga"};
    const std::vector<std::string> smooth{"--samples", "16", "scene1_mirrors.txt", "sixteen.tga"};
    printSamplesCost("--samples 16, RT_THREADS=1", lumen(scratch, "1", plain), lumen(scratch, "1", smooth));
    const ProcessRun one = lumen(scratch, nullptr, plain);
    printSamplesCost("--samples 16, every CPU", one, lumen(scratch, nullptr, smooth));

    const ProcessRun big = lumen(scratch, nullptr, {"--size", "1920x1080", "scene1_mirrors.txt", "big.tga"});
    const double limit = one.peakMegabytes + 1920.0 * 1080 * 12 / (1024 * 1024) + SLACK_MEGABYTES;
    std::printf("%-36s peak 512 x 512 %6.1f MB, 1920 x 1080 %6.1f MB (limit %6.1f MB) %s\n", "--size 1920x1080",
                one.peakMegabytes, big.peakMegabytes, limit, big.peakMegabytes <= limit ? "met" : "NOT MET");
    std::printf("%-36s time 1920 x 1080 %6.2f s\n", "", big.time.seconds);

    bench_process::fs::remove_all(scratch);
    return 0;
}
