#pragma once

#include "geometry/Object3D.h"
#include "geometry/owned_color_material.h"
#include "geometry/triangle_corners.h"
#include "stats/render_context.h"

// Final: the lists asked in order (ordered_asks.h) test a triangle through
// its corners and acceptLane, never through a derived class's intersect.
class Triangle final : public Object3D {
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

    // The test rejects every ray: a corner repeated as the second or the
    // third (a == b or a == c), so that e1 = a - b or e2 = a - c is the zero
    // vector. Every product with its components is then 0 or NaN (0 times an
    // infinite or NaN operand), so M is 0 or NaN, and so is the numerator of
    // gamma (e1 = 0: AKJB, JCAL and BLKC are) or of beta (e2 = 0: EIHF, GFDI
    // and DHEG are): that quotient is NaN and "> 0" fails for every ray.
    // (b == c with a apart is not such a triangle: M is then rounding noise,
    // and lines through the segment's line can be accepted.)
    bool neverAccepts() const {
        const Vec3f e1 = verts[0] - verts[1], e2 = verts[0] - verts[2];
        return (e1.x() == 0 && e1.y() == 0 && e1.z() == 0) || (e2.x() == 0 && e2.y() == 0 && e2.z() == 0);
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
