// Whole-process figures of the batch programs on the bench meshes
// (bench/scenes), one thread each (RT_THREADS=1), measured side by side in one
// run, each pair of commands in turn several times: wall time from start to
// exit and peak resident memory, and the medians. Each program
// runs in a fresh directory holding its list file, the scene and the mesh.
// Prints each figure with the ratio it is held to (the required one, then
// the one aimed at).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kScenes = fs::path(RT_SOURCE_DIR) / "bench" / "scenes";
const fs::path kPrograms = RT_BIN_DIR;

// voxel's peak memory at 81,920 triangles before the grid's cell
// hierarchies and the float node tests (kilobytes, measured with this
// runner's method).
constexpr double kVoxelPeakBefore81920 = 32216;

struct Run {
    double seconds;
    double peakKilobytes;
};

// Runs `argv` in `directory` with RT_THREADS=1, its output discarded.
Run runProcess(const std::vector<std::string>& argv, const fs::path& directory) {
    std::fflush(stdout);  // the child must not print this process's buffer again
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        if (chdir(directory.c_str()) != 0) _exit(127);
        setenv("RT_THREADS", "1", 1);
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", argv[0].c_str(), status);
        std::exit(1);
    }
    return {seconds, static_cast<double>(usage.ru_maxrss)};
}

// A program of the family rendering one bench scene through its list file.
Run runProgram(const std::string& program, const std::string& scene, const std::string& mesh) {
    fs::path directory = fs::temp_directory_path() / ("rt_bench_" + program + "_" + scene);
    fs::remove_all(directory);
    fs::create_directories(directory);
    fs::copy_file(kScenes / scene, directory / scene);
    fs::copy_file(kScenes / mesh, directory / mesh);
    std::ofstream(directory / (program == "voxel" ? "scenelist.txt" : "scene_list.txt"))
        << "RENDER " << scene << " out.tga\n";
    Run run = runProcess({(kPrograms / program).string()}, directory);
    fs::remove_all(directory);
    return run;
}

void report(const char* what, double figure, double other, double limit, double goal) {
    std::printf("%-62s %8.3f / %8.3f = %6.2fx  (at most %.2fx, aiming at %.2fx)\n", what, figure, other, figure / other,
                limit, goal);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs of one command, kept for their medians.
struct Runs {
    std::vector<double> seconds, peakKilobytes;
    void add(const Run& run) {
        seconds.push_back(run.seconds);
        peakKilobytes.push_back(run.peakKilobytes);
    }
    double medianSeconds() const { return median(seconds); }
    double medianPeakKilobytes() const { return median(peakKilobytes); }
};

constexpr int kRounds = 5;

// Runs `a` and `b` in turn kRounds times and prints the medians of their
// times and of the ratios pair by pair, which hold when the machine's speed
// drifts between pairs.
template <typename A, typename B>
void compare(const char* what, A a, B b, double limit, double goal, Runs* aRuns = nullptr, Runs* bRuns = nullptr) {
    Runs first, second;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        first.add(a());
        second.add(b());
        ratios.push_back(first.seconds.back() / second.seconds.back());
    }
    std::printf("%-62s %8.3f / %8.3f : %6.2fx  (at most %.2fx, aiming at %.2fx)\n", what, first.medianSeconds(),
                second.medianSeconds(), median(ratios), limit, goal);
    if (aRuns != nullptr) *aRuns = first;
    if (bRuns != nullptr) *bRuns = second;
}

auto program(const char* name, const char* scene, const char* mesh) {
    return [=] { return runProgram(name, scene, mesh); };
}

}  // namespace

int main() {
    std::printf("Whole processes on one thread, %d runs of each in turn (median seconds, median ratio of the pairs; "
                "memory in MB)\n",
                kRounds);
    const auto voxel5k = program("voxel", "voxel_blob_5120.txt", "blob_5120.obj");
    const auto voxel80k = program("voxel", "voxel_blob_81920.txt", "blob_81920.obj");
    Runs voxel5kRuns, voxel80kRuns, voxel80kTransformedRuns;
#ifdef RT_ANCHOR
    compare("voxel 5,120 triangles vs the kernel anchor", voxel5k,
            [] { return runProcess({RT_ANCHOR, (kScenes / "blob_5120.obj").string()}, fs::temp_directory_path()); }, 4,
            3, &voxel5kRuns);
#else
    for (int round = 0; round < kRounds; ++round) voxel5kRuns.add(voxel5k());
    std::printf("voxel 5,120 triangles: %.3f s (the kernel anchor is not built: no Embree 3)\n",
                voxel5kRuns.medianSeconds());
#endif
    compare("voxel 81,920 inside a Transform vs without",
            program("voxel", "voxel_blob_81920_transformed.txt", "blob_81920.obj"), voxel80k, 4, 1.5,
            &voxel80kTransformedRuns, &voxel80kRuns);
    compare("voxel 5,120 inside a Transform vs without",
            program("voxel", "voxel_blob_5120_transformed.txt", "blob_5120.obj"), voxel5k, 4, 1.5);
    compare("lumen 81,920 vs voxel 81,920", program("lumen", "lumen_blob_81920.txt", "blob_81920.obj"), voxel80k, 4,
            2);
    compare("shapes 81,920 vs voxel 81,920", program("shapes", "shapes_blob_81920.txt", "blob_81920.obj"), voxel80k,
            4, 2);
    compare("voxel growth, 1,280 to 81,920 triangles", voxel80k, program("voxel", "voxel_blob_1280.txt", "blob_1280.obj"),
            1.25, 1.2);
    // A Plane's box stretches the grid over the floor, leaving the blob in
    // few cells; the same floor as two triangles does not.
    compare("voxel 5,120 on a Plane floor vs on a two-triangle floor",
            program("voxel", "voxel_blob_5120_plane_floor.txt", "blob_5120.obj"),
            program("voxel", "voxel_blob_5120_triangle_floor.txt", "blob_5120.obj"), 2.5, 1.5);
    std::printf("%-62s %8.1f MB (at most 40 MB)\n", "voxel 5,120 peak memory", voxel5kRuns.medianPeakKilobytes() / 1024);
    report("voxel 81,920 peak memory vs before the cell hierarchies (MB)", voxel80kRuns.medianPeakKilobytes() / 1024,
           kVoxelPeakBefore81920 / 1024, 1.3, 1.3);
    std::printf("%-62s %8.1f MB\n", "voxel 81,920 inside a Transform peak memory",
                voxel80kTransformedRuns.medianPeakKilobytes() / 1024);
    return 0;
}
