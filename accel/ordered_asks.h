#pragma once

#include "geometry/Object3D.h"
#include "geometry/Triangle.h"
#include "accel/triangle_lanes.h"
#include "stats/raytracing_stats.h"

// Asks objects one ray in the order given, with the hit, answers and counts
// of calling each one's intersect in turn, but tests runs of triangles
// several at a time (triangle_lanes.h). A triangle's test does not depend on
// the hit, so it may be made early; only its acceptance, against the hit as
// the earlier asks left it, is resolved in order. Any other object first
// settles the triangles waiting before it. One per query, on the stack.
class OrderedAsks {
public:
    OrderedAsks(const Ray& r, Hit& h, float tmin) : ray(r), hit(h), tmin(tmin) {
#if defined(__x86_64__)
        width = processorHasAvx() ? 8 : 4;
        setCoordinates(lanes.origin, r.getOrigin());
        setCoordinates(lanes.direction, r.getDirection());
#endif
    }
    OrderedAsks(const OrderedAsks&) = delete;
    OrderedAsks& operator=(const OrderedAsks&) = delete;

    // Asks o after everything asked before; onAccept() runs after each
    // accepted hit, in order, with the hit as it then is.
    template <class OnAccept>
    void ask(Object3D* o, OnAccept&& onAccept) {
#if defined(__x86_64__)
        if (o->isTri) {
            const Triangle& t = *static_cast<const Triangle*>(o);
            for (int v = 0; v < 3; ++v) {
                const Vec3f& p = t.corner(v);
                lanes.corner[v][0][waiting] = p.x();
                lanes.corner[v][1][waiting] = p.y();
                lanes.corner[v][2][waiting] = p.z();
            }
            queue[waiting++] = static_cast<Triangle*>(o);
            if (waiting == width) settle(onAccept);
            return;
        }
        settle(onAccept);
#endif
        if (o->intersect(ray, hit, tmin)) onAccept();
    }

    // Settles the triangles waiting: call before the hit is read.
    template <class OnAccept>
    void settle(OnAccept&& onAccept) {
#if defined(__x86_64__)
        if (waiting == 0) return;
        if (waiting <= kFewestLanes) {
            // Too few to pay for the gathering: asked one by one.
            const int count = waiting;
            waiting = 0;
            for (int l = 0; l < count; ++l) {
                if (queue[l]->intersect(ray, hit, tmin)) onAccept();
            }
            return;
        }
        TriangleLanesOut out;
        if (waiting > 4) {
            padLanes(8);
            avxTriangleLanes(lanes, out);
        } else {
            padLanes(4);
            sseTriangleLanes(lanes, out);
        }
        for (int l = 0; l < waiting; ++l) {
            if ((out.inside >> l & 1u) != 0 && queue[l]->acceptLane(out.t[l], out.beta[l], out.gamma[l], ray, hit, tmin))
                onAccept();
        }
        RayTracingStats::AddNumIntersections(static_cast<unsigned long long>(waiting));
        waiting = 0;
#else
        (void)onAccept;
#endif
    }

    // The hit's t; settle first.
    float hitT() const { return hit.getT(); }

private:
#if defined(__x86_64__)
    static void setCoordinates(float* to, const Vec3f& v) {
        to[0] = v.x();
        to[1] = v.y();
        to[2] = v.z();
    }
    // Lanes past the waiting ones repeat the first triangle; their answers are not read.
    void padLanes(int count) {
        for (int v = 0; v < 3; ++v) {
            for (int k = 0; k < 3; ++k) {
                for (int l = waiting; l < count; ++l) lanes.corner[v][k][l] = lanes.corner[v][k][0];
            }
        }
    }

    // Runs of at most this many are tested one by one (measured by
    // instruction counts on the bench blob in voxel's grid).
    static constexpr int kFewestLanes = 2;

    TriangleLanesIn lanes;
    Triangle* queue[kMaxTriangleLanes];
    int waiting = 0;
    int width = 4;
#endif
    const Ray& ray;
    Hit& hit;
    float tmin;
};
