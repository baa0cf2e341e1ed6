#pragma once

#include "geometry/Object3D.h"
#include "math/matrix.h"

// Places an object in its parent's space through an affine matrix by carrying
// each ray into the object's space. The object is borrowed.
class Transform : public Object3D {
public:
    // m maps the object's points to the parent's space (p -> m * p). Its inverse
    // is computed once here; a singular m stops the program only when the
    // first ray reaches the transform.
    Transform(const Matrix& m, Object3D* o);

    bool intersect(const Ray& r, Hit& h, float tmin) override;
    bool occludes(const Ray& r, float tmin) override;
    // The axis-aligned box around the object's transformed box.
    void setBounds() override;
    std::optional<BoundingBox> boundedPartsBox() override;
    bool holdsExtensionMesh() const override { return obj->holdsExtensionMesh(); }
    void print() override;
#ifdef RT_PREVIEW
    void paint() override;
#endif
    int intersectionTestCount() const override { return obj->intersectionTestCount(); }
    // A singular matrix flattens the object: no ray can see it, and one that
    // reaches it stops the program.
    bool isSingular() const { return !invertible; }

private:
    // The axis-aligned box around the object-space box carried by mat.
    BoundingBox carried(const BoundingBox& box) const;
    // The ray in the object's space; the matrix is invertible.
    Ray objectRay(const Ray& r) const;

    Matrix mat;
    Object3D* obj;
    bool invertible;
    Matrix inverse;           // valid when invertible
    Matrix inverseTranspose;  // carries object-space normals to the parent's space
};
