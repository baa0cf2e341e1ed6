#pragma once

#include <memory>
#include <ostream>

#include "math/vectors.h"

class Material;

// The material of a primitive built from a colour (the silhouette and shapes
// scenes): the primitive owns it and names the colour in its print line. A
// primitive given a scene material holds an empty one.
class OwnedColorMaterial {
public:
    OwnedColorMaterial();
    explicit OwnedColorMaterial(const Vec3f& color);
    OwnedColorMaterial(const OwnedColorMaterial&) = delete;
    OwnedColorMaterial& operator=(const OwnedColorMaterial&) = delete;
    ~OwnedColorMaterial();

    // Null when empty.
    Material* get() const { return material.get(); }

    // " color: (r,g,b)" when the primitive was built from a colour, nothing otherwise.
    void writeSuffix(std::ostream& out) const;

private:
    std::unique_ptr<Material> material;
};
