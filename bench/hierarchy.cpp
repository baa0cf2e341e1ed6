// A group's member hierarchy on the bench blobs (bench/scenes), one thread:
// the bench scenes' camera rays (256 x 256) and the shadow rays from their
// hits towards the light, asked of the group through its hierarchy and
// through the plain loop in turn. Prints the build's time (median of five),
// per ray the node tests (children whose bound was evaluated), the leaf
// members gathered and asked, the share of rays on the slow path (the plain
// loop), and the time per query of each way with their ratio; both ways must
// agree on every hit. Meshes named on the command line (plain OBJ files, such
// as a scanned model) are measured after the blobs, seen by the same camera.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "camera/PerspectiveCamera.h"
#include "accel/Group.h"
#include "geometry/Triangle.h"
#include "accel/member_hierarchy.h"
#include "scene/scene_parser.h"
#include "scene/obj_reader.h"
#include "stats/raytracing_stats.h"

namespace {

// The 81,920 blob's build before the normal-component splits and the
// eight-wide nodes, in seconds, measured with this bench on the machine the
// figures were taken on (a ratio elsewhere is only indicative).
constexpr double kBuildBefore81920 = 0.0613;

struct Mesh {
    std::vector<std::unique_ptr<Triangle>> triangles;
    std::vector<Object3D*> members;
};

Mesh readMesh(const std::string& name) {
    Mesh mesh;
    ObjReader reader(name.c_str(), SourcePosition{"bench", 1, 1});
    reader.readTriangles([&](const Vec3f& a, const Vec3f& b, const Vec3f& c) {
        mesh.triangles.push_back(std::make_unique<Triangle>(a, b, c, nullptr));
        mesh.members.push_back(mesh.triangles.back().get());
    });
    return mesh;
}

struct Query {
    Ray ray;
    float tmin;
};

// The camera of the bench scenes, and a shadow ray from each hit towards the
// directional light (tmin as the renderers give it).
std::vector<Query> benchQueries(const std::vector<Object3D*>& members, int resolution) {
    PerspectiveCamera camera(Vec3f(0, 0.3f, 4), Vec3f(0, -0.075f, -1), Vec3f(0, 1, -0.075f),
                             DegreesToRadians(40));
    Vec3f towardsLight(0.5f, 0.6f, 0.7f);
    towardsLight.Normalize();
    std::vector<Query> queries;
    for (int j = 0; j < resolution; ++j) {
        for (int i = 0; i < resolution; ++i) {
            Ray ray = camera.generateRay(Vec2f((i + 0.5f) / resolution, (j + 0.5f) / resolution));
            queries.push_back({ray, 0});
            Hit hit;
            if (askInOrder(members, ray, hit, 0)) queries.push_back({Ray(towardsLight, hit.getIntersectionPoint()), 1e-4f});
        }
    }
    return queries;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of five builds' seconds; the last build, which adds into
// `counts`, is kept in `hierarchy`.
double buildSeconds(const std::vector<Object3D*>& members, HierarchyCounts& counts,
                    std::unique_ptr<MemberHierarchy>& hierarchy) {
    std::vector<double> seconds;
    HierarchyOptions options;
    options.counts = &counts;
    for (int round = 0; round < 5; ++round) {
        hierarchy.reset();
        auto start = std::chrono::steady_clock::now();
        hierarchy = MemberHierarchy::build(members, options);
        seconds.push_back(secondsSince(start));
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

void report(const std::string& path, int resolution) {
    const char* obj = path.c_str() + (path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    Mesh mesh = readMesh(path);
    std::unique_ptr<MemberHierarchy> hierarchy;
    HierarchyCounts counts;
    const double built = buildSeconds(mesh.members, counts, hierarchy);
    if (hierarchy == nullptr) {
        std::printf("%s: no hierarchy\n", obj);
        return;
    }
    std::vector<Query> queries = benchQueries(mesh.members, resolution);
    std::vector<float> fastT, plainT;
    auto start = std::chrono::steady_clock::now();
    for (const Query& q : queries) {
        Hit hit;
        hierarchy->intersect(mesh.members, q.ray, hit, q.tmin);
        fastT.push_back(hit.getT());
    }
    double fastSeconds = secondsSince(start);
    start = std::chrono::steady_clock::now();
    for (const Query& q : queries) {
        Hit hit;
        askInOrder(mesh.members, q.ray, hit, q.tmin);
        plainT.push_back(hit.getT());
    }
    double plainSeconds = secondsSince(start);
    const double n = static_cast<double>(queries.size());
    std::printf("%-16s %zu triangles: built in %.1f ms", obj, mesh.members.size(), 1e3 * built);
    if (mesh.members.size() == 81920)
        std::printf(" (%.2fx the build before the normal-component splits, at most 2x)", built / kBuildBefore81920);
    std::printf("\n");
    std::printf("%-16s %zu rays: %.1f node tests, %.1f leaf members per ray, %.2f %% on the slow path\n", obj,
                queries.size(), counts.nodeTests / n, counts.gathered / n, 100 * counts.slowPath / n);
    std::printf("%-16s %.0f ns per query through the hierarchy, %.0f ns plainly (%.1fx); answers agree: %s\n", "",
                1e9 * fastSeconds / n, 1e9 * plainSeconds / n, plainSeconds / fastSeconds,
                std::memcmp(fastT.data(), plainT.data(), fastT.size() * sizeof(float)) == 0 ? "yes" : "NO");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string scenes = std::string(RT_SOURCE_DIR) + "/bench/scenes/";
    report(scenes + "blob_5120.obj", 256);
    report(scenes + "blob_81920.obj", 128);
    for (int i = 1; i < argc; ++i) report(argv[i], 128);
    return 0;
}
