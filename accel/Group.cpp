/*
 * Holds an ordered list of borrowed objects and passes each query on to them. Rays go through a
 * hierarchy built on first use, or through the plain list when build gives none. Bounds, test
 * counts and mesh queries are combined from the members, recursing through nested groups.
 */
#include "accel/Group.h"

#include <iostream>

#include "base/check.h"
#include "accel/member_hierarchy.h"

Group::Group(int maxN) : maxN(maxN) {
    // The capacity comes from a count in a scene file.
    CHECK(maxN >= 0);
    isGroup = true;
}

// Defined here because Group.h only declares MemberHierarchy, which builtHierarchy must see
// complete to delete.
Group::~Group() = default;

void Group::addObject(Object3D* o) {
    if (static_cast<int>(members.size()) >= maxN) return;
    members.push_back(o);
    // A hierarchy built over the earlier members is built again, over all of
    // them, by the next intersect.
    if (hierarchyReady.load(std::memory_order_relaxed)) {
        builtHierarchy.reset();
        hierarchyReady.store(false, std::memory_order_relaxed);
    }
}

Object3D* Group::firstObject() {
    retrievalIndex = 0;
    return members.empty() ? nullptr : members[0];
}

// The cursor stops at the member count: with two members, the second call returns null and so do
// later ones.
Object3D* Group::nextObject() {
    int n = getNumObjects();
    if (retrievalIndex < n) ++retrievalIndex;
    return retrievalIndex < n ? members[retrievalIndex] : nullptr;
}

// The flag is separate from the pointer because null is also a finished answer, which must not
// trigger a build on every ray.
const MemberHierarchy* Group::hierarchy() {
    if (!hierarchyReady.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(hierarchyBuild);
        // Checked again under the lock, as another thread may have built it while this one waited.
        // The release store makes the finished hierarchy visible to the acquire load above.
        if (!hierarchyReady.load(std::memory_order_relaxed)) {
            builtHierarchy = MemberHierarchy::build(members);
            hierarchyReady.store(true, std::memory_order_release);
        }
    }
    return builtHierarchy.get();
}

bool Group::intersect(const Ray& r, Hit& h, float tmin) {
    const MemberHierarchy* accelerated = hierarchy();
    if (accelerated == nullptr) return askInOrder(members, r, h, tmin);
    return accelerated->intersect(members, r, h, tmin);
}

bool Group::occludes(const Ray& r, float tmin) {
    if (hierarchy() != nullptr) return Object3D::occludes(r, tmin);
    for (Object3D* member : members) {
        if (member->occludes(r, tmin)) return true;
    }
    return false;
}

void Group::setBounds() {
    // An empty group has no box; the batch driver reports an empty scene
    // before it gets here.
    int n = getNumObjects();
    CHECK(n > 0);
    members[0]->setBounds();
    bounds = members[0]->getBoundingBox();
    for (int i = 1; i < n; ++i) {
        members[i]->setBounds();
        bounds = members[i]->getBoundingBox().mergeBox(bounds);
    }
}

std::optional<BoundingBox> Group::boundedPartsBox() {
    std::optional<BoundingBox> box;
    for (Object3D* member : members) {
        const std::optional<BoundingBox> part = member->boundedPartsBox();
        // Members without a box are skipped; if none has one, the result stays empty.
        if (part) box = box ? part->mergeBox(*box) : *part;
    }
    return box;
}

bool Group::holdsExtensionMesh() const {
    if (extensionMesh) return true;
    for (const Object3D* member : members)
        if (member->holdsExtensionMesh()) return true;
    return false;
}

void Group::print() {
    std::cout << "--Group [" << maxN << "]--" << std::endl;
    for (int i = 0; i < getNumObjects(); ++i) {
        std::cout << '\t' << i << ')';
        members[i]->print();
    }
    std::cout.flush();
}

int Group::intersectionTestCount() const {
    int total = 0;
    for (const Object3D* member : members) {
        int count = member->intersectionTestCount();
        // One member without a fixed count leaves the sum unknown: counts 1, 1 and -1 give -1, not
        // 1.
        if (count < 0) return -1;
        total += count;
    }
    return total;
}
