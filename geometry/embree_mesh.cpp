/*
 * Finds the nearest hit in a group of triangles through an Embree scene. The first query that
 * needs the scene builds it from the member list, and later queries on any thread share it, so
 * members added after that are not in it. Embree only picks a triangle with its t, u and v; that
 * Triangle then accepts and records the hit. Rays Embree is not given go to Group::intersect.
 */
#include "geometry/embree_mesh.h"

#include <cmath>
#include <limits>

#include "base/check.h"
#include "geometry/Triangle.h"

namespace {

// The process's one Embree device, made on first use and never released:
// Embree devices serve any number of scenes and threads, and releasing one
// makes its task library start a worker thread per processor on the way out.
RTCDevice embreeDevice() {
    static const RTCDevice device = [] {
        const RTCDevice made = rtcNewDevice("threads=1,max_isa=avx");
        CHECK(made != nullptr);
        return made;
    }();
    return device;
}

}  // namespace

EmbreeMesh::EmbreeMesh(int maxN) : Group(maxN) {}

EmbreeMesh::~EmbreeMesh() {
    if (built != nullptr) rtcReleaseScene(built);
}

RTCScene EmbreeMesh::scene() {
    // Threads that arrive during the build wait here, so built is complete and no longer changes
    // when it is read.
    std::call_once(buildOnce, [this] { build(); });
    return built;
}

// One vertex triple per face, as the triangles hold their corners.
void EmbreeMesh::build() {
    const std::vector<Object3D*>& members = memberList();
    // An empty group leaves built null, which intersect reports as a miss.
    if (members.empty()) return;
    const RTCDevice handle = embreeDevice();
    RTCGeometry geometry = rtcNewGeometry(handle, RTC_GEOMETRY_TYPE_TRIANGLE);
    const std::size_t count = members.size();
    auto* vertices = static_cast<float*>(
        rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3 * count));
    auto* indices = static_cast<unsigned*>(
        rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), count));
    CHECK(vertices != nullptr && indices != nullptr);
    triangles.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        CHECK(members[i]->isTri);
        const Triangle* triangle = static_cast<const Triangle*>(members[i]);
        // Pushed in face order, so that Embree's primID indexes this list directly.
        triangles.push_back(triangle);
        for (int k = 0; k < 3; ++k) {
            const Vec3f& p = triangle->corner(k);
            // For i = 2, k = 1 the corner starts at float 21 and is vertex 7, which indices[7]
            // names.
            float* v = vertices + 9 * i + 3 * k;
            v[0] = p.x();
            v[1] = p.y();
            v[2] = p.z();
            indices[3 * i + k] = static_cast<unsigned>(3 * i + k);
        }
    }
    rtcCommitGeometry(geometry);
    RTCScene made = rtcNewScene(handle);
    rtcSetSceneFlags(made, RTC_SCENE_FLAG_ROBUST);
    rtcAttachGeometry(made, geometry);
    // The scene holds its own reference once the geometry is attached, so this drops only the
    // local one.
    rtcReleaseGeometry(geometry);
    rtcCommitScene(made);
    // The device keeps the first error until it is read, so one check covers the calls above,
    // before built is set.
    CHECK(rtcGetDeviceError(handle) == RTC_ERROR_NONE);
    built = made;
}

namespace {

bool isFinite(const Vec3f& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

}  // namespace

bool EmbreeMesh::intersect(const Ray& r, Hit& h, float tmin) {
    const Vec3f& origin = r.getOrigin();
    const Vec3f& direction = r.getDirection();
    // Written as a negation so that a NaN tmin also takes this path.
    if (!(tmin >= 0) || !isFinite(origin) || !isFinite(direction)) return Group::intersect(r, h, tmin);
    // Embree's segment is closed: one step in from each end makes it the
    // protocol's open one.
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const float tnear = std::nextafter(tmin, kInfinity);
    const float tfar = std::nextafter(h.getT(), -kInfinity);
    // Nothing lies strictly between the ends, for example when tmin equals the hit's t; a NaN end
    // also stops here.
    if (!(tnear <= tfar)) return false;
    const RTCScene meshScene = scene();
    if (meshScene == nullptr) return false;
    alignas(16) RTCRayHit query;
    query.ray.org_x = origin.x();
    query.ray.org_y = origin.y();
    query.ray.org_z = origin.z();
    query.ray.dir_x = direction.x();
    query.ray.dir_y = direction.y();
    query.ray.dir_z = direction.z();
    query.ray.tnear = tnear;
    query.ray.tfar = tfar;
    query.ray.time = 0;
    query.ray.mask = ~0u;
    query.ray.id = 0;
    query.ray.flags = 0;
    // Embree writes the hit only when it finds one, so this value must be set beforehand to
    // recognise a miss.
    query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    query.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcIntersect1(meshScene, &context, &query);
    if (query.hit.geomID == RTC_INVALID_GEOMETRY_ID) return false;
    // Embree has lowered tfar to the hit's t, and its u and v weight the second and third corners,
    // as beta and gamma do. acceptLane can still refuse t, so the answer may be false.
    return triangles[query.hit.primID]->acceptLane(query.ray.tfar, query.hit.u, query.hit.v, r, h, tmin);
}
