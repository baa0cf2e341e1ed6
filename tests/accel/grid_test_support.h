#pragma once
// Helpers shared by the grid tests: scenes built in code that own their
// objects and materials, asserting on checks, capturing printed text.

#include <memory>
#include <utility>
#include <vector>

#include "accel/Group.h"
#include "geometry/Object3D.h"
#include "math/vectors.h"
#include "shading/PhongMaterial.h"
#include "tests/support/check_capture.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/vec3f_expect.h"

namespace grid_test {

// Owns every object and material made through it; groups only borrow them.
class Scene {
public:
    template <typename T, typename... Args>
    T* make(Args&&... args) {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = object.get();
        objects.push_back(std::move(object));
        return raw;
    }

    Material* material(const Vec3f& color) {
        materials.push_back(std::make_unique<PhongMaterial>(color));
        return materials.back().get();
    }

    // A group of exactly these members.
    Group* group(const std::vector<Object3D*>& members) {
        Group* g = make<Group>(static_cast<int>(members.size()));
        for (Object3D* member : members) g->addObject(member);
        return g;
    }

private:
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<std::unique_ptr<Object3D>> objects;
};

using test_support::capturedStdout;
using test_support::expectEqual;
using test_support::failedCheck;

}  // namespace grid_test
