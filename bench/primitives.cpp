// Ray-primitive intersection tests per second: sphere, triangle (plain, with
// texture coordinates, and a cut-out that is opaque everywhere, so that only
// the cost of its test shows), plane and a sphere seen through a transform.
// Each iteration asks one object with a ray from a fixed fan of rays, about
// half of which hit.

#include <benchmark/benchmark.h>

#include <vector>

#include "geometry/Plane.h"
#include "geometry/Sphere.h"
#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "image/texture.h"
#include "math/matrix.h"
#include "shading/PhongMaterial.h"

namespace {

// Rays from (0, 0, 5) through a 32 x 32 lattice on the square [-2, 2]^2 of the plane z = 0.
std::vector<Ray> rayFan() {
    std::vector<Ray> rays;
    const int side = 32;
    Vec3f origin(0, 0, 5);
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            Vec3f target(-2 + 4.0f * i / (side - 1), -2 + 4.0f * j / (side - 1), 0);
            rays.emplace_back(target - origin, origin);
        }
    }
    return rays;
}

void runIntersections(benchmark::State& state, Object3D& object) {
    const std::vector<Ray> rays = rayFan();
    size_t next = 0;
    for (auto _ : state) {
        Hit hit;
        bool result = object.intersect(rays[next], hit, 0.0001f);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(hit);
        if (++next == rays.size()) next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

PhongMaterial benchMaterial(Vec3f(0.5f, 0.5f, 0.5f));

void BM_RaySphere(benchmark::State& state) {
    Sphere sphere(Vec3f(0, 0, 0), 1.5f, &benchMaterial);
    runIntersections(state, sphere);
}

void BM_RayTriangle(benchmark::State& state) {
    Triangle triangle(Vec3f(-2, -2, 0), Vec3f(2, -2, 0), Vec3f(-2, 2, 0), &benchMaterial);
    runIntersections(state, triangle);
}

// The triangle of BM_RayTriangle with texture coordinates at its corners,
// and the cut-out texture given (opaque everywhere: every hit is kept).
void runCornered(benchmark::State& state, const Texture* cutout) {
    Triangle triangle(Vec3f(-2, -2, 0), Vec3f(2, -2, 0), Vec3f(-2, 2, 0), &benchMaterial);
    TriangleCorners corners;
    corners.coordinates[1] = Vec2f(1, 0);
    corners.coordinates[2] = Vec2f(0, 1);
    corners.hasCoordinates = true;
    corners.cutout = cutout;
    triangle.setCorners(&corners);
    runIntersections(state, triangle);
}

void BM_RayTriangleTextured(benchmark::State& state) { runCornered(state, nullptr); }

void BM_RayTriangleCutOut(benchmark::State& state) {
    const Texture opaque(16, 16, std::vector<unsigned char>(16 * 16 * 3, 200),
                         std::vector<unsigned char>(16 * 16, 255));
    runCornered(state, &opaque);
}

void BM_RayPlane(benchmark::State& state) {
    Plane plane(Vec3f(0.3f, 0.2f, 1), 0, &benchMaterial);
    runIntersections(state, plane);
}

void BM_RayTransformSphere(benchmark::State& state) {
    Sphere sphere(Vec3f(0, 0, 0), 1, &benchMaterial);
    Matrix matrix = Matrix::MakeTranslation(Vec3f(0.2f, 0, 0)) * Matrix::MakeZRotation(0.5f) *
                    Matrix::MakeScale(Vec3f(1.5f, 1, 0.5f));
    Transform ellipsoid(matrix, &sphere);
    runIntersections(state, ellipsoid);
}

}  // namespace

BENCHMARK(BM_RaySphere);
BENCHMARK(BM_RayTriangle);
BENCHMARK(BM_RayTriangleTextured);
BENCHMARK(BM_RayTriangleCutOut);
BENCHMARK(BM_RayPlane);
BENCHMARK(BM_RayTransformSphere);

BENCHMARK_MAIN();
