#include "accel/embree_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Embree's filter of a mesh with cut-out faces, in both queries: a hit in a
// hole is refused, and Embree goes on along the ray. Embree's u and v weigh
// a face's second and third corners, as the triangle test's beta and gamma
// do. The user data is the mesh's triangles by primitive number.
void refuseHoles(const RTCFilterFunctionNArguments* args) {
    const auto& triangles = *static_cast<const std::vector<const Triangle*>*>(args->geometryUserPtr);
    for (unsigned i = 0; i < args->N; ++i) {
        if (args->valid[i] == 0) continue;
        const TriangleCorners* corners = triangles[RTCHitN_primID(args->hit, args->N, i)]->getCorners();
        const float u = RTCHitN_u(args->hit, args->N, i), v = RTCHitN_v(args->hit, args->N, i);
        if (corners != nullptr && !corners->solidAt(u, v)) args->valid[i] = 0;
    }
}

bool hasCutOut(const Triangle& triangle) {
    const TriangleCorners* corners = triangle.getCorners();
    return corners != nullptr && corners->cutout != nullptr;
}

}  // namespace

EmbreeMesh::EmbreeMesh(int maxN) : Group(maxN) {}

EmbreeMesh::~EmbreeMesh() {
    if (built != nullptr) rtcReleaseScene(built);
}

RTCScene EmbreeMesh::scene() {
    std::call_once(buildOnce, [this] { build(); });
    return built;
}

// One vertex triple per face, as the triangles hold their corners.
void EmbreeMesh::build() {
    const std::vector<Object3D*>& members = memberList();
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
    for (int axis = 0; axis < 3; ++axis) {
        lo[axis] = std::numeric_limits<double>::infinity();
        hi[axis] = -std::numeric_limits<double>::infinity();
    }
    bool cutOut = false;
    for (std::size_t i = 0; i < count; ++i) {
        CHECK(members[i]->isTri);
        const Triangle* triangle = static_cast<const Triangle*>(members[i]);
        triangles.push_back(triangle);
        cutOut = cutOut || hasCutOut(*triangle);
        for (int k = 0; k < 3; ++k) {
            const Vec3f& corner = triangle->corner(k);
            const float p[3] = {corner.x(), corner.y(), corner.z()};
            float* v = vertices + 9 * i + 3 * k;
            for (int axis = 0; axis < 3; ++axis) {
                v[axis] = p[axis];
                lo[axis] = std::min(lo[axis], double(p[axis]));
                hi[axis] = std::max(hi[axis], double(p[axis]));
                scale = std::max(scale, std::fabs(double(p[axis])));
            }
            indices[3 * i + k] = static_cast<unsigned>(3 * i + k);
        }
    }
    // Only a mesh with holes pays for the filter.
    if (cutOut) {
        rtcSetGeometryUserData(geometry, &triangles);
        rtcSetGeometryIntersectFilterFunction(geometry, refuseHoles);
        rtcSetGeometryOccludedFilterFunction(geometry, refuseHoles);
    }
    rtcCommitGeometry(geometry);
    RTCScene made = rtcNewScene(handle);
    rtcSetSceneFlags(made, RTC_SCENE_FLAG_ROBUST);
    rtcAttachGeometry(made, geometry);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(made);
    CHECK(rtcGetDeviceError(handle) == RTC_ERROR_NONE);
    built = made;
}

namespace {

// The float next to x towards +infinity (up) or -infinity, as std::nextafter
// gives it, inline: it runs twice for every ray. x is not a NaN; an
// infinity towards itself stays.
float nextFloat(float x, bool up) {
    if (x == 0) return up ? std::numeric_limits<float>::denorm_min() : -std::numeric_limits<float>::denorm_min();
    if (std::isinf(x) && (x > 0) == up) return x;
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // Away from zero is one more in the magnitude's bits, towards it one less.
    bits = (x > 0) == up ? bits + 1 : bits - 1;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

}  // namespace

// A ray misses the mesh for sure when its segment misses the corners' box
// widened by 1e-4 of the largest magnitude among the box's and the origin's
// coordinates: a point Embree finds lies within a few units in the last
// float place of those magnitudes (about 1e-7 of them) of a triangle, so
// inside the widened box, and the slab test here, in double, is exact to
// far less than the widening. Most rays that miss a mesh are told so here,
// without a call.
bool EmbreeMesh::mayMeet(const Vec3f& rayOrigin, const Vec3f& rayDirection, float tnear, float tfar) const {
    const double origin[3] = {rayOrigin.x(), rayOrigin.y(), rayOrigin.z()};
    const double direction[3] = {rayDirection.x(), rayDirection.y(), rayDirection.z()};
    double far = scale;
    for (int axis = 0; axis < 3; ++axis) far = std::max(far, std::fabs(origin[axis]));
    const double margin = 1e-4 * far;
    double enter = tnear, leave = tfar;
    for (int axis = 0; axis < 3; ++axis) {
        const double o = origin[axis], d = direction[axis];
        const double low = lo[axis] - margin, high = hi[axis] + margin;
        if (d == 0) {
            if (o < low || o > high) return false;
            continue;
        }
        double t0 = (low - o) / d, t1 = (high - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave;
}

namespace {

// Whether Embree can take the ray: a segment from tmin >= 0, every number finite.
bool embreeTakes(const Ray& r, float tmin) {
    return tmin >= 0 && isFinite(r.getOrigin()) && isFinite(r.getDirection());
}

// Embree's ray for the segment [tnear, tfar].
RTCRay embreeRay(const Ray& r, float tnear, float tfar) {
    RTCRay ray;
    ray.org_x = r.getOrigin().x();
    ray.org_y = r.getOrigin().y();
    ray.org_z = r.getOrigin().z();
    ray.dir_x = r.getDirection().x();
    ray.dir_y = r.getDirection().y();
    ray.dir_z = r.getDirection().z();
    ray.tnear = tnear;
    ray.tfar = tfar;
    ray.time = 0;
    ray.mask = ~0u;
    ray.id = 0;
    ray.flags = 0;
    return ray;
}

}  // namespace

bool EmbreeMesh::intersect(const Ray& r, Hit& h, float tmin) {
    if (!embreeTakes(r, tmin)) return Group::intersect(r, h, tmin);
    // Embree's segment is closed: one step in from each end makes it the
    // protocol's open one.
    const float tnear = nextFloat(tmin, true);
    const float tfar = std::isnan(h.getT()) ? h.getT() : nextFloat(h.getT(), false);
    if (!(tnear <= tfar)) return false;
    const RTCScene meshScene = scene();
    if (meshScene == nullptr || !mayMeet(r.getOrigin(), r.getDirection(), tnear, tfar)) return false;
    alignas(16) RTCRayHit query;
    query.ray = embreeRay(r, tnear, tfar);
    query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    query.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcIntersect1(meshScene, &context, &query);
    if (query.hit.geomID == RTC_INVALID_GEOMETRY_ID) return false;
    return triangles[query.hit.primID]->acceptLane(query.ray.tfar, query.hit.u, query.hit.v, r, h, tmin);
}

// The segment of a fresh hit, tmin < t < infinity, as intersect makes it.
bool EmbreeMesh::occludes(const Ray& r, float tmin) {
    if (!embreeTakes(r, tmin)) return Group::occludes(r, tmin);
    const float tnear = nextFloat(tmin, true);
    const float tfar = std::numeric_limits<float>::max();
    if (!(tnear <= tfar)) return false;
    const RTCScene meshScene = scene();
    if (meshScene == nullptr || !mayMeet(r.getOrigin(), r.getDirection(), tnear, tfar)) return false;
    alignas(16) RTCRay query = embreeRay(r, tnear, tfar);
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcOccluded1(meshScene, &context, &query);
    // Embree marks a ray that met a face with a tfar of -infinity.
    return query.tfar < 0;
}
