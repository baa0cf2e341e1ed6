#pragma once
// What a mesh file gives a triangle's corners beyond their points: normals
// and texture coordinates, and the cut-out of the face's material. Held by
// the mesh's owner, one record per triangle that has any, so that a
// triangle without them costs one null pointer.

#include <cmath>

#include "image/texture.h"
#include "math/vectors.h"
#include "ray/hit.h"

struct TriangleCorners {
    // A cut-out face is not there where its coverage is below this.
    static constexpr float kSolidCoverage = 0.5f;

    // Corner i of the triangle's a, b, c; normals of unit length.
    Vec3f normals[3];
    Vec2f coordinates[3];
    bool hasNormals = false;
    bool hasCoordinates = false;
    // The texture whose coverage at the hit's texture coordinates says
    // whether the face is there (Texture::coverage); borrowed. Null, or a
    // face without coordinates: solid everywhere.
    const Texture* cutout = nullptr;

    // Adds to a hit at (1 - beta - gamma) a + beta b + gamma c what the
    // corners give there. An interpolated normal that is zero or not finite
    // leaves the hit shaded with its face normal.
    void addTo(Hit& h, float beta, float gamma) const {
        if (hasNormals) {
            const float alpha = 1 - beta - gamma;
            Vec3f n = normals[0] * alpha + normals[1] * beta + normals[2] * gamma;
            const float length = n.Length();
            if (length > 0 && std::isfinite(length)) {
                n.Normalize();
                h.setShadingNormal(n);
            }
        }
        if (hasCoordinates) h.setTextureCoordinates(coordinatesAt(beta, gamma));
    }

    // Whether the face is there at the point of its test's beta and gamma.
    // It depends on nothing else, so a face's answer for a ray stays fixed.
    bool solidAt(float beta, float gamma) const {
        if (cutout == nullptr || !hasCoordinates) return true;
        const Vec2f uv = coordinatesAt(beta, gamma);
        return cutout->coverage(uv.x(), uv.y()) >= kSolidCoverage;
    }

private:
    Vec2f coordinatesAt(float beta, float gamma) const {
        const float alpha = 1 - beta - gamma;
        const float u = coordinates[0].x() * alpha + coordinates[1].x() * beta + coordinates[2].x() * gamma;
        const float v = coordinates[0].y() * alpha + coordinates[1].y() * beta + coordinates[2].y() * gamma;
        return Vec2f(u, v);
    }
};
