#pragma once

#include <algorithm>
#include <memory>

#include "base/check.h"
#include "geometry/Object3D.h"

// A growable list of borrowed object pointers, one per grid cell. It starts
// with 10 slots and doubles whenever it is full. Most cells of a grid stay
// empty, so the first 10 slots are only allocated by the first addObject.
class Object3DVector {
public:
    Object3DVector() = default;
    Object3DVector(const Object3DVector&) = delete;
    Object3DVector& operator=(const Object3DVector&) = delete;
    // A moved-from vector may only be destroyed or assigned to.
    Object3DVector(Object3DVector&&) noexcept = default;
    Object3DVector& operator=(Object3DVector&&) noexcept = default;

    int getNumObjects() const { return num_objects; }
    int getMaxObjects() const { return max_objects; }

    void addObject(Object3D* o) {
        CHECK(o != 0);
        if (!objects) {
            objects = std::make_unique<Object3D*[]>(max_objects);
        } else if (num_objects == max_objects) {
            grow();
        }
        objects[num_objects++] = o;
    }

    Object3D* getObject(int i) const {
        CHECK(i >= 0 && i < num_objects);
        CHECK(objects[i] != 0);
        return objects[i];
    }

private:
    // Twice the slots; the new upper half is null.
    void grow() {
        std::unique_ptr<Object3D*[]> larger = std::make_unique<Object3D*[]>(2 * max_objects);
        std::copy(objects.get(), objects.get() + max_objects, larger.get());
        objects = std::move(larger);
        max_objects *= 2;
    }

    std::unique_ptr<Object3D*[]> objects;
    int max_objects = 10;
    int num_objects = 0;
};
