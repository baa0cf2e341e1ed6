#include "shading/Checkerboard.h"

#include <cmath>
#include <iostream>

namespace {

// floor(coordinate / size), in double; a point on a cell face belongs to the
// cell above it. Cells beyond the int range (and a NaN coordinate) count as
// cell 0, where converting the index would be undefined.
int cellIndex(float coordinate, float size) {
    double index = std::floor(double(coordinate) / double(size));
    return index >= -2147483648.0 && index <= 2147483647.0 ? int(index) : 0;
}

}  // namespace

Checkerboard::Checkerboard(Material* m1, Material* m2, float size) : material1(m1), material2(m2), size(size) {}

const Material* Checkerboard::materialAt(const Vec3f& p) const {
    // Summed without sign so the lowest bit is that of the exact sum, negative
    // indices included, and no sum can overflow.
    unsigned sum = unsigned(cellIndex(p.x(), size)) + unsigned(cellIndex(p.y(), size)) +
                   unsigned(cellIndex(p.z(), size));
    return (sum & 1u) != 0 ? material1 : material2;
}

// A checkerboard may be made of checkerboards: the chain is walked down to
// the plain material of the point's cell, without a call per level.
Vec3f Checkerboard::shade(const Ray& ray, const Hit* hit, const Vec3f& dirToLight, const Vec3f& lightColor) const {
    const Vec3f point = hit->getIntersectionPoint();
    const Material* material = materialAt(point);
    while (const Checkerboard* inner = dynamic_cast<const Checkerboard*>(material)) material = inner->materialAt(point);
    return material->shade(ray, hit, dirToLight, lightColor);
}

void Checkerboard::print() const { std::cout << "Checkerboard of size " << size << "." << std::endl; }
