/*
 * Forwards ray, bounds and print calls to borrowed members in insertion order; the merged box is
 * stale after addObject until setBounds runs again.
 */
#include "geometry/Group.h"

#include <iostream>

#include "base/check.h"

Group::Group(int maxN) : maxN(maxN) {
    // The capacity comes from a count in a scene file.
    CHECK(maxN >= 0);
    members = std::make_unique<Object3D*[]>(maxN);
    isGroup = true;
}

void Group::addObject(Object3D* o) {
    if (n < maxN) members[n++] = o;
}

Object3D* Group::firstObject() {
    retrievalIndex = 0;
    return n > 0 ? members[0] : nullptr;
}

Object3D* Group::nextObject() {
    // Stopping at n keeps repeated calls past the end null. The step comes before the read, so
    // firstObject must deliver member 0.
    if (retrievalIndex < n) ++retrievalIndex;
    return retrievalIndex < n ? members[retrievalIndex] : nullptr;
}

bool Group::intersect(const Ray& r, Hit& h, float tmin) {
    bool result = false;
    for (int i = 0; i < n; ++i) {
        // An accepted hit lowers h's t, so later members can only replace it with a nearer one.
        if (members[i]->intersect(r, h, tmin)) result = true;
    }
    return result;
}

void Group::setBounds() {
    // An empty group has no box; the batch driver reports an empty scene
    // before it gets here.
    CHECK(n > 0);
    members[0]->setBounds();
    bounds = members[0]->getBoundingBox();
    for (int i = 1; i < n; ++i) {
        members[i]->setBounds();
        bounds = members[i]->getBoundingBox().mergeBox(bounds);
    }
}

void Group::print() {
    std::cout << "--Group [" << maxN << "]--" << std::endl;
    for (int i = 0; i < n; ++i) {
        std::cout << '\t' << i << ')';
        members[i]->print();
    }
    std::cout.flush();
}

int Group::intersectionTestCount() const {
    int total = 0;
    for (int i = 0; i < n; ++i) {
        int count = members[i]->intersectionTestCount();
        // One ray-dependent member makes the whole sum ray-dependent: counts 1, -1, 1 give -1, not
        // 1.
        if (count < 0) return -1;
        total += count;
    }
    return total;
}
