// The speed anchor: what a production ray-tracing kernel (Embree 3, one
// thread) takes for voxel's work on a bench scene. It reads the OBJ file
// itself, builds the kernel's scene, and casts the same 512 x 512 camera rays
// (through this project's PerspectiveCamera, with the bench scenes' camera)
// and, for each ray that hits, one shadow ray towards the directional light
// from the hit point, beyond 0.0001. Prints the hits and the shadowed hits,
// so that the work cannot be skipped and can be compared with voxel's image.
//
//     kernel_anchor mesh.obj

#include <embree3/rtcore.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "camera/PerspectiveCamera.h"
#include "scene/scene_parser.h"

namespace {

// The camera and light of bench/scenes/*_blob_*.txt.
const Vec3f kCenter(0, 0.3f, 4);
const Vec3f kDirection(0, -0.075f, -1);
const Vec3f kUp(0, 1, -0.075f);
constexpr float kAngleDegrees = 40;
const Vec3f kLightDirection(-0.5f, -0.6f, -0.7f);
constexpr int kResolution = 512;
constexpr float kShadowTmin = 0.0001f;

struct Mesh {
    std::vector<float> vertices;     // x, y, z per vertex
    std::vector<unsigned> triangles;  // three 0-based indices per face
};

// "v x y z" and "f a b c" records, 1-based indices; everything else skipped.
bool readObj(const char* path, Mesh& mesh) {
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) return false;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        float x, y, z;
        unsigned a, b, c;
        if (std::sscanf(line, "v %f %f %f", &x, &y, &z) == 3) {
            mesh.vertices.insert(mesh.vertices.end(), {x, y, z});
        } else if (std::sscanf(line, "f %u %u %u", &a, &b, &c) == 3) {
            mesh.triangles.insert(mesh.triangles.end(), {a - 1, b - 1, c - 1});
        }
    }
    std::fclose(file);
    return true;
}

RTCScene buildScene(RTCDevice device, const Mesh& mesh) {
    RTCScene scene = rtcNewScene(device);
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    std::size_t vertexCount = mesh.vertices.size() / 3, triangleCount = mesh.triangles.size() / 3;
    auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0,
                                                                  RTC_FORMAT_FLOAT3, 3 * sizeof(float), vertexCount));
    auto* indices = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), triangleCount));
    std::copy(mesh.vertices.begin(), mesh.vertices.end(), vertices);
    std::copy(mesh.triangles.begin(), mesh.triangles.end(), indices);
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(scene, geometry);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(scene);
    return scene;
}

RTCRay kernelRay(const Vec3f& origin, const Vec3f& direction, float tnear) {
    RTCRay ray;
    ray.org_x = origin.x();
    ray.org_y = origin.y();
    ray.org_z = origin.z();
    ray.dir_x = direction.x();
    ray.dir_y = direction.y();
    ray.dir_z = direction.z();
    ray.tnear = tnear;
    ray.tfar = std::numeric_limits<float>::infinity();
    ray.mask = ~0u;
    ray.flags = 0;
    ray.time = 0;
    return ray;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kernel_anchor mesh.obj\n");
        return 2;
    }
    Mesh mesh;
    if (!readObj(argv[1], mesh)) {
        std::perror(argv[1]);
        return 1;
    }
    RTCDevice device = rtcNewDevice("threads=1");
    RTCScene scene = buildScene(device, mesh);
    const PerspectiveCamera camera(kCenter, kDirection, kUp, DegreesToRadians(kAngleDegrees));
    const Vec3f toLight = kLightDirection * -1;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    long hits = 0, shadowed = 0;
    const double last = kResolution - 1;
    for (int x = 0; x < kResolution; ++x) {
        for (int y = 0; y < kResolution; ++y) {
            const Ray ray = camera.generateRay(Vec2f(float(x / last), float(y / last)));
            RTCRayHit query;
            query.ray = kernelRay(ray.getOrigin(), ray.getDirection(), 0);
            query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
            rtcIntersect1(scene, &context, &query);
            if (query.hit.geomID == RTC_INVALID_GEOMETRY_ID) continue;
            ++hits;
            const Vec3f point = ray.pointAtParameter(query.ray.tfar);
            RTCRay shadow = kernelRay(point, toLight, kShadowTmin);
            rtcOccluded1(scene, &context, &shadow);
            if (shadow.tfar < 0) ++shadowed;
        }
    }
    std::printf("%ld hits, %ld shadowed\n", hits, shadowed);
    rtcReleaseScene(scene);
    rtcReleaseDevice(device);
    return 0;
}
