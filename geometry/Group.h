#pragma once

#include <memory>

#include "geometry/Object3D.h"

// An ordered collection of objects of fixed capacity: the inner node of the
// scene tree. It borrows its members; destroying it releases only its array.
class Group : public Object3D {
public:
    explicit Group(int maxN);

    // Appends o; on a full group the object is dropped without a message.
    void addObject(Object3D* o);
    int getNumObjects() const { return n; }

    // One cursor per group: an iteration must not be interleaved with another
    // over the same group. Both return null past the last member.
    Object3D* firstObject();
    Object3D* nextObject();

    // Asks every member, in order, with the same hit and tmin.
    bool intersect(const Ray& r, Hit& h, float tmin) override;
    // Needs at least one member.
    void setBounds() override;
    void print() override;
#ifdef RT_PREVIEW
    void paint() override;
#endif
    int intersectionTestCount() const override;

private:
    std::unique_ptr<Object3D*[]> members;
    int n = 0;
    int maxN;
    int retrievalIndex = 0;
};
