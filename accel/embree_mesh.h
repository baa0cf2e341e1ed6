#pragma once
// A triangle mesh traced by Embree instead of by asking its triangles: for
// meshes that owe no fixed image (Group::isExtensionMesh), or every mesh
// where the user asks for speed. Embree's robust triangle test is watertight:
// a ray through an edge two faces share meets one of them. It is not the
// triangles' own float test, so near an edge or at a grazing angle its
// answer may differ from theirs; everywhere else it finds the same face at
// nearly the same t.

#include <embree3/rtcore.h>

#include <mutex>
#include <vector>

#include "accel/Group.h"

class Triangle;

// A mesh group whose intersect asks one Embree scene of its triangles, in
// the order added (a face's primitive number is its place in the group). A
// hit carries what the triangle's own hit carries (its material, face
// normal, and the normal and texture coordinates its corners give at
// Embree's barycentric coordinates) and keeps the protocol: tmin < t < the
// hit's t. Everything else (members, bounds, print, drawing) is the group's;
// a grid that lists the mesh's triangles asks them, not Embree.
//
// The scene is built on the first intersect, once, whichever thread makes
// it; members are added before that, never while the mesh is traced. Builds
// run on that thread alone (an Embree device with "threads=1"), so a mesh
// gets the same tree whatever the render's thread count, and Embree starts
// no threads of its own; its code is at most AVX wide, the widest without
// fused multiply-adds, so that every x86-64 processor gives the same answers.
class EmbreeMesh : public Group {
public:
    explicit EmbreeMesh(int maxN);
    ~EmbreeMesh() override;

    // A ray that starts before its origin (tmin < 0), which Embree does not
    // take, or that is not finite is asked of the triangles themselves, in
    // both queries.
    bool intersect(const Ray& r, Hit& h, float tmin) override;
    // Embree's occlusion query, which stops at the first face met.
    bool occludes(const Ray& r, float tmin) override;
    // No triangle test of the statistics is made.
    int intersectionTestCount() const override { return 0; }

private:
    // Null for a mesh without faces.
    RTCScene scene();
    void build();

    // Whether the ray's segment can meet the mesh: it passes through the box
    // of its corners, widened far beyond rounding (see the .cpp).
    bool mayMeet(const Vec3f& origin, const Vec3f& direction, float tnear, float tfar) const;

    std::vector<const Triangle*> triangles;  // by primitive number
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};  // the corners' box
    double scale = 0;                            // its largest coordinate's magnitude
    RTCScene built = nullptr;
    std::once_flag buildOnce;
};
