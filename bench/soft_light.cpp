// What soft light costs and what jitter buys:
// - the time of a QuadLight with one sample against a PointLight at its
//   centre in the same scene, whole lumen runs on one thread, at most 1.05
//   times: in examples/soft_light/hard_shadows.txt (four objects, where the
//   light's sampling and the shape test on every camera and mirror ray weigh
//   most) at 1280 x 720, and around the 5,120-triangle blob of the program
//   benchmarks at 640 x 480 (where shadow rays towards points spread over
//   the light find the hierarchy less predictable than rays towards one);
// - the moire --jitter removes: on examples/soft_light/horizon.txt at
//   768 x 768, --samples 16, the standard deviation of the 8 x 8 block means
//   over the 40 rows below the horizon (where a check is less than a pixel
//   high), jittered at most 0.6 times the even grid's;
// - for scale, the bundled example soft_light.txt at 1920 x 1080 with
//   --jitter --samples 16 on every CPU.
// Times are the best of a few runs taken in turn, which the machine's other
// work disturbs least.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/process_run.h"
#include "image/block_means.h"
#include "programs/render.h"
#include "scene/scene_parser.h"

namespace {

using bench_process::ProcessRun;

constexpr int ROUNDS = 5;
constexpr double QUAD_LIMIT = 1.05;
constexpr double MOIRE_LIMIT = 0.6;

std::string contentsOf(const bench_process::fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The best time of each of two whole runs, taken in turn.
void bestInTurn(const bench_process::fs::path& directory, const std::vector<std::string>& first,
                const std::vector<std::string>& second, double& firstSeconds, double& secondSeconds) {
    firstSeconds = secondSeconds = 1e30;
    for (int round = 0; round < ROUNDS; ++round) {
        const ProcessRun a = bench_process::runProgram("lumen", directory, "1", first);
        const ProcessRun b = bench_process::runProgram("lumen", directory, "1", second);
        if (a.time.seconds < firstSeconds) firstSeconds = a.time.seconds;
        if (b.time.seconds < secondSeconds) secondSeconds = b.time.seconds;
    }
}

// Whole lumen runs of `scene` with `point` replaced by `quad`, on one thread.
void quadLightCost(const char* what, const bench_process::fs::path& directory, const char* scene, const char* size,
                   const std::string& point, const std::string& quad) {
    std::string text = contentsOf(directory / scene);
    std::ofstream(directory / "with_point.txt") << text;
    text.replace(text.find(point), point.size(), quad);
    std::ofstream(directory / "with_quad.txt") << text;
    double pointSeconds = 0, quadSeconds = 0;
    bestInTurn(directory, {"--size", size, "with_point.txt", "point.tga"},
               {"--size", size, "with_quad.txt", "quad.tga"}, pointSeconds, quadSeconds);
    const double ratio = quadSeconds / pointSeconds;
    std::printf("%-44s PointLight %6.3f s, QuadLight %6.3f s: %5.3f x (limit %4.2f x) %s\n", what, pointSeconds,
                quadSeconds, ratio, QUAD_LIMIT, ratio <= QUAD_LIMIT ? "met" : "NOT MET");
}

void jitterMoire(const bench_process::fs::path& scratch) {
    SceneParser scene((scratch / "horizon.txt").c_str(), Stage::Lumen);
    const int side = 768, band = 40, horizon = side / 2;
    const RenderLoopSettings loop{4, false};
    const ImageSize size{side, side};
    const Image grid = render(PictureSettings(size, SamplePattern::grid(4)), &scene, 0, rayTrace, loop);
    const Image jittered = render(PictureSettings(size, SamplePattern{16, true}), &scene, 0, rayTrace, loop);
    const double gridDeviation = blockMeanDeviation(grid, horizon - band, horizon, 8);
    const double jitteredDeviation = blockMeanDeviation(jittered, horizon - band, horizon, 8);
    const double ratio = jitteredDeviation / gridDeviation;
    std::printf("%-44s grid %6.4f, jittered %6.4f: %5.3f x (limit %4.2f x) %s\n",
                "--jitter --samples 16, 8 x 8 block means", gridDeviation, jitteredDeviation, ratio, MOIRE_LIMIT,
                ratio <= MOIRE_LIMIT ? "met" : "NOT MET");
}

}  // namespace

int main() {
    const bench_process::fs::path scratch = bench_process::scratchCopyOfExamples("soft_light", "bench_soft_light");
    std::printf("soft light: examples/soft_light\n");
    quadLightCost("QuadLight samples 1, hard_shadows.txt", scratch, "hard_shadows.txt", "1280x720",
                  "PointLight { position 0 5 1 color 0.9 0.85 0.75 }",
                  "QuadLight { corner -1.2 5 -0.2 edge1 2.4 0 0 edge2 0 0 2.4 color 0.9 0.85 0.75 samples 1 }");
    // The 5,120-triangle blob of the program benchmarks on a floor, lit from above the camera.
    const bench_process::fs::path blob = bench_process::fs::path(RT_SOURCE_DIR "/bench/scenes");
    bench_process::fs::copy_file(blob / "blob_5120.obj", scratch / "blob_5120.obj");
    std::string blobScene = contentsOf(blob / "lumen_blob_5120.txt");
    const std::string mesh = "TriangleMesh { obj_file blob_5120.obj }";
    blobScene.replace(blobScene.find(mesh), mesh.size(), mesh + " Plane { normal 0 1 0 offset -1 }");
    blobScene.replace(blobScene.find("numObjects 1"), 12, "numObjects 2");
    const std::string sun = "DirectionalLight {\n        direction -0.5 -0.6 -0.7\n        color 0.9 0.9 0.9\n    }";
    blobScene.replace(blobScene.find(sun), sun.size(), "PointLight { position -2.5 3 3.5 color 0.9 0.9 0.9 }");
    std::ofstream(scratch / "blob_on_floor.txt") << blobScene;
    quadLightCost("QuadLight samples 1, the 5,120-triangle blob", scratch, "blob_on_floor.txt", "640x480",
                  "PointLight { position -2.5 3 3.5 color 0.9 0.9 0.9 }",
                  "QuadLight { corner -3 3 3 edge1 1 0 0 edge2 0 0 1 color 0.9 0.9 0.9 samples 1 }");
    jitterMoire(scratch);
    const std::vector<std::string> big{"--size", "1920x1080", "--jitter", "--samples", "16", "soft_light.txt", "big.png"};
    const ProcessRun example = bench_process::bestRun("lumen", scratch, nullptr, 1, big);
    std::printf("%-44s %6.2f s (CPU %6.2f s)\n", "soft_light.txt 1920 x 1080, every CPU", example.time.seconds,
                example.time.cpu);
    bench_process::fs::remove_all(scratch);
    return 0;
}
