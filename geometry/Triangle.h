#pragma once

#include "geometry/Object3D.h"
#include "geometry/owned_color_material.h"
#include "geometry/triangle_corners.h"
#include "stats/render_context.h"

class Triangle : public Object3D {
public:
    // The face normal follows the right-hand rule over a -> b -> c (zero for a
    // degenerate triangle). m is borrowed.
    Triangle(Vec3f a, Vec3f b, Vec3f c, Material* m);
    // Owns a material made from the colour and names the colour in its print line.
    Triangle(Vec3f a, Vec3f b, Vec3f c, Vec3f color);

    // Edges and corners do not belong to the triangle. Reports the face normal,
    // not turned towards the ray.
    bool intersect(const Ray& r, Hit& h, float tmin) override;
    void setBounds() override;
    void print() override;
#ifdef RT_PREVIEW
    void paint() override;
#endif
    int intersectionTestCount() const override { return 1; }

    // The end of intersect for a test made elsewhere with the same
    // operations (triangle_lanes.h), whose beta and gamma passed: accepts t
    // by the protocol and records the hit; does not count the test.
    bool acceptLane(float t, float beta, float gamma, const Ray& ray, Hit& h, float tmin) const {
        if (!accepts(t, tmin, h)) return false;
        recordHit(h, t, beta, gamma, ray);
        return true;
    }

    // Corner i (0, 1, 2) in the order given.
    const Vec3f& corner(int i) const { return verts[i]; }

    // Normals and texture coordinates of the corners, borrowed from the
    // mesh's owner; null (the default) for a triangle without them.
    void setCorners(const TriangleCorners* c) { corners = c; }
    const TriangleCorners* getCorners() const { return corners; }

    // A face of an extension mesh: its hits bound their point's rounding
    // (and smooth ones lift their shadow rays) whatever the trace settings;
    // other triangles do so only with TraceSettings::offsetRays.
    void setBoundsItsHits() { boundsItsHits = true; }

private:
    // The accepted hit at parameter t, beta and gamma: the face normal and
    // what the corners add there.
    void recordHit(Hit& h, float t, float beta, float gamma, const Ray& ray) const {
        h.set(t, material, normal, ray);
        if (corners != nullptr) corners->addTo(h, beta, gamma);
        if (boundsItsHits || currentRenderContext().trace.offsetRays) recordBoundedPoint(h, beta, gamma, ray);
    }
    void recordBoundedPoint(Hit& h, float beta, float gamma, const Ray& ray) const;

    Vec3f verts[3];
    Vec3f normal;
    const TriangleCorners* corners = nullptr;
    OwnedColorMaterial colorMaterial;
};
