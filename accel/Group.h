#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "geometry/Object3D.h"

class MemberHierarchy;

// An ordered collection of objects of fixed capacity: the inner node of the
// scene tree. It borrows its members; destroying it releases only its array.
// The array grows with the members added, up to the capacity, so a capacity
// read from a file costs nothing until members arrive.
class Group : public Object3D {
public:
    explicit Group(int maxN);
    ~Group() override;

    // Appends o; on a full group the object is dropped without a message.
    void addObject(Object3D* o);
    int getNumObjects() const { return static_cast<int>(members.size()); }

    // One cursor per group: an iteration must not be interleaved with another
    // over the same group. Both return null past the last member.
    Object3D* firstObject();
    Object3D* nextObject();

    // Answers as asking every member, in order, with the same hit and tmin
    // does, with the same counts. A group of many triangles leaves unasked
    // those that provably reject the ray (member_hierarchy.h); its hierarchy
    // is built on the first call, once, whichever thread makes it. Members
    // may be added between renders (the hierarchy is then built again), never
    // while another thread intersects the group.
    bool intersect(const Ray& r, Hit& h, float tmin) override;
    // With a hierarchy, as intersect; otherwise the members in order, up to
    // the first that meets the ray.
    bool occludes(const Ray& r, float tmin) override;
    // Needs at least one member.
    void setBounds() override;
    // Also for an empty group, which has none.
    std::optional<BoundingBox> boundedPartsBox() override;
    void print() override;
#ifdef RT_PREVIEW
    void paint() override;
#endif
    int intersectionTestCount() const override;

    // A mesh read from a file that lies outside the plain OBJ subset, or
    // that takes the file's own materials: no fixed image is owed for it, so
    // it may be traced by a faster engine than the exact one. False for
    // every other group.
    void markExtensionMesh() { extensionMesh = true; }
    bool isExtensionMesh() const { return extensionMesh; }
    bool holdsExtensionMesh() const override;

protected:
    // The members in the order added.
    const std::vector<Object3D*>& memberList() const { return members; }

private:
    // The hierarchy, built on first use; null when the plain loop serves.
    const MemberHierarchy* hierarchy();

    std::vector<Object3D*> members;
    std::unique_ptr<MemberHierarchy> builtHierarchy;
    std::atomic<bool> hierarchyReady{false};
    std::mutex hierarchyBuild;
    int maxN;
    int retrievalIndex = 0;
    bool extensionMesh = false;
};
