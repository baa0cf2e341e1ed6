#pragma once
// What a mesh file gives a triangle's corners beyond their points: normals
// and texture coordinates. Held by the mesh's owner, one record per triangle
// that has any, so that a triangle without them costs one null pointer.

#include <cmath>

#include "math/vectors.h"
#include "ray/hit.h"

struct TriangleCorners {
    // Corner i of the triangle's a, b, c; normals of unit length.
    Vec3f normals[3];
    Vec2f coordinates[3];
    bool hasNormals = false;
    bool hasCoordinates = false;

    // Adds to a hit at (1 - beta - gamma) a + beta b + gamma c what the
    // corners give there. An interpolated normal that is zero or not finite
    // leaves the hit shaded with its face normal.
    void addTo(Hit& h, float beta, float gamma) const {
        const float alpha = 1 - beta - gamma;
        if (hasNormals) {
            Vec3f n = normals[0] * alpha + normals[1] * beta + normals[2] * gamma;
            const float length = n.Length();
            if (length > 0 && std::isfinite(length)) {
                n.Normalize();
                h.setShadingNormal(n);
            }
        }
        if (hasCoordinates) {
            const float u = coordinates[0].x() * alpha + coordinates[1].x() * beta + coordinates[2].x() * gamma;
            const float v = coordinates[0].y() * alpha + coordinates[1].y() * beta + coordinates[2].y() * gamma;
            h.setTextureCoordinates(Vec2f(u, v));
        }
    }

    // The shadow terminator's remedy: where shadow rays from the point p of
    // the triangle `corner` (at beta, gamma; seen from the side of its face
    // normal) start, as a displacement from p. The point is lifted onto the
    // tangent plane of each corner normal it lies below, and the lifted
    // points are blended by the barycentric weights: the origin then lies on
    // or above the smooth surface the normals describe, so a light that the
    // shading normal faces is not blocked by the flat faces' own neighbours
    // (whose edges would otherwise draw the facets into the shadow's border).
    // Corner normals count on the face normal's side.
    Vec3f shadowLift(const Vec3f (&corner)[3], const Vec3f& p, float beta, float gamma,
                     const Vec3f& faceNormal) const {
        Vec3f lift;
        if (!hasNormals) return lift;
        const float weights[3] = {1 - beta - gamma, beta, gamma};
        for (int i = 0; i < 3; ++i) {
            Vec3f n = normals[i];
            if (n.Dot3(faceNormal) < 0) n.Negate();
            const float depth = (p - corner[i]).Dot3(n);
            if (depth < 0) lift += n * (-depth * weights[i]);
        }
        return lift;
    }
};
