#pragma once
// Helpers shared by the grid tests: scenes built in code that own their
// objects and materials, asserting on checks, capturing printed text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/check.h"
#include "geometry/Group.h"
#include "geometry/Object3D.h"
#include "math/vectors.h"
#include "shading/PhongMaterial.h"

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

struct CheckFailed {
    std::string expression;
};

inline void throwFailure(const check::Failure& failure) {
    throw CheckFailed{failure.expression != nullptr ? failure.expression : "<stop>"};
}

// The expression of the check the action failed; empty when none did.
template <typename Action>
std::string failedCheck(Action action) {
    check::setHandler(throwFailure);
    std::string expression;
    try {
        action();
    } catch (const CheckFailed& failure) {
        expression = failure.expression;
    }
    check::setHandler(nullptr);
    return expression;
}

template <typename Action>
std::string capturedStdout(Action action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

inline void expectEqual(const Vec3f& actual, const Vec3f& expected) {
    EXPECT_EQ(actual.x(), expected.x());
    EXPECT_EQ(actual.y(), expected.y());
    EXPECT_EQ(actual.z(), expected.z());
}

}  // namespace grid_test
