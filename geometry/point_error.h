#pragma once
// Hit points with a bound on their rounding error: for each kind of surface,
// the point as the surface computes it, and per component a bound on its
// distance from a point of the exact surface (the surface as its floats
// define it: a triangle's corners, a plane's normal and offset, a sphere's
// centre and radius). A secondary ray started beyond that bound, along the
// face normal, cannot meet its own surface again at any scale. Each bound is
// derived beside its function in point_error.cpp.

#include "geometry/triangle_corners.h"
#include "math/matrix.h"
#include "math/vectors.h"
#include "ray/hit.h"

// The point alpha a + beta b + gamma c of the triangle a, b, c, with alpha =
// (1 - beta) - gamma: on the triangle's plane up to rounding, whatever the
// errors of beta and gamma.
BoundedPoint trianglePoint(const Vec3f& a, const Vec3f& b, const Vec3f& c, float beta, float gamma);

// Gives a hit on the triangle `corner` at (beta, gamma) its bounded point,
// and where the triangle's corners carry normals and the ray (of direction
// `rayDirection`) arrives on the side of the face normal, the side the
// corner normals are counted on, the lift of its shadow rays
// (TriangleCorners::shadowLift). For every engine that finds triangle hits.
void boundTriangleHit(Hit& h, const Vec3f (&corner)[3], const Vec3f& faceNormal, const TriangleCorners* corners,
                      float beta, float gamma, const Vec3f& rayDirection);

// The point p, as computed on a ray, bounded by its measured distance from
// the plane normal . x = offset (normal of unit length up to rounding).
BoundedPoint planePoint(const Vec3f& p, const Vec3f& normal, float offset);

// The point p, as computed on a ray, bounded by its measured distance from
// the sphere of centre and radius given.
BoundedPoint spherePoint(const Vec3f& p, const Vec3f& center, float radius);

// The point p of an object mapped by the matrix m as Matrix::Transform maps
// it, its bound carried along.
BoundedPoint transformedPoint(const Matrix& m, const BoundedPoint& p);
