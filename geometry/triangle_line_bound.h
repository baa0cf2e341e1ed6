#pragma once
// When may a box of triangles be left unasked? A bound, proved in
// triangle_line_bound.cpp, on how far from a triangle the rounded test of
// Triangle::intersect can accept a line: for a line well away from the
// triangle's plane, the accepted point lies within a small, computable
// distance of the triangle's box. The bound looks only at the whole line
// (origin and direction), never at tmin or the hit, since the rounded test can
// accept a parameter far outside the line's interval through the box.

#include <cstdint>

#include "geometry/ray.h"
#include "math/vectors.h"

// What the bound needs of one triangle a, b, c, measured on the float edges
// e1 = a - b and e2 = a - c that its test forms.
struct TriangleShape {
    // Finite, not degenerate and not a sliver: the bound covers it.
    bool covered = false;
    double normal[3] = {0, 0, 0};  // unit normal of e1 x e2
    double corner[3] = {0, 0, 0};  // a, where the test's plane is anchored
    double shape = 0;              // |e1|_1 |e2|_1 / |e1 x e2|, rounded up
    double elongation = 0;         // edge^2 / |e1 x e2|, rounded up
    double edge = 0;               // max(|e1|_1, |e2|_1), rounded up
    double cross = 0;              // |e1 x e2|, rounded down
    double inverseCross = 0;       // 1 / cross, rounded up
};

TriangleShape triangleShape(const Vec3f& a, const Vec3f& b, const Vec3f& c);

// The worst case over a set of covered triangles: the cone around `axis`
// holding every member's normal up to sign (half-angle with cosine at least
// cosHalf and sine at most sinHalf; cosHalf <= 0 when the normals spread
// too widely), and the extremes of the shape figures.
struct ShapeBound {
    double axis[3] = {0, 0, 1};
    double cosHalf = 0;
    double sinHalf = 1;
    double shape = 0;
    double elongation = 0;
    double edge = 0;
    double inverseCross = 0;
};

// The bound of the triangles shapes[index[0]], ..., shapes[index[count - 1]].
ShapeBound shapeBound(const TriangleShape* shapes, const std::uint32_t* index, std::uint32_t count);

// At least |n . (a - centre)| for every triangle shapes[index[i]] (normal n,
// corner a): how far from `centre` the members' planes reach along their
// normals.
double planeReach(const TriangleShape* shapes, const std::uint32_t* index, std::uint32_t count,
                  const double centre[3]);

// One ray as the bound reads it, in double precision, formed once per ray.
struct LineQuery {
    explicit LineQuery(const Ray& r);

    bool finite;  // origin and direction finite, direction not zero
    double origin[3];
    double direction[3];
    double inverse[3];  // 1 / direction (infinite for a zero component)
    double unit[3];    // direction / |direction|
    double length;     // |direction|
    double l1Ratio;    // |direction|_1 / |direction|
    double l1Length;   // 1 + |direction|_1
    double underflowScale;  // the underflow allowance 2^-146 / |direction|
    // |d_k| |d_j| / (|d_k| + |d_j|) for the axes k, j = k + 1 (mod 3); 0 when either is 0
    double pairWeight[3];
};

// A lower bound on the sine of the angle between the line and the plane of
// any triangle the bound describes; 0 or less when the cone allows a member
// parallel to the line.
double sineLowerBound(const ShapeBound& bound, const LineQuery& line);

// The smallest sine s found for which the test of Triangle::intersect
// provably rejects this line, whatever tmin and the hit are, for every
// triangle with vertices in the box lo..hi, shape figures within `bound` and
// a plane at sine s or more to the line; infinity when no such s is found
// (the line passes through or near the box). reach is the members'
// planeReach from the box's centre (lo + hi) / 2.
double provenSine(const float lo[3], const float hi[3], double reach, const ShapeBound& bound,
                  const LineQuery& line);
