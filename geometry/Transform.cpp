#include "geometry/Transform.h"

#include <cstdio>
#include <iostream>

#include "geometry/point_error.h"

namespace {

// Determinants smaller in magnitude make the matrix singular.
constexpr float kSingularThreshold = 1e-8f;

}  // namespace

Transform::Transform(const Matrix& m, Object3D* o) : mat(m), obj(o) {
    invertible = mat.TryInverse(inverse, kSingularThreshold);
    if (invertible) inverse.Transpose(inverseTranspose);
}

// The object-space direction is the exact image of the world direction, so
// the parameter t names the same point on both rays and tmin and the hit's t
// are used unchanged.
bool Transform::intersect(const Ray& r, Hit& h, float tmin) {
    if (!invertible) {
        // The inversion itself prints its message and stops the program;
        // the line before it names where the transform was written.
        writtenAt.report("the transform's matrix is singular: it cannot be inverted");
        Matrix unused;
        mat.Inverse(unused, kSingularThreshold);
        return false;
    }
    if (!obj->intersect(objectRay(r), h, tmin)) return false;
    Vec3f normal = h.getNormal();
    inverseTranspose.TransformDirection(normal);
    normal.Normalize();
    Vec3f shading;
    if (h.hasShadingNormal()) {
        shading = h.getShadingNormal();
        inverseTranspose.TransformDirection(shading);
        shading.Normalize();
    }
    if (h.hasPointError()) {
        // The point is mapped from the object's, its bound carried along.
        Vec3f lift = h.getShadowLift();
        mat.TransformDirection(lift);
        h.transformTo(normal, shading, transformedPoint(mat, BoundedPoint{h.getIntersectionPoint(), h.getPointError()}),
                      lift);
    } else {
        h.transformTo(normal, shading, r);
    }
    return true;
}

// A singular matrix is reported by intersect, which stops the program.
bool Transform::occludes(const Ray& r, float tmin) {
    return invertible ? obj->occludes(objectRay(r), tmin) : Object3D::occludes(r, tmin);
}

Ray Transform::objectRay(const Ray& r) const {
    Vec3f direction = r.getDirection();
    inverse.TransformDirection(direction);
    Vec3f origin = r.getOrigin();
    inverse.Transform(origin);
    return Ray(direction, origin);
}

void Transform::setBounds() {
    obj->setBounds();
    bounds = carried(obj->getBoundingBox());
}

std::optional<BoundingBox> Transform::boundedPartsBox() {
    std::optional<BoundingBox> inside = obj->boundedPartsBox();
    if (!inside) return std::nullopt;
    return carried(*inside);
}

BoundingBox Transform::carried(const BoundingBox& box) const {
    Vec3f lo = box.getMin();
    Vec3f hi = box.getMax();
    Vec3f first = lo;
    mat.Transform(first);
    BoundingBox result(first, first);
    for (int corner = 1; corner < 8; ++corner) {
        Vec3f p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z());
        mat.Transform(p);
        result.includePoint(p);
    }
    return result;
}

void Transform::print() {
    std::cout << "Transform: " << std::endl;
    mat.Write(stdout);
    std::fflush(stdout);
    obj->print();
}
