// The uniform grid against the plain root group on a closed bumpy mesh of
// 4,900 triangles: builds the 100 x 100 x 100 grid over it, casts the same
// 512 x 512 primary rays through the grid and through the group, and prints
// the build time, the memory the grid took, rays per second through each and
// their ratio. Targets: grid at least 20 times the group's rays per second,
// build under 10 % of the grid pass, grid memory under 200 MB.
//
// Then the cost of a step through an empty cell: rays that cross a 100 x
// 100 x 100 grid holding only two small spheres in opposite corners, every
// cell of their walks empty, in nanoseconds per step (the walk's set-up
// shared out over its steps), beside the walk's own arithmetic alone
// (MarchingInfo stepped through the same cells).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "accel/Grid.h"
#include "accel/MarchingInfo.h"
#include "camera/PerspectiveCamera.h"
#include "accel/Group.h"
#include "geometry/Sphere.h"
#include "geometry/Triangle.h"
#include "shading/PhongMaterial.h"

namespace {

constexpr int kStacks = 50;
constexpr int kSlices = 50;
constexpr int kResolution = 512;
constexpr int kGridCells = 100;
constexpr double kPi = 3.14159265358979323846;

// A sphere of radius about 1 with bumps, as latitude rings of vertices
// closed by one vertex at each pole.
Vec3f meshVertex(int stack, int slice) {
    double theta = kPi * stack / kStacks;
    double phi = 2 * kPi * (slice % kSlices) / kSlices;
    double radius = 1 + 0.08 * std::sin(6 * theta) * std::cos(5 * phi);
    return Vec3f(float(radius * std::sin(theta) * std::cos(phi)), float(radius * std::cos(theta)),
                 float(radius * std::sin(theta) * std::sin(phi)));
}

class BumpyMesh {
public:
    explicit BumpyMesh(Material* material) {
        for (int stack = 0; stack < kStacks; ++stack) {
            for (int slice = 0; slice < kSlices; ++slice) {
                Vec3f a = meshVertex(stack, slice), b = meshVertex(stack, slice + 1);
                Vec3f c = meshVertex(stack + 1, slice), d = meshVertex(stack + 1, slice + 1);
                if (stack > 0) add(a, b, c, material);  // no sliver at the north pole
                if (stack < kStacks - 1) add(b, d, c, material);
            }
        }
        root = std::make_unique<Group>(static_cast<int>(triangles.size()));
        for (auto& triangle : triangles) root->addObject(triangle.get());
    }

    Group* group() { return root.get(); }
    int size() const { return static_cast<int>(triangles.size()); }

private:
    void add(Vec3f a, Vec3f b, Vec3f c, Material* material) {
        triangles.push_back(std::make_unique<Triangle>(a, b, c, material));
    }

    std::vector<std::unique_ptr<Triangle>> triangles;
    std::unique_ptr<Group> root;
};

// Resident memory of this process in kilobytes (0 where it cannot be read).
long residentKilobytes() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    long kilobytes = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) kilobytes = std::atol(line + 6);
    }
    std::fclose(status);
    return kilobytes;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Pass {
    double seconds;
    int hits;
    double tSum;  // the two passes must agree on it
};

Pass castPrimaryRays(Object3D& scene, const Camera& camera) {
    auto start = std::chrono::steady_clock::now();
    Pass pass{0, 0, 0};
    for (int j = 0; j < kResolution; ++j) {
        for (int i = 0; i < kResolution; ++i) {
            Vec2f point((i + 0.5f) / kResolution, (j + 0.5f) / kResolution);
            Hit hit;
            if (scene.intersect(camera.generateRay(point), hit, 0)) {
                ++pass.hits;
                pass.tSum += hit.getT();
            }
            benchmark::DoNotOptimize(hit);
        }
    }
    pass.seconds = secondsSince(start);
    return pass;
}

// Rays from the plane x = -20 across the box from -10 to 10 through the
// middle, where no cell lists anything, in scattered directions: successive
// rays pass different cells, as in a scene seen through many bounces.
std::vector<Ray> raysThroughEmptyCells() {
    std::vector<Ray> rays;
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> offset(-4, 4);
    std::uniform_real_distribution<float> lean(-0.15f, 0.15f);
    for (int n = 0; n < kResolution * kResolution; ++n) {
        rays.emplace_back(Vec3f(1, lean(rng), lean(rng)), Vec3f(-20, offset(rng), offset(rng)));
    }
    return rays;
}

// The cells the walk of each ray visits, all of them.
double stepsOf(const Grid& grid, const std::vector<Ray>& rays) {
    double steps = 0;
    for (const Ray& ray : rays) {
        MarchingInfo mi(grid.initializeMarchingRay(ray, 0));
        while (0 <= mi.getX() && mi.getX() < grid.getNx() && 0 <= mi.getY() && mi.getY() < grid.getNy() &&
               0 <= mi.getZ() && mi.getZ() < grid.getNz()) {
            ++steps;
            mi.nextCell();
        }
    }
    return steps;
}

void reportEmptySteps(Material* material) {
    Sphere low(Vec3f(-9.9f, -9.9f, -9.9f), 0.1f, material);
    Sphere high(Vec3f(9.9f, 9.9f, 9.9f), 0.1f, material);
    Group corners(2);
    corners.addObject(&low);
    corners.addObject(&high);
    std::unique_ptr<Grid> grid(Grid::make(&corners, kGridCells, kGridCells, kGridCells));
    std::vector<Ray> rays = raysThroughEmptyCells();
    auto walkStart = std::chrono::steady_clock::now();
    double steps = 0;
    for (int pass = 0; pass < 4; ++pass) steps += stepsOf(*grid, rays);
    double walkSeconds = secondsSince(walkStart);
    auto start = std::chrono::steady_clock::now();
    int hits = 0;
    for (int pass = 0; pass < 4; ++pass) {
        for (const Ray& ray : rays) {
            Hit hit;
            if (grid->intersect(ray, hit, 0)) ++hits;
            benchmark::DoNotOptimize(hit);
        }
    }
    double seconds = secondsSince(start);
    std::printf("empty steps           %.2f ns per step through the grid, %.2f ns walking alone (%.0f steps per ray, %d hits)\n",
                1e9 * seconds / steps, 1e9 * walkSeconds / steps, steps / (4 * rays.size()), hits);
}

}  // namespace

int main() {
    PhongMaterial material(Vec3f(0.8f, 0.6f, 0.4f));
    BumpyMesh mesh(&material);
    PerspectiveCamera camera(Vec3f(0.3f, 0.4f, 4), Vec3f(-0.075f, -0.1f, -1), Vec3f(0, 1, 0), 0.6f);

    long residentBefore = residentKilobytes();
    auto buildStart = std::chrono::steady_clock::now();
    std::unique_ptr<Grid> grid(Grid::make(mesh.group(), kGridCells, kGridCells, kGridCells));
    double buildSeconds = secondsSince(buildStart);
    long gridKilobytes = residentKilobytes() - residentBefore;

    Pass throughGrid = castPrimaryRays(*grid, camera);
    Pass throughGroup = castPrimaryRays(*mesh.group(), camera);

    const double rays = double(kResolution) * kResolution;
    double gridRate = rays / throughGrid.seconds;
    double groupRate = rays / throughGroup.seconds;
    std::printf("scene                 %d triangles, grid %d x %d x %d, %d x %d primary rays\n", mesh.size(),
                kGridCells, kGridCells, kGridCells, kResolution, kResolution);
    std::printf("grid build            %.3f s (%.1f %% of the grid pass; target < 10 %%)\n", buildSeconds,
                100 * buildSeconds / throughGrid.seconds);
    std::printf("grid memory           %.1f MB resident (target < 200 MB)\n", gridKilobytes / 1024.0);
    std::printf("through the grid      %.0f rays/s (%.3f s)\n", gridRate, throughGrid.seconds);
    std::printf("through the group     %.0f rays/s (%.3f s)\n", groupRate, throughGroup.seconds);
    std::printf("ratio                 %.1f x (target >= 20 x)\n", gridRate / groupRate);
    std::printf("answers agree         %s (%d hits)\n",
                throughGrid.hits == throughGroup.hits && throughGrid.tSum == throughGroup.tSum ? "yes" : "NO",
                throughGrid.hits);
    reportEmptySteps(&material);
    return 0;
}
