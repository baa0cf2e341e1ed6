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
};
