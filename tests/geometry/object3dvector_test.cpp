/*
 * Exercises a growable list of object addresses: how its capacity grows, how lists share a slab
 * that supplies their first blocks, what a move leaves behind, and which checks stop a bad call.
 * Each test first fills an owner vector with spheres and lists their raw pointers, so the owner
 * has to live as long as the pointers are compared. Capacity starts at 10 and doubles, and the
 * object counts in the tests are chosen around those steps.
 */
#include "geometry/object3dvector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/Sphere.h"
#include "geometry_test_support.h"

namespace {

using geometry_test::failedCheck;

// Objects to list; the vector only stores their addresses.
std::vector<Sphere*> makeSpheres(std::vector<std::unique_ptr<Sphere>>& owner, int count) {
    std::vector<Sphere*> spheres;
    for (int i = 0; i < count; ++i) {
        // Each sphere has its own allocation, so the pointers handed out stay valid when the owner
        // vector itself reallocates.
        owner.push_back(std::make_unique<Sphere>(Vec3f(float(i), 0, 0), 1, nullptr));
        spheres.push_back(owner.back().get());
    }
    return spheres;
}

TEST(Object3DVectorTest, StartsWithTenSlotsAndDoublesWhenFull) {
    struct GrowthCase {
        int added;
        int slots;
    };
    // Growth happens when an object is added to a full list, not when the list becomes full: 10
    // objects still fit in 10 slots and the 11th makes 20. Reaching 41 passes through 20 and 40 to
    // 80.
    const GrowthCase cases[] = {{0, 10}, {10, 10}, {11, 20}, {20, 20}, {21, 40}, {41, 80}};
    // A list whose first block comes from a slab behaves like one that allocates its own.
    for (bool fromSlab : {false, true}) {
        for (const GrowthCase& c : cases) {
            SCOPED_TRACE(testing::Message() << (fromSlab ? "slab, " : "own, ") << c.added);
            std::vector<std::unique_ptr<Sphere>> owner;
            std::vector<Sphere*> spheres = makeSpheres(owner, c.added);
            // Declared before the list that may take its block from it, so it is destroyed after
            // that list.
            Object3DVector::Slab slab;
            Object3DVector vector;
            for (Sphere* s : spheres) vector.addObject(s, fromSlab ? &slab : nullptr);
            EXPECT_EQ(vector.getNumObjects(), c.added);
            EXPECT_EQ(vector.getMaxObjects(), c.slots);
            for (int i = 0; i < c.added; ++i) EXPECT_EQ(vector.getObject(i), spheres[i]);
        }
    }
}

TEST(Object3DVectorTest, ListsSharingASlabKeepTheirOwnObjects) {
    // More lists than one chunk of the slab holds, filled in turns so that
    // the blocks of neighbouring lists are taken one after the other; list n
    // gets n % 21 objects, so some outgrow their first block and move out.
    const int lists = 5000;
    const int kinds = 21;
    std::vector<std::unique_ptr<Sphere>> owner;
    std::vector<Sphere*> spheres = makeSpheres(owner, kinds);
    // Neighbouring lists start at different spheres: list 0 at 0, list 1 at 7, list 2 at 14. A
    // write that strayed into the next list's block would therefore be noticed.
    auto objectOf = [&](int list, int i) { return spheres[(7 * list + i) % kinds]; };
    Object3DVector::Slab slab;
    std::vector<Object3DVector> vectors(lists);
    for (int turn = 0; turn < kinds; ++turn) {
        for (int n = 0; n < lists; ++n) {
            if (turn < n % kinds) vectors[n].addObject(objectOf(n, turn), &slab);
        }
    }
    for (int n = 0; n < lists; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(vectors[n].getNumObjects(), n % kinds);
        // A list holds at most 20 objects here, so it doubles once at most.
        EXPECT_EQ(vectors[n].getMaxObjects(), n % kinds > 10 ? 20 : 10);
        for (int i = 0; i < n % kinds; ++i) ASSERT_EQ(vectors[n].getObject(i), objectOf(n, i));
    }
}

TEST(Object3DVectorTest, MovingKeepsTheListAndEmptiesTheSource) {
    std::vector<std::unique_ptr<Sphere>> owner;
    // Twelve is more than the first 10 slots, so the list being moved has already grown once.
    std::vector<Sphere*> spheres = makeSpheres(owner, 12);
    Object3DVector source;
    for (Sphere* s : spheres) source.addObject(s);
    Object3DVector moved(std::move(source));
    ASSERT_EQ(moved.getNumObjects(), 12);
    EXPECT_EQ(moved.getObject(11), spheres[11]);
    // Reading the source after the move is intended: a moved-from list must report itself empty.
    EXPECT_EQ(source.getNumObjects(), 0);

    Object3DVector assigned;
    assigned.addObject(spheres[5]);  // its block is released by the assignment
    assigned = std::move(moved);
    ASSERT_EQ(assigned.getNumObjects(), 12);
    EXPECT_EQ(assigned.getObject(0), spheres[0]);
    EXPECT_EQ(assigned.getObject(11), spheres[11]);
}

TEST(Object3DVectorTest, ChecksNameTheHeader) {
    std::vector<std::unique_ptr<Sphere>> owner;
    std::vector<Sphere*> spheres = makeSpheres(owner, 11);
    Object3DVector vector;
    for (Sphere* s : spheres) vector.addObject(s);

    geometry_test::CheckFailed nullObject = failedCheck([&] { vector.addObject(nullptr); });
    EXPECT_EQ(nullObject.expression, "o != 0");
    EXPECT_EQ(nullObject.file, "geometry/object3dvector.h");
    // The null object is refused before the count changes.
    EXPECT_EQ(vector.getNumObjects(), 11);

    // With 11 objects the list has 20 slots. Indexes 11 and 19 lie inside the block but past the
    // last object, and 20 lies past both, so the limit tested is the count and not the capacity.
    for (int index : {-1, 11, 19, 20}) {
        SCOPED_TRACE(index);
        geometry_test::CheckFailed outside = failedCheck([&] { vector.getObject(index); });
        EXPECT_EQ(outside.expression, "i >= 0 && i < num_objects");
        EXPECT_EQ(outside.file, "geometry/object3dvector.h");
    }
    Object3DVector empty;
    EXPECT_EQ(failedCheck([&] { empty.getObject(0); }).expression, "i >= 0 && i < num_objects");
}

}  // namespace
