#pragma once

#include <optional>

#include "base/source_position.h"
#include "geometry/BoundingBox.h"
#include "ray/hit.h"
#include "ray/ray.h"

class Material;

// Everything that can stand in a scene. intersect follows one protocol: an
// intersection at parameter t is accepted only if tmin < t < h.getT() (both
// strict); then the object calls h.set and answers true, otherwise it leaves h
// alone and answers false. Containers pass h and tmin down unchanged.
class Object3D {
public:
    Object3D() = default;
    Object3D(const Object3D&) = delete;
    Object3D& operator=(const Object3D&) = delete;
    virtual ~Object3D() = default;

    virtual bool intersect(const Ray& r, Hit& h, float tmin) = 0;
    // Whether intersect, asked with a fresh hit, would answer true: whether
    // anything meets the ray beyond tmin. A container may stop at the first
    // member that does, and count fewer tests than intersect would; an object
    // that can tell without finding the nearest hit (an Embree mesh) does.
    virtual bool occludes(const Ray& r, float tmin) {
        Hit fresh;
        return intersect(r, fresh, tmin);
    }
    // Recomputes bounds of this object and of everything below it.
    virtual void setBounds() = 0;
    // The box around the object's bounded parts: everything below it but
    // planes, whose boxes only stand in for the infinite. Recomputes the
    // bounds below it; empty when nothing below is bounded.
    virtual std::optional<BoundingBox> boundedPartsBox() {
        setBounds();
        return bounds;
    }
    // Whether a mesh outside the plain OBJ subset (Group::isExtensionMesh)
    // lies anywhere below the object, itself included.
    virtual bool holdsExtensionMesh() const { return false; }
    // Writes a description ending with a newline to standard output.
    virtual void print() = 0;
#ifdef RT_PREVIEW
    // Draws the object in the OpenGL preview (defined in preview/).
    virtual void paint() = 0;
#endif
    // How many primitive intersection tests one intersect call makes when that
    // number is the same for every ray; -1 when it depends on the ray.
    virtual int intersectionTestCount() const = 0;

    BoundingBox getBoundingBox() const { return bounds; }

    bool isGroup = false;
    bool isTri = false;  // a Triangle (a final class: nothing derived from it)
    // Whether the object's hits bound their point's rounding whatever the
    // trace settings: an extension mesh's faces (Triangle::setBoundsItsHits).
    bool boundsItsHits = false;
    Material* material = nullptr;  // borrowed; null for groups, transforms and grids

    // Where the object was written, for a fault found after reading (a
    // singular transform reached by a ray, a box that is not finite);
    // unknown for an object not read from a file.
    void setSourcePosition(const SourcePosition& position) { writtenAt = position; }
    const SourcePosition& sourcePosition() const { return writtenAt; }

protected:
    // The protocol's acceptance test, both bounds strict: of two surfaces at
    // the same t, the one asked first keeps the hit.
    static bool accepts(float t, float tmin, const Hit& h) { return tmin < t && t < h.getT(); }

    BoundingBox bounds;
    SourcePosition writtenAt;
};
