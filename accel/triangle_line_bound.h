#pragma once
// When may a box of triangles be left unasked? A forward error bound, proved
// in triangle_line_bound.cpp, on where the rounded test of
// Triangle::intersect can accept a line. It looks only at the whole line
// (origin and direction), never at tmin or the hit, since the rounded test
// can accept a parameter far outside the line's interval through the box.
//
// Three levels of figures: a triangle's, measured once on the float edges
// its test forms (TriangleAspect); a node's, over the triangles below it,
// computed in double at build time and stored as floats rounded towards "do
// not prune" (NodeBound); and a ray's, computed once per query (RayBound).
// The node tests themselves run in float, lane by lane (wide_node.h).

#include <cmath>
#include <cstdint>
#include <limits>

#include "math/vectors.h"
#include "ray/ray.h"

// What the bound needs of one triangle a, b, c, measured on the float edges
// e1 = a - b and e2 = a - c that its test forms.
struct TriangleAspect {
    // Finite, not degenerate, not a sliver, coordinates within 2^40: the
    // bound covers it (every other triangle is always asked).
    bool covered = false;
    double normal[3] = {0, 0, 0};  // unit normal of e1 x e2
    double aspect = 0;             // sigma = |e1|_1 |e2|_1 / |e1 x e2|, rounded up
    double edgePerArea = 0;        // lambda = edge / |e1 x e2|, rounded up
    double edge = 0;               // L = max(|e1|_1, |e2|_1), rounded up
};

TriangleAspect triangleAspect(const Vec3f& a, const Vec3f& b, const Vec3f& c);

// The figures a group's covered triangles share, for the per-ray constants.
struct HierarchyFigures {
    float lo[3], hi[3];       // box of every covered triangle's vertices
    double aspectMin = 0;     // least sigma
    double edgePerAreaMax = 0;  // largest lambda
    double edgeMax = 0;       // largest L
};

// One node's figures over its covered triangles, as floats. The cone is the
// set of unit vectors within angle theta of the axis c, up to sign, holding
// every member's normal.
struct NodeBound {
    float lo[3], hi[3];  // box of the members' vertices
    float axis[3];       // c, of length 1 up to float rounding
    float coneSine;      // sin(theta) plus margins; 2 when the cone bounds nothing
    float coneChord;     // the largest |n - c/|c|| (n turned to c's side) plus margins
    float aspect;        // the largest member sigma, rounded up
    float edgePad;       // 6.01 u L over the members, rounded up
    float centre[3];     // x0, the box's centre in float
    float halfDiagonal;  // |hi - x0, x0 - lo|_2 + 10.9 u L, rounded up
    float reach;         // the largest |n . (a - x0)| over the members, rounded up
};

// The bound of the members aspects[index[0]], ..., aspects[index[count - 1]]
// of corners corners[3 * i], [3 * i + 1], [3 * i + 2].
NodeBound nodeBound(const TriangleAspect* aspects, const Vec3f* corners, const std::uint32_t* index,
                    std::uint32_t count);

// One ray as the node tests read it, formed once per query.
struct RayBound {
    // False: the line is outside the range the bound is proved for (not
    // finite, too far out, a direction too long or too short, or underflow
    // not negligible); the query then asks every member.
    bool fast = false;
    float origin[3];
    float unit[3];        // d / |d| (|d| in double)
    float inverse[3];     // 1 / d', d' the direction kept away from 0 (box test only)
    float errorScale;     // K_ray = 2 g_5 kappa (R_1 + 1.0001 L_max), rounded up
    float originPad;      // A: o' against o, the slab test's rounding, d' against d
    float heightPad;      // 44 u R_1: o' against o and the rounding of the height test
};

// What the bound reads of a ray's line whatever the hierarchy, formed once per ray.
struct LineFigures {
    explicit LineFigures(const Ray& r);

    // Finite, the origin within 2^40, the direction's largest component
    // within [2^-40, 2^40]: the range the bound is proved for.
    bool inRange = false;
    float origin[3];
    float unit[3];     // d / |d| (|d| in double)
    float inverse[3];  // 1 / d', d' the direction kept away from 0
    double kappa;      // |d|_1 / |d|, rounded up
    double l1;         // |d|_1
    double underflowScale;  // 2^-147 / |d|
};

RayBound rayBound(const HierarchyFigures& hierarchy, const LineFigures& line);

// Cones wider than this have no use for the height test (it never passes).
constexpr float kHeightChordLimit = 0.75f;
// 1 + 8u: the margin on the height test's own rounding.
constexpr float kHeightRounding = 1 + 8.0f / (1 << 24);
