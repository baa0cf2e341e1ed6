// Scenes of a few hundred bytes that once cost gigabytes or hours through
// the grid, rendered by the built voxel at its full size (512 x 512 pixels,
// 100 x 100 x 100 cells) in a child process under a memory limit and a
// processor-time limit, both far above what the scene needs now (the
// memory limit is on the address space, or on the resident size in a build
// with the address sanitizer).

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr rlim_t kMemoryLimit = 512u << 20;  // address space, bytes
constexpr rlim_t kSecondsLimit = 120;        // processor time

struct File {
    std::string name;
    std::string text;
};

struct Outcome {
    bool exited;
    int status;  // exit status, or the signal that ended the run
    std::string err;
};

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Limits the memory of the calling process and the programs it starts. The
// address sanitizer reserves terabytes of address space for itself, so a
// sanitized build limits the resident size through the sanitizer instead.
bool limitMemory() {
#ifdef __SANITIZE_ADDRESS__
    const char* given = std::getenv("ASAN_OPTIONS");
    std::string options = (given != nullptr ? std::string(given) + ":" : std::string()) +
                          "hard_rss_limit_mb=" + std::to_string(kMemoryLimit >> 20);
    return setenv("ASAN_OPTIONS", options.c_str(), 1) == 0;
#else
    const rlimit memory{kMemoryLimit, kMemoryLimit};
    return setrlimit(RLIMIT_AS, &memory) == 0;
#endif
}

// Runs voxel on scene.txt in a fresh directory holding these files, under the limits.
Outcome runVoxelLimited(const std::vector<File>& files) {
    std::string pattern = (fs::temp_directory_path() / "grid_cost.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return Outcome{false, -1, "no temporary directory"};
    const fs::path directory = pattern;
    for (const File& file : files) std::ofstream(directory / file.name) << file.text;
    std::ofstream(directory / "scenelist.txt") << "RENDER scene.txt scene.tga\n";

    const pid_t child = fork();
    if (child == 0) {
        const rlimit seconds{kSecondsLimit, kSecondsLimit};
        if (chdir(directory.c_str()) != 0 || !limitMemory() || setrlimit(RLIMIT_CPU, &seconds) != 0 ||
            freopen("stdout.txt", "w", stdout) == nullptr || freopen("stderr.txt", "w", stderr) == nullptr) {
            _exit(127);
        }
        execl(RT_BIN_DIR "/voxel", "voxel", static_cast<char*>(nullptr));
        _exit(127);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    Outcome outcome{WIFEXITED(raw), WIFEXITED(raw) ? WEXITSTATUS(raw) : WTERMSIG(raw),
                    contentsOf(directory / "stderr.txt")};
    fs::remove_all(directory);
    return outcome;
}

// Camera, light and material of the scenes below: an orthographic view along
// -z of the box from -5 to 5, under a light from the camera.
const char kView[] =
    "OrthographicCamera { center 0 0 20 direction 0 0 -1 up 0 1 0 size 12 }\n"
    "Lights { numLights 1 DirectionalLight { direction 0 0 -1 color 1 1 1 } }\n"
    "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.5 0.5 0.5 } }\n";

// Two triangles closing the front of the box: the walks of the primary rays
// that enter the box end in their first cell, which keeps the renders short.
const char kFrontWall[] =
    "Triangle { vertex0 -5 -5 5 vertex1 5 -5 5 vertex2 5 5 5 } "
    "Triangle { vertex0 -5 -5 5 vertex1 5 5 5 vertex2 -5 5 5 } ";

// 4 vertices and 160 faces of a tetrahedron spanning the box: every face's
// box covers every cell.
std::string spanningMesh() {
    std::string obj = "v -5 -5 -5\nv 5 -5 5\nv -5 5 5\nv 5 5 -5\n";
    const char* faces[] = {"1 2 3", "1 4 2", "1 3 4", "2 4 3"};
    for (int n = 0; n < 160; ++n) obj += std::string("f ") + faces[n % 4] + "\n";
    return obj;
}

std::string groupOf(int count, const std::string& members) {
    return "Group { numObjects " + std::to_string(count) + " MaterialIndex 0 " + members + "}\n";
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int n = 0; n < times; ++n) all += text;
    return all;
}

void expectRenders(const std::vector<File>& files) {
    const Outcome outcome = runVoxelLimited(files);
    EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.status;
    EXPECT_EQ(outcome.status, 0) << outcome.err;
}

}  // namespace

TEST(GridCost, ObjectsCoveringEveryCellTakeMemoryPerObjectNotPerCell) {
    // Listed in every cell, each face took 8 MB: 1.3 GB for one mesh, 10 GB for eight.
    const std::string mesh = "TriangleMesh { obj_file spanning.obj } ";
    for (int meshes : {1, 8}) {
        SCOPED_TRACE(meshes);
        expectRenders({{"scene.txt", kView + groupOf(meshes + 2, kFrontWall + repeated(mesh, meshes))},
                       {"spanning.obj", spanningMesh()}});
    }
    // 25 equal spheres filling the box.
    expectRenders({{"scene.txt", kView + groupOf(27, kFrontWall + repeated("Sphere { center 0 0 0 radius 5 } ", 25))}});
}

TEST(GridCost, AGridWithoutObjectsListedInEveryCellIsAnsweredWithoutWalkingIt) {
    // The scene's grid of a million cells along x fills every cell of the
    // 100 x 100 x 100 grid over the scene, and the view looks along x: each
    // primary ray asks it in about a hundred cells, and walking its cells
    // each time took hours.
    expectRenders({{"scene.txt",
                    "OrthographicCamera { center -20 0 0 direction 1 0 0 up 0 1 0 size 4 }\n"
                    "Lights { numLights 1 DirectionalLight { direction 1 0 0 color 1 1 1 } }\n"
                    "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.5 0.5 0.5 } }\n" +
                        groupOf(1, "Grid { min -10 -1 -1 max 10 1 1 numCells 1048576 1 1 "
                                   "rasterizeSphere { center 0 0 0 radius 0.5 } } ")}});
}

TEST(GridCost, ACellProductBeyondTheLimitIsRefusedWithTheDocumentedLimit) {
    // 2^22 * 2^21 * 2^21 = 2^64 cells.
    const Outcome outcome = runVoxelLimited(
        {{"scene.txt", kView + groupOf(1, "Grid { min -1 -1 -1 max 1 1 1 numCells 4194304 2097152 2097152 "
                                          "rasterizeSphere { center 0 0 0 radius 0.5 } } ")}});
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(": too many grid cells: 18446744073709551616, at most 1048576\n"), std::string::npos) << outcome.err;
}

TEST(GridCost, AnObjectWhoseBoxIsNotFiniteIsRefusedWithAnInputErrorBeforeTheReport) {
    const Outcome outcome = runVoxelLimited(
        {{"scene.txt", kView + groupOf(2, "Sphere { center 0 0 0 radius 1 } Sphere { center nan 0 0 radius 1 } ")}});
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    // The second sphere's keyword: line 4 (the group's), column 37 + 33 + 1.
    const std::string line = "scene.txt:4:71: a Sphere whose bounding box is not finite: (nan -1 -1) -> (nan 1 1)\n";
    EXPECT_EQ(outcome.err.substr(0, line.size()), line);
    EXPECT_NE(outcome.err.find("Check `boxIsFinite' failed.\n", line.size()), std::string::npos) << outcome.err;
}
