// What the preview asks of a scene tree as a whole: the box around its
// bounded parts (every object but planes, carried through transforms, with
// nothing at all for a tree of planes alone), and whether a mesh beyond the
// plain OBJ subset lies anywhere in it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "accel/Group.h"
#include "geometry/Plane.h"
#include "geometry/Sphere.h"
#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "geometry_test_support.h"

namespace {

using geometry_test::expectEqual;

// Owns the objects of one small scene tree; the last one made is its root.
struct Tree {
    std::vector<std::unique_ptr<Object3D>> objects;

    template <typename T, typename... Args>
    T* make(Args&&... args) {
        objects.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T*>(objects.back().get());
    }
    Group* group(std::initializer_list<Object3D*> members) {
        Group* made = make<Group>(int(members.size()));
        for (Object3D* member : members) made->addObject(member);
        return made;
    }
    Plane* floor() { return make<Plane>(Vec3f(0, 1, 0), -1, nullptr); }
    Sphere* ball() { return make<Sphere>(Vec3f(1, 2, 3), 0.5f, nullptr); }  // box (0.5 1.5 2.5) - (1.5 2.5 3.5)
};

struct BoxCase {
    const char* what;
    std::function<Object3D*(Tree&)> build;
    std::optional<BoundingBox> expected;
};

TEST(BoundedPartsBox, LeavesPlanesOutAndCarriesBoxesThroughTransforms) {
    const BoundingBox ballBox(Vec3f(0.5f, 1.5f, 2.5f), Vec3f(1.5f, 2.5f, 3.5f));
    const BoxCase cases[] = {
        {"a sphere alone", [](Tree& t) { return t.ball(); }, ballBox},
        {"a plane alone", [](Tree& t) { return t.floor(); }, std::nullopt},
        {"an empty group", [](Tree& t) { return t.group({}); }, std::nullopt},
        {"a group of planes, nested", [](Tree& t) { return t.group({t.floor(), t.group({t.floor()})}); },
         std::nullopt},
        {"a plane beside a sphere", [](Tree& t) { return t.group({t.floor(), t.ball()}); }, ballBox},
        {"a triangle and a sphere in nested groups",
         [](Tree& t) {
             Triangle* far = t.make<Triangle>(Vec3f(-4, 0, 0), Vec3f(0, -2, 0), Vec3f(0, 0, 9), nullptr);
             return t.group({t.group({far}), t.floor(), t.ball()});
         },
         BoundingBox(Vec3f(-4, -2, 0), Vec3f(1.5f, 2.5f, 9))},
        // Scaled by 2 and moved by (10, 0, 0): the ball's box doubles about
        // the origin, then shifts; the plane inside adds nothing.
        {"a transform around a plane and a sphere",
         [](Tree& t) {
             Matrix m = Matrix::MakeTranslation(Vec3f(10, 0, 0)) * Matrix::MakeScale(Vec3f(2, 2, 2));
             return t.make<Transform>(m, t.group({t.floor(), t.ball()}));
         },
         BoundingBox(Vec3f(11, 3, 5), Vec3f(13, 5, 7))},
        {"a transform around a plane",
         [](Tree& t) { return t.make<Transform>(Matrix::MakeScale(Vec3f(2, 2, 2)), t.floor()); }, std::nullopt},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        const std::optional<BoundingBox> box = c.build(tree)->boundedPartsBox();
        ASSERT_EQ(box.has_value(), c.expected.has_value());
        if (!box) continue;
        expectEqual(box->getMin(), c.expected->getMin());
        expectEqual(box->getMax(), c.expected->getMax());
    }
}

struct HoldsCase {
    const char* what;
    std::function<Object3D*(Tree&)> build;
    bool holds;
};

TEST(HoldsExtensionMesh, FindsAMarkedMeshAtAnyDepthThroughTransforms) {
    const auto marked = [](Tree& t) {
        Group* mesh = t.group({t.make<Triangle>(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), nullptr)});
        mesh->markExtensionMesh();
        return mesh;
    };
    const HoldsCase cases[] = {
        {"a sphere", [](Tree& t) { return t.ball(); }, false},
        {"a plain group", [](Tree& t) { return t.group({t.floor(), t.group({t.ball()})}); }, false},
        {"the marked mesh itself", marked, true},
        {"a marked mesh after others, two groups down",
         [&](Tree& t) { return t.group({t.floor(), t.group({t.ball(), marked(t)})}); }, true},
        {"a marked mesh under a transform",
         [&](Tree& t) { return t.group({t.make<Transform>(Matrix::MakeScale(Vec3f(2, 2, 2)), marked(t))}); },
         true},
    };
    for (const HoldsCase& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        EXPECT_EQ(c.build(tree)->holdsExtensionMesh(), c.holds);
    }
}

}  // namespace
