// Whole-process figures of the batch programs on the bench meshes
// (bench/scenes) and on real meshes (fetched by bench/fetch_meshes.sh), one
// thread each (RT_THREADS=1), measured side by side in one run, each pair of
// commands in turn several times: wall time from start to exit and peak
// resident memory, and the medians. Each program runs in a fresh directory
// holding its list file, the scene and the mesh. Prints each figure with the
// ratio it is held to (the required one, then the one aimed at). A plain OBJ
// mesh named on the command line (a scanned model, say) is measured too,
// framed by the camera, in lumen against voxel.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kScenes = fs::path(RT_SOURCE_DIR) / "bench" / "scenes";
const fs::path kPrograms = RT_BIN_DIR;
const fs::path kRealMeshes = RT_BENCH_MESHES;

// voxel's peak memory at 81,920 triangles before the grid's cell
// hierarchies and the float node tests (kilobytes, measured with this
// runner's method).
constexpr double kVoxelPeakBefore81920 = 32216;
// lumen's peak memory on the framed textured car before meshes beyond the
// plain subset were traced by Embree (kilobytes, this runner's method, at
// 512 x 512).
constexpr double kLumenCarPeakBefore = 14028;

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

// A program of the family, with these options, rendering one bench scene
// through its list file.
Run runProgram(const std::string& program, const std::string& scene, const std::string& mesh,
               const std::vector<std::string>& options = {}) {
    fs::path directory = fs::temp_directory_path() / ("rt_bench_" + program + "_" + scene);
    fs::remove_all(directory);
    fs::create_directories(directory);
    fs::copy_file(kScenes / scene, directory / scene);
    fs::copy_file(kScenes / mesh, directory / mesh);
    std::ofstream(directory / (program == "voxel" ? "scenelist.txt" : "scene_list.txt"))
        << "RENDER " << scene << " out.tga\n";
    std::vector<std::string> argv{(kPrograms / program).string()};
    argv.insert(argv.end(), options.begin(), options.end());
    Run run = runProcess(argv, directory);
    fs::remove_all(directory);
    return run;
}

// The bench mesh `mesh` rewritten beside a copy of `scene` in `directory`:
// with a vertex normal per vertex (the mean of its faces' normals) and faces
// "a//a", all in one MTL material; with `textured` also spherical texture
// coordinates ("a/a/a") and a 256 x 256 TGA texture on the material. The
// scene's mesh section asks for the materials.
void writeMaterialledMesh(const fs::path& directory, const std::string& scene, const std::string& mesh,
                          bool textured) {
    std::vector<float> v;
    std::vector<int> f;
    {
        std::ifstream in(kScenes / mesh);
        std::string keyword;
        while (in >> keyword) {
            if (keyword == "v") {
                float x, y, z;
                in >> x >> y >> z;
                v.insert(v.end(), {x, y, z});
            } else if (keyword == "f") {
                int a, b, c;
                in >> a >> b >> c;
                f.insert(f.end(), {a - 1, b - 1, c - 1});
            }
        }
    }
    std::vector<float> n(v.size(), 0.0f);
    for (std::size_t i = 0; i < f.size(); i += 3) {
        const float* a = &v[3 * f[i]];
        const float* b = &v[3 * f[i + 1]];
        const float* c = &v[3 * f[i + 2]];
        const float e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float g[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
        const float cross[3] = {e[1] * g[2] - e[2] * g[1], e[2] * g[0] - e[0] * g[2], e[0] * g[1] - e[1] * g[0]};
        for (int k = 0; k < 3; ++k)
            for (int d = 0; d < 3; ++d) n[3 * f[i + k] + d] += cross[d];
    }
    std::ofstream out(directory / mesh);
    out << "mtllib bench.mtl\nusemtl skin\n";
    for (std::size_t i = 0; i < v.size(); i += 3) out << "v " << v[i] << ' ' << v[i + 1] << ' ' << v[i + 2] << '\n';
    for (std::size_t i = 0; i < v.size(); i += 3) {
        const float length = std::sqrt(n[i] * n[i] + n[i + 1] * n[i + 1] + n[i + 2] * n[i + 2]);
        out << "vn " << n[i] / length << ' ' << n[i + 1] / length << ' ' << n[i + 2] / length << '\n';
        if (textured)
            out << "vt " << std::atan2(v[i + 2], v[i]) / 6.2831853f + 0.5f << ' '
                << std::asin(std::max(-1.0f, std::min(1.0f, v[i + 1]))) / 3.1415927f + 0.5f << '\n';
    }
    for (std::size_t i = 0; i < f.size(); i += 3) {
        out << 'f';
        for (int k = 0; k < 3; ++k) out << ' ' << f[i + k] + 1 << (textured ? "/" : "//") << f[i + k] + 1;
        out << '\n';
    }
    std::ofstream mtl(directory / "bench.mtl");
    mtl << "newmtl skin\nKd 0.7 0.75 0.3\n" << (textured ? "map_Kd bench.tga\n" : "");
    if (textured) {
        std::ofstream tga(directory / "bench.tga", std::ios::binary);
        const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 24, 0};
        tga.write(reinterpret_cast<const char*>(header), sizeof header);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const char texel[3] = {char(x), char(y), char(((x / 32 + y / 32) % 2) * 255)};
                tga.write(texel, 3);
            }
    }
    std::ifstream in(kScenes / scene);
    std::ofstream rewritten(directory / scene);
    for (std::string line; std::getline(in, line);) {
        const std::size_t brace = line.find(mesh + " }");
        if (brace != std::string::npos) line.replace(brace, mesh.size() + 2, mesh + " use_mtl }");
        rewritten << line << '\n';
    }
}

// lumen on the bench scene with its mesh materialled as writeMaterialledMesh makes it.
Run runMaterialled(const std::string& scene, const std::string& mesh, bool textured) {
    fs::path directory = fs::temp_directory_path() / ("rt_bench_materialled_" + scene);
    fs::remove_all(directory);
    fs::create_directories(directory);
    writeMaterialledMesh(directory, scene, mesh, textured);
    std::ofstream(directory / "scene_list.txt") << "RENDER " << scene << " out.tga\n";
    Run run = runProcess({(kPrograms / "lumen").string()}, directory);
    fs::remove_all(directory);
    return run;
}

// The box around the "v" records of an OBJ file.
struct ObjBox {
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
};

ObjBox boxOfObj(const fs::path& path) {
    ObjBox box;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("v ", 0) != 0) continue;
        std::istringstream words(line.substr(2));
        for (int k = 0; k < 3; ++k) {
            double x = 0;
            words >> x;
            box.lo[k] = std::min(box.lo[k], x);
            box.hi[k] = std::max(box.hi[k], x);
        }
    }
    return box;
}

// `program` on the plain OBJ mesh at `path`, framed: the bench scenes' light
// and material, the camera on the +z side of the mesh's box at 2.2 times its
// half-size from the centre.
Run runFramed(const std::string& program, const fs::path& path) {
    const ObjBox box = boxOfObj(path);
    float centre[3], half = 0;
    for (int k = 0; k < 3; ++k) {
        centre[k] = float((box.lo[k] + box.hi[k]) / 2);
        half = std::max(half, float((box.hi[k] - box.lo[k]) / 2));
    }
    fs::path directory = fs::temp_directory_path() / ("rt_bench_framed_" + program);
    fs::remove_all(directory);
    fs::create_directories(directory);
    fs::copy_file(path, directory / "mesh.obj");
    std::ifstream in(kScenes / "lumen_blob_81920.txt");
    std::ofstream scene(directory / "framed.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.find("center ") != std::string::npos)
            line = "    center " + std::to_string(centre[0]) + ' ' + std::to_string(centre[1]) + ' ' +
                   std::to_string(centre[2] + 2.2f * half);
        else if (line.find("direction 0 -0.075") != std::string::npos)
            line = "    direction 0 0 -1";
        else if (line.find("up 0 1") != std::string::npos)
            line = "    up 0 1 0";
        const std::size_t mesh = line.find("blob_81920.obj");
        if (mesh != std::string::npos) line.replace(mesh, std::string("blob_81920.obj").size(), "mesh.obj");
        scene << line << '\n';
    }
    scene.close();
    std::ofstream(directory / (program == "voxel" ? "scenelist.txt" : "scene_list.txt")) << "RENDER framed.txt out.tga\n";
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

auto program(const char* name, const char* scene, const char* mesh, std::vector<std::string> options = {}) {
    return [=] { return runProgram(name, scene, mesh, options); };
}

// The real meshes in kRealMeshes, fetched on the first run; false where they
// cannot be (no apt-get, no network).
bool fetchRealMeshes() {
    const std::string command = "'" RT_SOURCE_DIR "/bench/fetch_meshes.sh' '" + kRealMeshes.string() + "'";
    return std::system(command.c_str()) == 0;
}

// A model among the real meshes: its OBJ file beside the files it names, and
// whether the scene asks for its materials.
struct Model {
    fs::path obj;
    std::vector<fs::path> companions;
    bool useMtl;
};

// Where the camera looks: at the model, or the other way.
enum class View { Framed, Away, Empty };

// A scene for lumen and voxel alike: a perspective camera at 40 degrees
// looking at the model's box from above one corner, z up, from 2.6 times its
// half diagonal, a directional light; or looking the other way; or, for
// Empty, the same with no objects.
std::string modelScene(const Model& model, View view) {
    const ObjBox box = boxOfObj(model.obj);
    double centre[3], radius = 0;
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = (box.lo[axis] + box.hi[axis]) / 2;
        radius += (box.hi[axis] - box.lo[axis]) * (box.hi[axis] - box.lo[axis]) / 4;
    }
    radius = std::sqrt(radius);
    const double toCamera[3] = {0.6, -0.7, 0.4};
    const double length = std::sqrt(0.6 * 0.6 + 0.7 * 0.7 + 0.4 * 0.4);
    const double sign = view == View::Away ? 1 : -1;
    std::ostringstream scene;
    scene << "PerspectiveCamera {\n    center";
    for (int axis = 0; axis < 3; ++axis) scene << ' ' << centre[axis] + toCamera[axis] / length * 2.6 * radius;
    scene << "\n    direction";
    for (int axis = 0; axis < 3; ++axis) scene << ' ' << sign * toCamera[axis];
    scene << "\n    up 0 0 1\n    angle 40\n}\n"
             "Lights { numLights 1 DirectionalLight { direction -0.5 0.6 -0.7 color 0.9 0.9 0.9 } }\n"
             "Background { color 0.15 0.15 0.2 ambientLight 0.15 0.15 0.15 }\n"
             "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.7 0.75 0.3 } }\n";
    if (view == View::Empty)
        scene << "Group { numObjects 0 }\n";
    else
        scene << "Group { numObjects 1 MaterialIndex 0 TriangleMesh { obj_file " << model.obj.filename().string()
              << (model.useMtl ? " use_mtl" : "") << " } }\n";
    return scene.str();
}

// The program, with these options, on the model's scene in a fresh directory.
Run runModel(const std::string& program, const Model& model, View view, const std::vector<std::string>& options = {}) {
    const fs::path directory = fs::temp_directory_path() / ("rt_bench_model_" + program);
    fs::remove_all(directory);
    fs::create_directories(directory);
    for (const fs::path& file : model.companions) fs::copy_file(file, directory / file.filename());
    fs::copy_file(model.obj, directory / model.obj.filename());
    std::ofstream(directory / "model.txt") << modelScene(model, view);
    std::ofstream(directory / (program == "voxel" ? "scenelist.txt" : "scene_list.txt")) << "RENDER model.txt out.tga\n";
    std::vector<std::string> argv{(kPrograms / program).string()};
    argv.insert(argv.end(), options.begin(), options.end());
    const Run run = runProcess(argv, directory);
    fs::remove_all(directory);
    return run;
}

auto onModel(const char* program, const Model& model, View view, std::vector<std::string> options = {}) {
    return [=] { return runModel(program, model, view, options); };
}

// The figures of the real meshes: an exported textured car and a scanned bunny.
void compareRealMeshes() {
    if (!fetchRealMeshes()) {
        std::printf("the real meshes could not be fetched (bench/fetch_meshes.sh): their figures are left out\n");
        return;
    }
    const fs::path car = kRealMeshes / "car";
    const Model textured{car / "cordo_wrc.obj", {car / "cordo_wrc.mtl", car / "cordo_wrc.png"}, true};
    const Model scanned{kRealMeshes / "bunny.obj", {}, false};
    Runs lumenCarRuns;
    compare("lumen, textured car (694, Embree) framed vs voxel", onModel("lumen", textured, View::Framed),
            onModel("voxel", textured, View::Framed), 1, 1, &lumenCarRuns);
    compare("lumen, textured car out of view vs an empty scene", onModel("lumen", textured, View::Away),
            onModel("lumen", textured, View::Empty), 2, 2);
    report("lumen, textured car peak memory vs before Embree (MB)", lumenCarRuns.medianPeakKilobytes() / 1024,
           kLumenCarPeakBefore / 1024, 1.5, 1.5);
    compare("lumen, scanned bunny (75,408, exact) framed vs voxel", onModel("lumen", scanned, View::Framed),
            onModel("voxel", scanned, View::Framed), 12, 12);
    compare("lumen --fast, scanned bunny framed vs voxel", onModel("lumen", scanned, View::Framed, {"--fast"}),
            onModel("voxel", scanned, View::Framed), 1, 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("Whole processes on one thread, %d runs of each in turn (median seconds, median ratio of the pairs; "
                "memory in MB)\n",
                kRounds);
    const auto voxel5k = program("voxel", "voxel_blob_5120.txt", "blob_5120.obj");
    const auto voxel80k = program("voxel", "voxel_blob_81920.txt", "blob_81920.obj");
    Runs voxel5kRuns, voxel80kRuns, voxel80kTransformedRuns;
    const auto anchor = [](const char* mesh) {
        return [=] { return runProcess({RT_ANCHOR, (kScenes / mesh).string()}, fs::temp_directory_path()); };
    };
    compare("voxel 5,120 triangles vs the kernel anchor", voxel5k, anchor("blob_5120.obj"), 4, 3, &voxel5kRuns);
    compare("voxel 81,920 inside a Transform vs without",
            program("voxel", "voxel_blob_81920_transformed.txt", "blob_81920.obj"), voxel80k, 4, 1.5,
            &voxel80kTransformedRuns, &voxel80kRuns);
    compare("voxel 5,120 inside a Transform vs without",
            program("voxel", "voxel_blob_5120_transformed.txt", "blob_5120.obj"), voxel5k, 4, 1.5);
    const auto lumen80k = program("lumen", "lumen_blob_81920.txt", "blob_81920.obj");
    compare("lumen --fast 81,920 vs the kernel anchor",
            program("lumen", "lumen_blob_81920.txt", "blob_81920.obj", {"--fast"}),
            anchor("blob_81920.obj"), 2, 2);
    compare("lumen 81,920 vs voxel 81,920", lumen80k, voxel80k, 3, 2);
    for (int i = 1; i < argc; ++i) {
        const fs::path mesh = fs::absolute(argv[i]);
        const std::string what = "lumen vs voxel, " + mesh.filename().string() + " framed";
        compare(what.c_str(), [&] { return runFramed("lumen", mesh); }, [&] { return runFramed("voxel", mesh); }, 12, 6);
    }
    compare("lumen 81,920 with vn and one MTL material vs without",
            [] { return runMaterialled("lumen_blob_81920.txt", "blob_81920.obj", false); }, lumen80k, 1.05, 1.05);
    compare("lumen 81,920 with vn, vt and a texture vs without",
            [] { return runMaterialled("lumen_blob_81920.txt", "blob_81920.obj", true); }, lumen80k, 1.15, 1.15);
    // What starting every secondary ray beyond its hit point's rounding bound
    // costs, as an extension mesh's rays always start (the textured blob's
    // among them): the same plain mesh with the option and without.
    compare("lumen 81,920 with --offset-rays vs without",
            [] { return runProgram("lumen", "lumen_blob_81920.txt", "blob_81920.obj", {"--offset-rays"}); }, lumen80k,
            1.03, 1.02);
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
    compareRealMeshes();
    return 0;
}
